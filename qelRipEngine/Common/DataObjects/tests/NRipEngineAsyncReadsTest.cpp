// The engine's asynchronous reads of an image a few tiles wide: memory tiles
// with a partial last column, the end callback after the last tile, a tile
// callback that stops the read, an empty rectangle, tile files padded with
// white, two reads at once on two threads, the sink's images let go on the
// sink's own thread, and nothing left on the context of a read that ended;
// the job's close after a read.

#include "NRImage.h"
#include "NRipEngine.h"
#include "RipJobTestSupport.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// What the callbacks of one read saw, in order.
struct TSeen {
    std::vector<std::tuple<int, int, int, int>> tiles;
    std::vector<int> rowBytes;
    int bits = 0;
    int ends = 0;
    int tilesBeforeEnd = -1;
    int stopAfter = -1;
    bool pixelsRight = true;
    std::thread::id thread;
    bool sameThread = true;

    static int Tile(int left, int top, int width, int height, void* pixels, int rowBytes, int bands, int bits,
                    void* user)
    {
        auto& seen = *static_cast<TSeen*>(user);
        seen.sameThread = seen.sameThread && std::this_thread::get_id() == seen.thread;
        seen.tiles.emplace_back(left, top, width, height);
        seen.rowBytes.push_back(rowBytes);
        seen.bits = bits;
        const auto* bytes = static_cast<const uint8_t*>(pixels);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int b = 0; b < bands; ++b)
                    if (bytes[size_t(y) * size_t(rowBytes) + size_t(x * bands + b)] !=
                        uint8_t((left + x + top + y + b) & 0xFF))
                        seen.pixelsRight = false;
        return seen.stopAfter >= 0 && int(seen.tiles.size()) > seen.stopAfter ? 1 : 0;
    }
    static void End(void* user)
    {
        auto& seen = *static_cast<TSeen*>(user);
        ++seen.ends;
        seen.tilesBeforeEnd = int(seen.tiles.size());
    }
};

// Tiles are the sink's whole tiles clipped to the image.
// A 300 x 200 image of `bands` bytes whose sample (x, y, b) is x + y + b.
struct TPicture {
    explicit TPicture(int bands = 1) : pixels(size_t(300 * 200 * bands))
    {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                for (int b = 0; b < bands; ++b)
                    pixels[(size_t(y) * 300 + size_t(x)) * size_t(bands) + size_t(b)] = uint8_t((x + y + b) & 0xFF);
        image = QelVImage(pixels.data(), 300, 200, bands, vips::VImage::FMTUCHAR);
    }
    std::vector<uint8_t> pixels;
    QelVImage image;
};

} // namespace

TEST(NRipEngineAsyncReads, MemoryTilesCoverTheRectangleAndTheEndComesLast)
{
    NRipEngine engine(nullptr, nullptr);
    TPicture picture(3);
    TSeen seen;
    seen.thread = std::this_thread::get_id();
    const re_RECT all{-1, -1, -1, -1};
    ASSERT_EQ(engine.ReadRectAsync(picture.image, &all, &TSeen::Tile, &TSeen::End, &seen), 0);
    const std::set<std::tuple<int, int, int, int>> tiles(seen.tiles.begin(), seen.tiles.end());
    EXPECT_EQ(tiles, (std::set<std::tuple<int, int, int, int>>{{0, 0, 128, 128},
                                                                {128, 0, 128, 128},
                                                                {256, 0, 44, 128},
                                                                {0, 128, 128, 72},
                                                                {128, 128, 128, 72},
                                                                {256, 128, 44, 72}}));
    EXPECT_EQ(seen.tiles.size(), 6u);
    EXPECT_EQ(seen.ends, 1);
    EXPECT_EQ(seen.tilesBeforeEnd, 6);
    EXPECT_TRUE(seen.pixelsRight);
    EXPECT_TRUE(seen.sameThread);
}

TEST(NRipEngineAsyncReads, OneBitTilesReportTheStrideOfTheBytesTheyHandOver)
{
    NRipEngine engine(nullptr, nullptr);
    TPicture picture(1);
    picture.image.image()->Bbits = 1;
    TSeen seen;
    seen.thread = std::this_thread::get_id();
    const re_RECT part{256, 0, 300, 10};
    ASSERT_EQ(engine.ReadRectAsync(picture.image, &part, &TSeen::Tile, &TSeen::End, &seen), 0);
    ASSERT_EQ(seen.tiles.size(), 1u);
    EXPECT_EQ(seen.tiles[0], std::make_tuple(256, 0, 44, 128));
    EXPECT_EQ(seen.rowBytes[0], 44);
    EXPECT_EQ(seen.bits, 1);
    EXPECT_TRUE(seen.pixelsRight);
}

