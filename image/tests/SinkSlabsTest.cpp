// Writing a page in slabs: the callbacks see every row of the page once, in
// the page's coordinates, with the pixels one sink over the whole page
// gives; the sequences of the rows above are stopped before the bottom rows
// are asked; progress counts the whole page and a kill ends the write.

#include "ImageTestSupport.h"
#include "QelSinkSlabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kBands = 4;

// A page whose every pixel tells its place: bands hold the row's two bytes,
// the column and a mix of both.
VipsImage* pageOf(int width, int height)
{
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * kBands);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bytes.data() + (size_t(y) * size_t(width) + size_t(x)) * kBands;
            p[0] = uint8_t(y);
            p[1] = uint8_t(y >> 8);
            p[2] = uint8_t(x);
            p[3] = uint8_t(x * 31 + y * 17);
        }
    return vips_image_new_from_memory_copy(bytes.data(), bytes.size(), width, height, kBands,
                                           VIPS_FORMAT_UCHAR);
}

std::vector<uint8_t> bytesOf(VipsImage* image)
{
    size_t size = 0;
    void* data = vips_image_write_to_memory(image, &size);
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    g_free(data);
    return bytes;
}

// What a disc sink's callback saw: the rows in the order they came and
// their pixels, put where the area said they are.
struct Rows {
    explicit Rows(VipsImage* page) : page(page), pixels(VIPS_IMAGE_SIZEOF_IMAGE(page)) {}
    VipsImage* page;
    std::vector<uint8_t> pixels;
    std::vector<int> order;
    bool wholeWidth = true;
    // The rows taken so far, for a progress handler on another thread (the
    // callback runs on the sink's writing thread).
    std::atomic<int> taken{0};
};

int takeRows(VipsRegion* region, VipsRect* area, void* a)
{
    auto& rows = *static_cast<Rows*>(a);
    const size_t line = VIPS_IMAGE_SIZEOF_LINE(rows.page);
    rows.wholeWidth = rows.wholeWidth && area->left == 0 && area->width == rows.page->Xsize;
    for (int y = area->top; y < VIPS_RECT_BOTTOM(area); ++y) {
        rows.order.push_back(y);
        if (y >= 0 && y < rows.page->Ysize)
            std::memcpy(rows.pixels.data() + size_t(y) * line, VIPS_REGION_ADDR(region, 0, y), line);
        rows.taken.fetch_add(1);
    }
    return 0;
}

