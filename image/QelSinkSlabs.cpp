// Writing a page in horizontal slabs, each its own sink run, the callbacks
// seeing the page's coordinates.

#include "QelSinkSlabs.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace qelvips {

namespace {

// Every slab restarts the sequences of the page's whole pipeline: readers
// seek back, line caches fill again, each worker makes its buffers again.
// On a card of 48 distinct sources, 5905 pixels wide, slabs of 256 rows
// cost some 11-16% of the page's time, 512 rows 6-10% and 1024 rows 4%,
// all three holding libvips to the same 1.6 GB instead of 2.7; 8 MB of
// pixels keeps narrow pages from paying more restarts for no memory (a
// column of 12 sources 729 pixels wide holds 380 MB in slabs of 1440 rows
// as in slabs of 4400). Much taller slabs would hold more of the sources
// they cross at once, which is what the slabs are there to avoid.
constexpr int kMinSlabRows = 512;
constexpr double kSlabBytes = 8.0 * 1024 * 1024;
// A short page: one the disc sink would cut into fewer areas than this for
// each of its threads (see shortPageStrip).
constexpr int kAreasPerThread = 8;

// One slab of the page: rows top.. of the page, and the page's progress
// record carried on past the slabs before.
struct Slab {
    VipsImage* page;
    int top;
    VipsImage* signal; // the image the page reports its progress on, or null
    gint64 before;     // the page's pixels done in the slabs above
};

int generateSlab(VipsRegion* out, void* sequence, void*, void* a, gboolean*)
{
    auto* in = static_cast<VipsRegion*>(sequence);
    const auto& slab = *static_cast<const Slab*>(a);
    VipsRect rows = out->valid;
    rows.top += slab.top;
    if (vips_region_prepare(in, &rows))
        return -1;
    return vips_region_region(out, in, &out->valid, rows.left, rows.top);
}

// The slab's image: the page's rows from slab.top on, of the page's
// demand style, so that the sink cuts it as it would cut the page.
VipsImage* slabImage(Slab& slab, int height)
{
    VipsImage* out = vips_image_new();
    if (vips_image_pipelinev(out, slab.page->dhint, slab.page, nullptr)) {
        g_object_unref(out);
        return nullptr;
    }
    out->Ysize = height;
    if (vips_image_generate(out, vips_start_one, generateSlab, vips_stop_one, slab.page, &slab)) {
        g_object_unref(out);
        return nullptr;
    }
    return out;
}

// The first slab reports on the page's signalling image through libvips,
// which starts the page's record there; later slabs report on themselves
// and this carries their reports on into the page's record, then
// signals it. A kill the report brought ends the slab's run at once, as it
// ends a whole page's.
// Reports `done` pixels of the page on its progress record, once libvips
// has started the record (the first slab's run).
void reportOnPage(VipsImage* signal, gint64 done)
{
    VipsProgress* whole = signal->time;
    if (!whole)
        return;
    whole->npels = done;
    whole->percent = whole->tpels > 0 ? int(100 * whole->npels / whole->tpels) : 0;
    if (whole->start)
        whole->run = int(g_timer_elapsed(whole->start, nullptr));
    const double part = whole->tpels > 0 ? double(whole->npels) / double(whole->tpels) : 0.0;
    whole->eta = part > 0.1 ? int(whole->run / part - whole->run) : 0;
    g_signal_emit_by_name(signal, "eval", whole);
}

void relayEval(VipsImage* image, VipsProgress* progress, void* a)
{
    const auto& slab = *static_cast<const Slab*>(a);
    reportOnPage(slab.signal, slab.before + progress->npels);
    const bool signalKilled = vips_image_iskilled(slab.signal);
    const bool pageKilled = slab.page != slab.signal && vips_image_iskilled(slab.page);
    if (signalKilled || pageKilled)
        vips_image_set_kill(image, TRUE);
}

template <typename Run> int inSlabs(VipsImage* page, int slabRows, Run&& run)
{
    if (slabRows <= 0 || slabRows >= page->Ysize)
        return run(page, 0);
    VipsImage* signal = page->progress_signal;
    for (int top = 0; top < page->Ysize; top += slabRows) {
        if (vips_image_iskilled(page))
            return -1;
        Slab slab{page, top, signal, gint64(top) * page->Xsize};
        VipsImage* image = slabImage(slab, std::min(slabRows, page->Ysize - top));
        if (!image)
            return -1;
        if (signal && top > 0) {
            vips_image_set_progress(image, FALSE);
            vips_image_set_progress(image, TRUE);
            g_signal_connect(image, "eval", G_CALLBACK(relayEval), &slab);
        }
        const int result = run(image, top);
        g_object_unref(image);
        if (result)
            return result;
        // libvips reports a run's progress only when its pool wakes with
        // work still to hand out, so a slab written quickly may report
        // nothing: the end of each slab is reported on the page's record,
        // and the page's progress grows slab by slab on any machine.
        if (signal)
            reportOnPage(signal, gint64(std::min(page->Ysize, top + slabRows)) * page->Xsize);
    }
    return 0;
}

struct DiscCall {
    VipsRegionWrite write;
    void* a;
    int top;
    bool failed = false;
    // Set by a request for the pixels of an area that failed.
    std::atomic<bool> unmade{false};
};

// The slab's pixels as they are, each failed request of them told to the
// call: libvips' disc sink hands the callback an area whose pixels could
// not be made as though they were (black), and drops that failure on the
// last area of its run.
int noteFailures(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* in = static_cast<VipsRegion*>(sequence);
    if (vips_region_prepare(in, &out->valid)) {
        static_cast<std::atomic<bool>*>(b)->store(true, std::memory_order_relaxed);
        return -1;
    }
    return vips_region_region(out, in, &out->valid, out->valid.left, out->valid.top);
}

// `image` through a step that notes in `unmade` each request of its pixels
// that failed; null when the step cannot be made.
VipsImage* noting(VipsImage* image, std::atomic<bool>* unmade)
{
    VipsImage* noted = vips_image_new();
    if (vips_image_pipelinev(noted, image->dhint, image, nullptr) ||
        vips_image_generate(noted, vips_start_one, noteFailures, vips_stop_one, image, unmade)) {
        g_object_unref(noted);
        return nullptr;
    }
    return noted;
}

// What a sink run that returned `sunk` over `image` comes to, given the
// failures its callbacks and its pixels noted: libvips' sinks may return
// success over a failed area.
int runResult(int sunk, VipsImage* image, bool failed, bool unmade)
{
    // A kill of the slab after its last pixels were made, which the sink
    // saw on the image it ran on when that was the slab.
    if (!sunk && vips_image_iskilled(image))
        return -1;
    if (!sunk && (failed || unmade) && !*vips_error_buffer())
        vips_error("qelvips", "%s", "the page's pixels could not all be made");
    return sunk || failed || unmade ? -1 : 0;
}

int writeInPage(VipsRegion* region, VipsRect* area, void* a)
{
    auto& call = *static_cast<DiscCall*>(a);
    const bool own = area != &region->valid;
    region->valid.top += call.top;
    if (own)
        area->top += call.top;
    const int result = call.write(region, area, call.a);
    region->valid.top -= call.top;
    if (own)
        area->top -= call.top;
    if (result)
        call.failed = true;
    return result;
}

// The rows of the strips a short page is made in, or 0 for the disc sink's
// own areas. The disc sink hands its threads areas of the page's demand
// style one at a time (strips of 16 rows, or tiles of 128 x 128 pixels),
// so a page of a few dozen rows, whose objects may all lie in its first
// rows, is drawn by one thread while the others wait. A page the disc
// sink's two buffers would hold whole anyway, and that gives each thread
// fewer than a few areas, is made in thin strips of the whole width
// instead, at least kAreasPerThread a thread, which spreads its work over
// the threads at no more memory; its pixels are the same whatever the
// areas they were made in.
int shortPageStrip(VipsImage* image)
{
    if (image->Coding != VIPS_CODING_NONE)
        return 0;
    int tileWidth = 0, tileHeight = 0, lines = 0;
    vips_get_tile_size(image, &tileWidth, &tileHeight, &lines);
    const int threads = std::max(1, vips_concurrency_get());
    const double across = std::ceil(double(image->Xsize) / std::max(1, tileWidth));
    const double down = std::ceil(double(image->Ysize) / std::max(1, tileHeight));
    if (threads < 2 || image->Ysize > 2 * lines || across * down >= double(kAreasPerThread) * threads)
        return 0;
    return std::max(1, image->Ysize / (kAreasPerThread * threads));
}

struct ShortPage {
    VipsPel* pixels;
    size_t line;
    size_t pel;
};

int copyStrip(VipsRegion* region, void*, void* a, void*, gboolean*)
{
    const auto& into = *static_cast<const ShortPage*>(a);
    const VipsRect& r = region->valid;
    for (int y = r.top; y < VIPS_RECT_BOTTOM(&r); ++y)
        std::memcpy(into.pixels + size_t(y) * into.line + size_t(r.left) * into.pel,
                    VIPS_REGION_ADDR(region, r.left, y), size_t(r.width) * into.pel);
    return 0;
}

// A short page (`noted`, the slab's image through its noting step) made in
// strips of `strip` rows by libvips' tile sink into memory of its own, then
// handed to the call's callback in the page's row order, in areas of the
// height the disc sink would give it. The tile sink's result, as the disc
// sink's: its failures and the callback's are noted on `call`.
int sinkShortPage(VipsImage* noted, int strip, DiscCall& call)
{
    int tileWidth = 0, tileHeight = 0, lines = 0;
    vips_get_tile_size(noted, &tileWidth, &tileHeight, &lines);
    const size_t line = VIPS_IMAGE_SIZEOF_LINE(noted);
    const size_t bytes = line * size_t(noted->Ysize);
    auto* pixels = static_cast<VipsPel*>(g_try_malloc(std::max<size_t>(bytes, 1)));
    if (!pixels) {
        vips_error("qelvips", "%s", "out of memory for the page's pixels");
        return -1;
    }
    ShortPage into{pixels, line, VIPS_IMAGE_SIZEOF_PEL(noted)};
    // libvips gives a sink no more threads than the image has areas of its
    // demand style, so a page of small tiles that fits in one would be
    // made by one thread, however thin its strips: it is asked for in
    // strips here, and its pool sized by them.
    noted->dhint = VIPS_DEMAND_STYLE_FATSTRIP;
    int result = vips_sink_tile(noted, noted->Xsize, strip, nullptr, copyStrip, nullptr, &into, nullptr);
    // A kill, or pixels that failed (which the run's result may not say),
    // end the write before the callback sees a row.
    const bool made = !result && !vips_image_iskilled(noted) && !call.unmade.load(std::memory_order_relaxed);
    VipsImage* memory = made ? vips_image_new_from_memory(pixels, bytes, noted->Xsize, noted->Ysize,
                                                          noted->Bands, noted->BandFmt)
                             : nullptr;
    VipsRegion* region = memory ? vips_region_new(memory) : nullptr;
    if (made && !region)
        result = -1;
    for (int top = 0; made && !result && top < noted->Ysize; top += std::max(1, lines)) {
        VipsRect area{0, top, noted->Xsize, std::min(std::max(1, lines), noted->Ysize - top)};
        if (vips_region_image(region, &area) || writeInPage(region, &area, &call))
            result = -1;
    }
    if (region)
        g_object_unref(region);
    if (memory)
        g_object_unref(memory);
    g_free(pixels);
    return result;
}

struct TileCall {
    VipsImage* page;
    VipsStartFn start;
    VipsGenerateFn generate;
    VipsStopFn stop;
    void* a;
    void* b;
    int top;
    // Set by a failure of the callback.
    std::atomic<bool> failed{false};
    // Set by a request for the pixels of a tile that failed.
    std::atomic<bool> unmade{false};
};

void* startInPage(VipsImage*, void* a, void*)
{
    const auto& call = *static_cast<const TileCall*>(a);
    return call.start(call.page, call.a, call.b);
}

int generateInPage(VipsRegion* region, void* sequence, void* a, void*, gboolean* stop)
{
    auto& call = *static_cast<TileCall*>(a);
    region->valid.top += call.top;
    const int result = call.generate(region, sequence, call.a, call.b, stop);
    region->valid.top -= call.top;
    if (result)
        call.failed.store(true, std::memory_order_relaxed);
    return result;
}

int stopInPage(void* sequence, void* a, void*)
{
    const auto& call = *static_cast<const TileCall*>(a);
    return call.stop(sequence, call.a, call.b);
}

} // namespace