TEST(NRipEngineAsyncReads, ACallbackThatAnswersNonZeroStopsTheReadAndAnEmptyRectangleCallsNothing)
{
    NRipEngine engine(nullptr, nullptr);
    TPicture picture;
    TSeen stopped;
    stopped.thread = std::this_thread::get_id();
    stopped.stopAfter = 0;
    const re_RECT all{-1, -1, -1, -1};
    ASSERT_EQ(engine.ReadRectAsync(picture.image, &all, &TSeen::Tile, &TSeen::End, &stopped), 0);
    EXPECT_EQ(stopped.tiles.size(), 1u);
    EXPECT_EQ(stopped.ends, 0);

    TSeen empty;
    const re_RECT outside{400, 300, 500, 400};
    ASSERT_EQ(engine.ReadRectAsync(picture.image, &outside, &TSeen::Tile, &TSeen::End, &empty), 0);
    EXPECT_TRUE(empty.tiles.empty());
    EXPECT_EQ(empty.ends, 0);
}

TEST(NRipEngineAsyncReads, TwoReadsAtOnceOnTwoThreadsEachGetTheirOwnTiles)
{
    NRipEngine first(nullptr, nullptr), second(nullptr, nullptr);
    TPicture picture;
    TSeen a, b;
    const re_RECT left{0, 0, 128, 200}, all{-1, -1, -1, -1};
    std::thread one([&] {
        a.thread = std::this_thread::get_id();
        EXPECT_EQ(first.ReadRectAsync(picture.image, &left, &TSeen::Tile, &TSeen::End, &a), 0);
    });
    std::thread two([&] {
        b.thread = std::this_thread::get_id();
        EXPECT_EQ(second.ReadRectAsync(picture.image, &all, &TSeen::Tile, &TSeen::End, &b), 0);
    });
    one.join();
    two.join();
    EXPECT_EQ(a.tiles.size(), 2u);
    EXPECT_EQ(b.tiles.size(), 6u);
    EXPECT_EQ(a.ends, 1);
    EXPECT_EQ(b.ends, 1);
    EXPECT_TRUE(a.sameThread && b.sameThread);
    EXPECT_TRUE(a.pixelsRight && b.pixelsRight);
}