TEST(SinkSlabs, TheDiscCallbackSeesEveryRowOnceInOrderWithThePagesPixels)
{
    const struct {
        const char* why;
        int height;
        int slab;
    } cases[] = {
        {"smaller than a slab", 100, 256},     {"exactly one slab", 256, 256},
        {"one row over a slab", 257, 256},     {"an exact multiple", 768, 256},
        {"one row over a multiple", 769, 256}, {"slabs shorter than the sink's areas", 203, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        VipsImage* page = pageOf(37, c.height);
        ASSERT_NE(page, nullptr);
        Rows whole(page), slabs(page);
        ASSERT_EQ(vips_sink_disc(page, takeRows, &whole), 0) << imagetest::TakeVipsError();
        ASSERT_EQ(qelvips::SinkDiscInSlabs(page, c.slab, takeRows, &slabs), 0) << imagetest::TakeVipsError();
        std::vector<int> every(size_t(c.height));
        for (int y = 0; y < c.height; ++y)
            every[size_t(y)] = y;
        EXPECT_EQ(slabs.order, every);
        EXPECT_TRUE(slabs.wholeWidth);
        EXPECT_TRUE(slabs.pixels == whole.pixels);
        EXPECT_TRUE(slabs.pixels == bytesOf(page));
        g_object_unref(page);
    }
}

// What a tile sink's generate saw: each tile's place and size, and its
// pixels put there.
struct Tiles {
    explicit Tiles(VipsImage* page) : page(page), pixels(VIPS_IMAGE_SIZEOF_IMAGE(page)) {}
    VipsImage* page;
    std::mutex lock;
    std::vector<uint8_t> pixels;
    std::vector<std::pair<int, int>> places; // top, left
    std::set<std::pair<int, int>> sizes;     // width, height
    bool outside = false;
};

int takeTile(VipsRegion* region, void*, void* a, void*, gboolean*)
{
    auto& tiles = *static_cast<Tiles*>(a);
    const VipsRect& r = region->valid;
    std::lock_guard<std::mutex> hold(tiles.lock);
    tiles.places.emplace_back(r.top, r.left);
    tiles.sizes.emplace(r.width, r.height);
    if (r.left < 0 || r.top < 0 || VIPS_RECT_RIGHT(&r) > tiles.page->Xsize ||
        VIPS_RECT_BOTTOM(&r) > tiles.page->Ysize) {
        tiles.outside = true;
        return 0;
    }
    const size_t pel = VIPS_IMAGE_SIZEOF_PEL(tiles.page);
    const size_t line = VIPS_IMAGE_SIZEOF_LINE(tiles.page);
    for (int y = r.top; y < VIPS_RECT_BOTTOM(&r); ++y)
        std::memcpy(tiles.pixels.data() + size_t(y) * line + size_t(r.left) * pel,
                    VIPS_REGION_ADDR(region, r.left, y), size_t(r.width) * pel);
    return 0;
}

TEST(SinkSlabs, TheTileCallbackSeesEveryTileOnceWhereThePagesSinkPutsIt)
{
    const struct {
        const char* why;
        int height;
        int slab;
        int tile;
    } cases[] = {
        {"smaller than a slab", 100, 256, 32},
        {"an exact multiple", 512, 256, 64},
        {"one row over a multiple", 513, 256, 32},
        {"a slab of no whole tile count", 300, 100, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        VipsImage* page = pageOf(150, c.height);
        ASSERT_NE(page, nullptr);
        Tiles whole(page), slabs(page);
        ASSERT_EQ(vips_sink_tile(page, c.tile, c.tile, nullptr, takeTile, nullptr, &whole, nullptr), 0)
            << imagetest::TakeVipsError();
        ASSERT_EQ(qelvips::SinkTileInSlabs(page, c.slab, c.tile, c.tile, nullptr, takeTile, nullptr, &slabs,
                                           nullptr),
                  0)
            << imagetest::TakeVipsError();
        EXPECT_FALSE(slabs.outside);
        std::sort(whole.places.begin(), whole.places.end());
        std::sort(slabs.places.begin(), slabs.places.end());
        EXPECT_EQ(slabs.places, whole.places);
        EXPECT_EQ(slabs.sizes, whole.sizes);
        EXPECT_TRUE(slabs.pixels == whole.pixels);
        EXPECT_TRUE(slabs.pixels == bytesOf(page));
        g_object_unref(page);
    }
}

// A probe image that counts its sequences: each remembers the topmost row
// it made and whether it was stopped. When rows of the bottom slab are
// asked, it counts the sequences still running that made rows above it.
struct Probe {
    struct Sequence {
        int firstRow = INT_MAX;
        bool stopped = false;
    };
    int bottom = 0; // the first row of the bottom slab
    std::mutex lock;
    std::vector<std::unique_ptr<Sequence>> sequences;
    int lingering = 0;
    bool bottomAsked = false;
};

void* startProbe(VipsImage*, void* a, void*)
{
    auto& probe = *static_cast<Probe*>(a);
    std::lock_guard<std::mutex> hold(probe.lock);
    probe.sequences.push_back(std::make_unique<Probe::Sequence>());
    return probe.sequences.back().get();
}

int generateProbe(VipsRegion* out, void* sequence, void* a, void*, gboolean*)
{
    auto& probe = *static_cast<Probe*>(a);
    auto& mine = *static_cast<Probe::Sequence*>(sequence);
    const VipsRect& r = out->valid;
    {
        std::lock_guard<std::mutex> hold(probe.lock);
        mine.firstRow = std::min(mine.firstRow, r.top);
        if (VIPS_RECT_BOTTOM(&r) > probe.bottom) {
            probe.bottomAsked = true;
            int running = 0;
            for (const auto& s : probe.sequences)
                running += !s->stopped && s->firstRow < probe.bottom;
            probe.lingering = std::max(probe.lingering, running);
        }
    }
    for (int y = r.top; y < VIPS_RECT_BOTTOM(&r); ++y)
        std::memset(VIPS_REGION_ADDR(out, r.left, y), y & 0xFF, size_t(r.width));
    return 0;
}

int stopProbe(void* sequence, void* a, void*)
{
    auto& probe = *static_cast<Probe*>(a);
    std::lock_guard<std::mutex> hold(probe.lock);
    static_cast<Probe::Sequence*>(sequence)->stopped = true;
    return 0;
}

VipsImage* probePage(Probe& probe, int width, int height)
{
    VipsImage* out = vips_image_new();
    vips_image_init_fields(out, width, height, 1, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE,
                           VIPS_INTERPRETATION_B_W, 1.0, 1.0);
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, nullptr) ||
        vips_image_generate(out, startProbe, generateProbe, stopProbe, &probe, nullptr)) {
        g_object_unref(out);
        return nullptr;
    }
    return out;
}

