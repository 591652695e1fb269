// A colour card of 40 items at 300 dots per inch drawn through
// qel_colorlayout tile by tile into a sink that discards the pixels, against
// libvips' own vips_black of the same size and bands through the same sink,
// and a plain memcpy of the sheet's bytes as the floor, in the same run.
//
// Smallest case: --benchmark_filter=.

#include "QelColorLayoutOps.h"
#include "QelOperations.h"
#include "QelVips.h"
#include "RunFolder.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kItems = 40;
constexpr double kResolution = 300;

struct Files {
    std::string colorations;
    std::string layout;
};

// Everything here runs once, on the first call, since the lambda initialises a function-local
// static. That call also starts libvips and registers the layout services, so it has to come
// before any other vips call in this benchmark.
const Files& files()
{
    static const Files made = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        qel_RegisterLayoutServices();
        // With the operation cache at zero, a repeated call with equal arguments is built and
        // computed again in every iteration instead of being answered from an earlier result.
        vips_cache_set_max(0);
        // Static, so the folder object outlives this lambda; later calls to sheet() still pass the
        // paths inside it.
        static const qelbench::TRunFolder folder("qel-colorlayout-bench-XXXXXX");
        if (!folder.ok())
            std::abort();
        static Files f{(folder.path() / "card.xcm").string(), (folder.path() / "card.lyt").string()};
        std::string xcm = "<Colorations><Coloration Name=\"Bench\"><ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>";
        // The red value i * 6 runs from 0 for the first item to 234 for item 39, so it stays
        // within 8 bits. Each gradient ends in white at position 255.
        for (int i = 0; i < kItems; ++i)
            xcm += "<ColorationItem ChannelNo=\"" + std::to_string(i) + "\" ChannelName=\"Ink " +
                   std::to_string(i) + "\" Method=\"Multiply\"><Gradient Space=\"RGB\" MaxIndex=\"255\">" +
                   std::to_string(i * 6) + ",120,200@0.00;255,255,255@255.00</Gradient></ColorationItem>";
        xcm += "</Coloration></Colorations>";
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(f.colorations) << xcm;
        std::ofstream(f.layout) << "<HEADER WIDTH=\"200\" HEIGHT=\"24\" <TEXT STRING=\"Card\" TOP=\"4\" LEFT=\"6\" "
                                   "WIDTH=\"80\" HEIGHT=\"16\" FONT_SIZE=\"12\">><BODY WIDTH=\"200\" HEIGHT=\"36\" "
                                   "<FILTERCOLOR NAME=\"Color\" TOP=\"4\" LEFT=\"6\" WIDTH=\"60\" HEIGHT=\"28\"> "
                                   "<FIELD NAME=\"ChannelName\" TOP=\"12\" LEFT=\"76\" WIDTH=\"110\" HEIGHT=\"14\" "
                                   "FONT_SIZE=\"10\">>";
        return f;
    }();
    return made;
}

// One 1 x 1 image of three bands, shared by all sheets and never released, so callers must not
// unref it. libvips must already be running.
VipsImage* document()
{
    static VipsImage* image = [] {
        VipsImage* out = nullptr;
        vips_black(&out, 1, 1, "bands", 3, nullptr);
        return out;
    }();
    return image;
}

// Returning 0 tells vips_sink_disc to carry on; a non-zero value would stop the evaluation.
int discard(VipsRegion*, VipsRect*, void*)
{
    return 0;
}

// The caller owns the returned image and must unref it; null means the operation failed.
VipsImage* sheet()
{
    // Called before document(), because this starts libvips.
    const Files& f = files();
    VipsImage* out = vips_image_new();
    if (qel_colorlayout(document(), out, 0, kResolution, 1.0, 1, 0, 0, 0, "", "Bench", -1,
                        f.colorations.c_str(), f.layout.c_str(), "", "", nullptr, nullptr, nullptr)) {
        g_object_unref(out);
        return nullptr;
    }
    return out;
}

// The sheet's width and height (1 x 1 when it cannot be made).
std::pair<int, int> sheetSize()
{
    VipsImage* probe = sheet();
    const std::pair<int, int> size{probe ? probe->Xsize : 1, probe ? probe->Ysize : 1};
    if (probe)
        g_object_unref(probe);
    return size;
}

// Millions of pixels handled over all iterations, divided by the measured time: ten passes over a
// 2000 x 1500 sheet count as 30.
void report(benchmark::State& state, int width, int height)
{
    state.counters["Mpx"] = benchmark::Counter(double(state.iterations()) * width * height / 1e6,
                                               benchmark::Counter::kIsRate);
}

void BM_ColorLayoutSheet(benchmark::State& state)
{
    int width = 0, height = 0;
    for (auto _ : state) {
        VipsImage* out = sheet();
        // A null sheet never reaches the sink, so the failure branch has to test it again before
        // the unref.
        if (!out || vips_sink_disc(out, discard, nullptr)) {
            state.SkipWithError("qel_colorlayout failed");
            if (out)
                g_object_unref(out);
            return;
        }
        width = out->Xsize;
        height = out->Ysize;
        g_object_unref(out);
    }
    report(state, width, height);
}

void BM_VipsBlackSheet(benchmark::State& state)
{
    // Measured ahead of the loop to keep the probe sheet out of the timing; it also starts libvips
    // through files().
    const auto [width, height] = sheetSize();
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_black(&out, width, height, "bands", 3, nullptr) || vips_sink_disc(out, discard, nullptr)) {
            state.SkipWithError("vips_black failed");
            return;
        }
        g_object_unref(out);
    }
    report(state, width, height);
}

void BM_MemcpySheet(benchmark::State& state)
{
    const auto [width, height] = sheetSize();
    // Three bytes a pixel, as in the three-band vips_black. Widening to size_t before multiplying
    // avoids int overflow, and filling both buffers here keeps first-touch page faults out of the
    // loop.
    std::vector<char> from(size_t(width) * size_t(height) * 3, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // Nothing reads the copy, so these two calls keep the compiler from dropping it.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    report(state, width, height);
}

} // namespace

// Wall time is used because libvips computes pixels on worker threads, which the main thread's
// processor time would miss.
BENCHMARK(BM_ColorLayoutSheet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsBlackSheet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpySheet)->Unit(benchmark::kMillisecond)->UseRealTime();