namespace {

// The images that close, counted by thread from the first use on: a hook
// of the process that stays, as the sink's threads may be closing images
// of earlier reads at any moment; and the images alive.
class TImageCloses {
public:
    static TImageCloses& Watching(std::thread::id reader)
    {
        static TImageCloses* closes = new TImageCloses; // never goes: the hook may run at any time
        std::lock_guard<std::mutex> lock(closes->_mutex);
        closes->_reader = reader;
        closes->_onReader = 0;
        return *closes;
    }
    int OnReader()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _onReader;
    }
    static std::set<void*> Alive()
    {
        std::set<void*> images;
        vips_object_map(
            [](void* object, void* alive, void*) -> void* {
                if (VIPS_IS_IMAGE(object))
                    static_cast<std::set<void*>*>(alive)->insert(object);
                return nullptr;
            },
            &images, nullptr);
        return images;
    }
    // True once none of `images` is alive, within a minute. An image
    // leaves a moment after its close, when it is finalised, which nothing
    // announces: a close wakes the wait, and so does every hundredth of a
    // second.
    bool WaitForGone(const std::set<void*>& images)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        const auto anyAlive = [&] {
            const std::set<void*> alive = Alive();
            for (void* image : images)
                if (alive.count(image))
                    return true;
            return false;
        };
        std::unique_lock<std::mutex> lock(_mutex);
        while (anyAlive()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            _changed.wait_for(lock, std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    TImageCloses() { g_signal_add_emission_hook(g_signal_lookup("close", VIPS_TYPE_OBJECT), 0, &Closed, this, nullptr); }
    static gboolean Closed(GSignalInvocationHint*, guint, const GValue* values, gpointer self)
    {
        if (VIPS_IS_IMAGE(g_value_get_object(&values[0]))) {
            auto& closes = *static_cast<TImageCloses*>(self);
            std::lock_guard<std::mutex> lock(closes._mutex);
            if (std::this_thread::get_id() == closes._reader)
                ++closes._onReader;
            closes._changed.notify_all();
        }
        return TRUE;
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    std::thread::id _reader;
    int _onReader = 0;
};

} // namespace

// The screen sink frees its render on the display's last unreference, and
// its thread may be taking that render off its queue at that moment: the
// library then aborts ("render_ref: assertion failed") or reads freed
// memory. So a read, however it ends, leaves its images to the sink's
// thread, and none of them outlives the read for long.
TEST(NRipEngineAsyncReads, AReadLeavesItsImagesToTheSinksThreadAndNoneOutlivesIt)
{
    NRipEngine engine(nullptr, nullptr);
    TPicture picture;
    const re_RECT all{-1, -1, -1, -1};
    const re_RECT bottom{0, 150, 300, 200};
    const struct {
        const char* read;
        const re_RECT* rect;
        int stopAfter;
        size_t tiles;
    } reads[] = {
        {"stopped at its first tile", &all, 0, 1},
        {"whole", &all, -1, 6},
        {"of the bottom row only", &bottom, -1, 3},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.read);
        const std::set<void*> before = TImageCloses::Alive();
        TImageCloses& closes = TImageCloses::Watching(std::this_thread::get_id());
        TSeen seen;
        seen.thread = std::this_thread::get_id();
        seen.stopAfter = read.stopAfter;
        ASSERT_EQ(engine.ReadRectAsync(picture.image, read.rect, &TSeen::Tile, &TSeen::End, &seen), 0);
        EXPECT_EQ(seen.tiles.size(), read.tiles);
        EXPECT_TRUE(seen.pixelsRight);
        EXPECT_EQ(closes.OnReader(), 0);
        std::set<void*> made;
        for (void* image : TImageCloses::Alive())
            if (!before.count(image))
                made.insert(image);
        EXPECT_TRUE(closes.WaitForGone(made)) << made.size() << " images of the read still alive";
    }
}

namespace {

// A read stopped by its first tile with a source of the test's own waiting
// on the read's context behind it, as the sink's next update may be: what
// the read leaves on its context is never run, and the source's end is then
// never seen.
struct TStopWithUpdatesBehind {
    int tiles = 0;
    int watched = 0;
    int watchedGone = 0;