int takeNothing(VipsRegion*, VipsRect*, void*)
{
    return 0;
}

int takeNoTile(VipsRegion*, void*, void*, void*, gboolean*)
{
    return 0;
}

TEST(SinkSlabs, TheSequencesOfTheRowsAboveAreStoppedBeforeTheBottomRowsAreAsked)
{
    constexpr int kHeight = 2048, kSlab = 256;
    // One sink over the page keeps a worker's sequences until the page's
    // end, unless libvips happens to retire the worker early.
    const struct {
        const char* why;
        bool tiles;
    } cases[] = {
        {"disc sink", false},
        {"tile sink", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Probe probe;
        probe.bottom = kHeight - kSlab;
        VipsImage* page = probePage(probe, 64, kHeight);
        ASSERT_NE(page, nullptr);
        const int result = c.tiles ? qelvips::SinkTileInSlabs(page, kSlab, 64, 64, nullptr, takeNoTile,
                                                              nullptr, nullptr, nullptr)
                                   : qelvips::SinkDiscInSlabs(page, kSlab, takeNothing, nullptr);
        ASSERT_EQ(result, 0) << imagetest::TakeVipsError();
        g_object_unref(page);
        EXPECT_TRUE(probe.bottomAsked);
        EXPECT_EQ(probe.lingering, 0);
        // Every slab started sequences of its own.
        EXPECT_GE(probe.sequences.size(), size_t(kHeight / kSlab));
        for (const auto& s : probe.sequences)
            EXPECT_TRUE(s->stopped);
    }
}

// The page's reports as its "eval" handler sees them: the percentage of
// the page's record, read from the image as the progress relay reads it.
struct Reports {
    std::vector<int> percents;
    std::vector<gint64> pixels;
    int killAt = 101;    // percent from which the handler kills the page
    int rowsAtKill = -1; // rows the callback had seen when it killed
    Rows* rows = nullptr;
};

void onEval(VipsImage* image, VipsProgress* progress, void* a)
{
    auto& reports = *static_cast<Reports*>(a);
    ASSERT_NE(image->time, nullptr);
    reports.percents.push_back(image->time->percent);
    reports.pixels.push_back(progress->npels);
    if (image->time->percent >= reports.killAt && reports.rowsAtKill < 0) {
        reports.rowsAtKill = reports.rows ? reports.rows->taken.load() : 0;
        vips_image_set_kill(image, TRUE);
    }
}

TEST(SinkSlabs, ProgressCountsTheWholePage)
{
    constexpr int kHeight = 2048, kSlab = 256;
    VipsImage* page = pageOf(64, kHeight);
    ASSERT_NE(page, nullptr);
    vips_image_set_progress(page, TRUE);
    Reports reports;
    g_signal_connect(page, "eval", G_CALLBACK(onEval), &reports);
    Rows rows(page);
    ASSERT_EQ(qelvips::SinkDiscInSlabs(page, kSlab, takeRows, &rows), 0) << imagetest::TakeVipsError();
    ASSERT_FALSE(reports.percents.empty());
    EXPECT_TRUE(std::is_sorted(reports.percents.begin(), reports.percents.end()));
    EXPECT_TRUE(std::is_sorted(reports.pixels.begin(), reports.pixels.end()));
    // Reports reach past the first slabs' share of the page.
    EXPECT_GT(reports.percents.back(), 50);
    EXPECT_LE(reports.percents.back(), 100);
    EXPECT_LE(reports.pixels.back(), gint64(64) * kHeight);
    g_object_unref(page);
}

TEST(SinkSlabs, AKillFromTheProgressHandlerEndsTheWriteInItsSlab)
{
    constexpr int kHeight = 2048, kSlab = 256;
    VipsImage* page = pageOf(64, kHeight);
    ASSERT_NE(page, nullptr);
    vips_image_set_progress(page, TRUE);
    Rows rows(page);
    Reports reports;
    reports.killAt = 30;
    reports.rows = &rows;
    g_signal_connect(page, "eval", G_CALLBACK(onEval), &reports);
    EXPECT_EQ(qelvips::SinkDiscInSlabs(page, kSlab, takeRows, &rows), -1);
    EXPECT_NE(imagetest::TakeVipsError().find("killed"), std::string::npos);
    ASSERT_GE(reports.rowsAtKill, 0);
    const int seen = int(rows.order.size());
    EXPECT_LT(seen, kHeight);
    EXPECT_LE(seen, (reports.rowsAtKill / kSlab + 1) * kSlab);
    g_object_unref(page);
}

TEST(SinkSlabs, APageKilledBeforeTheWriteWritesNothing)
{
    VipsImage* page = pageOf(64, 1024);
    ASSERT_NE(page, nullptr);
    vips_image_set_kill(page, TRUE);
    Rows rows(page);
    EXPECT_EQ(qelvips::SinkDiscInSlabs(page, 256, takeRows, &rows), -1);
    EXPECT_NE(imagetest::TakeVipsError().find("killed"), std::string::npos);
    EXPECT_TRUE(rows.order.empty());
    g_object_unref(page);
}

// The callback's refusal ends the write with its message, wherever it
// falls: libvips' own disc sink drops it on the last area of its run.
// The tile sink calls its callback on its workers at once.
struct Refusal {
    int fromRow;
    std::atomic<int> calls{0};
};

int refuseFrom(VipsRegion*, VipsRect* area, void* a)
{
    auto& refusal = *static_cast<Refusal*>(a);
    ++refusal.calls;
    if (VIPS_RECT_BOTTOM(area) > refusal.fromRow) {
        vips_error("probe", "row %d refused", refusal.fromRow);
        return -1;
    }
    return 0;
}

int refuseTileFrom(VipsRegion* region, void*, void* a, void*, gboolean*)
{
    return refuseFrom(region, &region->valid, a);
}

TEST(SinkSlabs, ACallbacksFailureEndsTheWriteWithItsMessage)
{
    const struct {
        const char* why;
        int slab;
        int fromRow;
    } cases[] = {
        {"in slabs, in the middle of the page", 256, 600},
        {"in slabs, on a slab's last rows", 256, 760},
        {"in slabs, on the page's last row", 256, 1023},
        {"one slab, on the page's last row", 0, 1023},
    };
    for (const bool tiles : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(tiles ? "tile sink, " : "disc sink, ") + c.why);
            VipsImage* page = pageOf(64, 1024);
            ASSERT_NE(page, nullptr);
            Refusal refusal{c.fromRow};
            EXPECT_EQ(tiles ? qelvips::SinkTileInSlabs(page, c.slab, 64, 64, nullptr, refuseTileFrom, nullptr,
                                                       &refusal, nullptr)
                            : qelvips::SinkDiscInSlabs(page, c.slab, refuseFrom, &refusal),
                      -1);
            EXPECT_NE(imagetest::TakeVipsError().find("row " + std::to_string(c.fromRow) + " refused"),
                      std::string::npos);
            EXPECT_GT(refusal.calls, 0);
            g_object_unref(page);
        }
}