int SlabRows(const VipsImage* page, int unitRows)
{
    const int unit = std::max(1, unitRows);
    const double line = std::max<double>(1.0, double(VIPS_IMAGE_SIZEOF_LINE(page)));
    const double wanted = std::max(double(kMinSlabRows), std::ceil(kSlabBytes / line));
    const double units = std::ceil(wanted / unit);
    if (units * unit >= double(page->Ysize))
        return page->Ysize;
    return int(units) * unit;
}

int SinkDiscInSlabs(VipsImage* page, int slabRows, VipsRegionWrite write, void* a)
{
    // libvips' disc sink drops the failure of the callback on the last
    // area of its run (its last slab, or the page's last rows), so a failed
    // write would pass for a whole one: the callback's failures are kept
    // here, and so are those of the pixels it is given. The image sunk is
    // the slab's own through a step of its pipeline, which keeps the slab's
    // progress reports and kill.
    return inSlabs(page, slabRows, [&](VipsImage* image, int top) {
        DiscCall call{write, a, image == page ? 0 : top};
        VipsImage* noted = noting(image, &call.unmade);
        if (!noted)
            return -1;
        const int strip = shortPageStrip(noted);
        const int sunk =
            strip > 0 ? sinkShortPage(noted, strip, call) : vips_sink_disc(noted, writeInPage, &call);
        g_object_unref(noted);
        return runResult(sunk, image, call.failed, call.unmade.load(std::memory_order_relaxed));
    });
}