    static int Tile(int, int, int, int, void*, int, int, int, void* user)
    {
        auto& self = *static_cast<TStopWithUpdatesBehind*>(user);
        ++self.tiles;
        // The tiles of a read run on the context this thread reads from.
        GMainContext* context = g_main_context_get_thread_default();
        GSource* watch = g_idle_source_new();
        g_source_set_callback(
            watch, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, &self,
            [](gpointer user) { ++static_cast<TStopWithUpdatesBehind*>(user)->watchedGone; });
        g_source_attach(watch, context);
        g_source_unref(watch);
        ++self.watched;
        return 1;
    }
};

} // namespace

// A read that ends while updates wait on its context (a stop, a failure)
// runs them out before it returns: nothing is left there holding the read,
// its context and each other.
TEST(NRipEngineAsyncReads, AStoppedReadLeavesNothingOnItsContext)
{
    NRipEngine engine(nullptr, nullptr);
    TPicture picture;
    const re_RECT all{-1, -1, -1, -1};
    TStopWithUpdatesBehind seen;
    ASSERT_EQ(engine.ReadRectAsync(picture.image, &all, &TStopWithUpdatesBehind::Tile, &TSeen::End, &seen),
              0);
    EXPECT_EQ(seen.tiles, 1);
    EXPECT_EQ(seen.watched, 1);
    EXPECT_EQ(seen.watchedGone, seen.watched) << "sources left on the read's context";
}

namespace {

std::vector<std::string> gFiles;

int FileTile(int, int, int, int, const char* path)
{
    gFiles.emplace_back(path);
    return 0;
}

} // namespace

TEST(NRipEngineAsyncReads, TileFilesAreNamedByColumnAndRowAndPaddedWithWhite)
{
    NRipEngine engine(nullptr, nullptr);
    TPicture picture;
    qeltest::TempDir dir;
    gFiles.clear();
    TSeen seen;
    const re_RECT all{-1, -1, -1, -1};
    ASSERT_EQ(engine.ReadRectAsyncToDisk(picture.image, &all, &FileTile, &TSeen::End,
                                         NPath(qeltest::Utf8(dir.path().string() + "/")), NPath("tile"),
                                         NString("tif"), 256, 128, &seen),
              0);
    EXPECT_EQ(seen.ends, 1);
    ASSERT_EQ(gFiles.size(), 4u);
    for (const std::string& file : gFiles)
        EXPECT_EQ(file.rfind("\xEF\xBB\xBF", 0), 0u) << file;
    for (const char* name : {"tile_0_0.tif", "tile_1_0.tif", "tile_0_1.tif", "tile_1_1.tif"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    // The last column's 44 pixels on a 256-wide white tile.
    QelVImage corner((dir / "tile_1_1.tif").c_str(), "r");
    EXPECT_EQ(corner.Xsize(), 256);
    EXPECT_EQ(corner.Ysize(), 128);
    long size = 0;
    std::vector<uint8_t> bytes(256 * 128);
    size = long(bytes.size());
    ASSERT_EQ(engine.ReadRect(corner, nullptr, &size, bytes.data(), nullptr, nullptr), 0);
    EXPECT_EQ(bytes[0], uint8_t((256 + 128) & 0xFF));
    EXPECT_EQ(bytes[255], 255);
    EXPECT_EQ(bytes[size_t(127 * 256 + 100)], 255);
}

namespace {

// A 300 x 200 source whose renders fail right of column 128, as a page
// whose file breaks or whose job is stopped while it is read.
int FailingRightOfTheFirstColumn(VipsRegion* out, void*, void*, void*, gboolean*)
{
    if (VIPS_RECT_RIGHT(&out->valid) > 128) {
        vips_error("FailingSource", "the planted failure at %d, %d", out->valid.left, out->valid.top);
        return -1;
    }
    vips_region_black(out);
    return 0;
}

} // namespace

// The tiles the sink could not render would never come: the read would wait
// for them for ever. It ends instead, failed.
TEST(NRipEngineAsyncReads, ASourceThatCannotBeRenderedEndsTheReadFailed)
{
    VipsImage* failing = vips_image_new();
    vips_image_init_fields(failing, 300, 200, 1, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE, VIPS_INTERPRETATION_B_W, 1,
                           1);
    ASSERT_EQ(vips_image_pipelinev(failing, VIPS_DEMAND_STYLE_SMALLTILE, nullptr), 0);
    ASSERT_EQ(vips_image_generate(failing, nullptr, &FailingRightOfTheFirstColumn, nullptr, nullptr, nullptr), 0);
    TSeen seen;
    seen.thread = std::this_thread::get_id();
    {
        QelVImage source(failing);
        NRipEngine engine(nullptr, nullptr);
        const re_RECT all{-1, -1, -1, -1};
        EXPECT_EQ(engine.ReadRectAsync(source, &all, &TSeen::Tile, &TSeen::End, &seen), -1);
    }
    g_object_unref(failing);
    EXPECT_EQ(seen.ends, 0);
    for (const auto& [left, top, width, height] : seen.tiles)
        EXPECT_EQ(left, 0) << "a tile at " << left << ", " << top << " of a failing column was delivered";
    EXPECT_TRUE(seen.sameThread);
}

// The sink's thread holds what a read read a moment after the read returns:
// the job's close waits until it has let go, so once the close answers the
// image is gone when nothing else held it.
TEST(NRipEngineAsyncReads, TheJobsCloseAnswersOnceTheSinksThreadHasLetGoOfTheReadsImage)
{
    auto job = riptest::Job("<Job/>");
    job->CacheAddr()->PushBack(new NRImage(6, 4, 4, 3, 72, 72, 8, nullptr), NString("1"), nullptr, false);
    NRipEngine engine(job.get(), nullptr);
    std::atomic<bool> gone{false};
    {
        TPicture picture;
        const GWeakNotify gotGone = [](gpointer flag, GObject*) { *static_cast<std::atomic<bool>*>(flag) = true; };
        g_object_weak_ref(G_OBJECT(picture.image.image()), gotGone, &gone);
        TSeen seen;
        seen.thread = std::this_thread::get_id();
        const re_RECT all{-1, -1, -1, -1};
        ASSERT_EQ(engine.ReadRectAsync(picture.image, &all, &TSeen::Tile, &TSeen::End, &seen), 0);
        EXPECT_EQ(seen.ends, 1);
    }
    EXPECT_EQ(job->Abort(), 0);
    EXPECT_TRUE(gone.load());
}