// A page whose pixels fail from a row on, as a source that breaks while
// the page is read.
int failFrom(VipsRegion* out, void*, void* a, void*, gboolean*)
{
    const int fromRow = *static_cast<const int*>(a);
    const VipsRect& r = out->valid;
    if (VIPS_RECT_BOTTOM(&r) > fromRow) {
        vips_error("probe", "pixels from row %d fail", fromRow);
        return -1;
    }
    for (int y = r.top; y < VIPS_RECT_BOTTOM(&r); ++y)
        std::memset(VIPS_REGION_ADDR(out, r.left, y), 0, size_t(r.width));
    return 0;
}

VipsImage* pageFailingFrom(const int* fromRow, int width, int height)
{
    VipsImage* out = vips_image_new();
    vips_image_init_fields(out, width, height, 1, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE,
                           VIPS_INTERPRETATION_B_W, 1.0, 1.0);
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, nullptr) ||
        vips_image_generate(out, nullptr, failFrom, nullptr, const_cast<int*>(fromRow), nullptr)) {
        g_object_unref(out);
        return nullptr;
    }
    return out;
}

// Pixels that cannot be made fail the write in every sink, wherever they
// lie: libvips' disc sink hands such an area on as black and drops the
// failure of its last area, and its tile and memory sinks now and then end
// in success after a failed area.
TEST(SinkSlabs, PixelsThatCannotBeMadeFailTheWriteInEverySink)
{
    const struct {
        const char* why;
        int slab;
        int fromRow;
    } places[] = {
        {"in slabs, in the middle of the page", 256, 600},
        {"in slabs, on the page's last row", 256, 1023},
        {"one slab, in the middle of the page", 0, 600},
        {"one slab, on the page's last row", 0, 1023},
    };
    enum class Sink { kDisc, kTile, kMemory };
    for (const Sink sink : {Sink::kDisc, Sink::kTile, Sink::kMemory})
        for (const auto& c : places) {
            if (sink == Sink::kMemory && c.slab != 0)
                continue; // the memory sink writes no slabs
            SCOPED_TRACE(std::string(sink == Sink::kDisc   ? "disc sink, "
                                     : sink == Sink::kTile ? "tile sink, "
                                                           : "memory sink, ") +
                         c.why);
            VipsImage* page = pageFailingFrom(&c.fromRow, 64, 1024);
            ASSERT_NE(page, nullptr);
            int result = -1;
            if (sink == Sink::kTile) {
                result = qelvips::SinkTileInSlabs(page, c.slab, 64, 64, nullptr, takeNoTile, nullptr, nullptr,
                                                  nullptr);
            } else if (sink == Sink::kDisc) {
                result = qelvips::SinkDiscInSlabs(page, c.slab, takeNothing, nullptr);
            } else if (void* memory = qelvips::WriteToMemory(page, nullptr)) {
                g_free(memory);
                result = 0;
            }
            EXPECT_EQ(result, -1);
            EXPECT_NE(
                imagetest::TakeVipsError().find("pixels from row " + std::to_string(c.fromRow) + " fail"),
                std::string::npos);
            g_object_unref(page);
        }
}