void* WriteToMemory(VipsImage* image, size_t* size)
{
    std::atomic<bool> unmade{false};
    VipsImage* noted = noting(image, &unmade);
    if (!noted)
        return nullptr;
    void* memory = vips_image_write_to_memory(noted, size);
    g_object_unref(noted);
    if (memory && runResult(0, image, false, unmade.load(std::memory_order_relaxed)) != 0) {
        g_free(memory);
        return nullptr;
    }
    return memory;
}

int SinkTileInSlabs(VipsImage* page, int slabRows, int tileWidth, int tileHeight, VipsStartFn start,
                    VipsGenerateFn generate, VipsStopFn stop, void* a, void* b)
{
    // Slabs of whole tiles, so that the tiles fall where the page's would.
    const int tile = std::max(1, tileHeight);
    const int rows = slabRows <= 0 ? 0 : (slabRows + tile - 1) / tile * tile;
    // libvips' tile sink, like its disc sink, may end its run in success
    // though a tile's callback or its pixels failed (now and then, as its
    // workers race), so the failures are noted here too.
    return inSlabs(page, rows, [&](VipsImage* image, int top) {
        TileCall call{page, start, generate, stop, a, b, image == page ? 0 : top};
        VipsImage* noted = noting(image, &call.unmade);
        if (!noted)
            return -1;
        const int sunk = vips_sink_tile(noted, tileWidth, tileHeight, start ? startInPage : nullptr,
                                        generateInPage, stop ? stopInPage : nullptr, &call, nullptr);
        g_object_unref(noted);
        return runResult(sunk, image, call.failed.load(std::memory_order_relaxed),
                         call.unmade.load(std::memory_order_relaxed));
    });
}

} // namespace qelvips