// A short page in small tiles (a page of a few dozen rows at a low
// resolution, all of whose objects lie in its first rows): the rows that
// hold its first row wait, while they are made, until another thread has
// made rows of the page too, as a page whose first rows cost the most
// would keep one thread busy; the page copies the pixels of pageOf.
struct Spread {
    VipsImage* pixels = nullptr;
    std::mutex lock;
    std::condition_variable madeElsewhere;
    std::set<GThread*> threads;
    bool waited = false;
};

int generateSpread(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto& spread = *static_cast<Spread*>(b);
    auto* in = static_cast<VipsRegion*>(sequence);
    const VipsRect& r = out->valid;
    {
        std::unique_lock<std::mutex> hold(spread.lock);
        GThread* self = g_thread_self();
        spread.threads.insert(self);
        spread.madeElsewhere.notify_all();
        if (r.top == 0 && !spread.waited) {
            spread.waited = true;
            // Not a measure of time: a bound, so that a page made by one
            // thread fails here instead of waiting for ever.
            spread.madeElsewhere.wait_for(hold, std::chrono::seconds(20), [&] {
                return std::any_of(spread.threads.begin(), spread.threads.end(),
                                   [&](GThread* t) { return t != self; });
            });
        }
    }
    if (vips_region_prepare(in, &r))
        return -1;
    return vips_region_region(out, in, &r, r.left, r.top);
}

TEST(SinkSlabs, AShortPageInSmallTilesIsMadeByMoreThanOneThreadWithThePagesPixels)
{
    // Two threads for the sink, and the process's count back however the
    // test ends.
    struct Workers {
        const int saved = vips_concurrency_get();
        Workers() { vips_concurrency_set(2); }
        ~Workers() { vips_concurrency_set(saved); }
    } workers;
    const struct {
        const char* why;
        int width, height;
    } cases[] = {
        {"a page of 56 rows", 56, 56},
        {"a page smaller than one small tile", 127, 127},
        {"a page of a few rows", 300, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Spread spread;
        spread.pixels = pageOf(c.width, c.height);
        ASSERT_NE(spread.pixels, nullptr);
        VipsImage* page = vips_image_new();
        ASSERT_EQ(vips_image_pipelinev(page, VIPS_DEMAND_STYLE_SMALLTILE, spread.pixels, nullptr), 0);
        ASSERT_EQ(
            vips_image_generate(page, vips_start_one, generateSpread, vips_stop_one, spread.pixels, &spread),
            0);
        Rows rows(page);
        EXPECT_EQ(qelvips::SinkDiscInSlabs(page, qelvips::SlabRows(page, 1), takeRows, &rows), 0)
            << imagetest::TakeVipsError();
        EXPECT_GE(spread.threads.size(), 2u);
        std::vector<int> every(size_t(c.height));
        for (int y = 0; y < c.height; ++y)
            every[size_t(y)] = y;
        EXPECT_EQ(rows.order, every);
        EXPECT_TRUE(rows.wholeWidth);
        EXPECT_TRUE(rows.pixels == bytesOf(spread.pixels));
        g_object_unref(page);
        g_object_unref(spread.pixels);
    }
}

TEST(SinkSlabs, SlabRowsAreWholeUnitsOfAFewMegabytesAndAtLeast512Rows)
{
    const struct {
        const char* why;
        int width, height, bands, unit;
        int rows;
    } cases[] = {
        {"a small page is one slab", 500, 900, 4, 32, 900},
        {"a narrow page's slab holds 8 MB", 1000, 5000, 4, 32, 2112},
        {"a wide page's slab holds 512 rows", 20000, 5000, 4, 32, 512},
        {"tiles of 240 rows", 20000, 5000, 4, 240, 720},
        {"a page a row taller than a slab", 20000, 513, 4, 1, 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        VipsImage* page = vips_image_new();
        vips_image_init_fields(page, c.width, c.height, c.bands, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE,
                               VIPS_INTERPRETATION_MULTIBAND, 1.0, 1.0);
        EXPECT_EQ(qelvips::SlabRows(page, c.unit), c.rows);
        g_object_unref(page);
    }
}

} // namespace
