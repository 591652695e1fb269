// The engine's rectangle read (what qelRE_GetRect runs on a page image) of
// a whole A4 page at 300 dpi in RGB, against libvips' own
// vips_region_prepare of the same image with its rows copied out, and a
// plain copy of the same bytes, in the same run.
//
// Smallest case: --benchmark_filter=.

#include "NRipEngine.h"
#include "PeakMemory.h"
#include "QelVImage.h"
#include "QelVips.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kPageW = 2480, kPageH = 3508, kBands = 3; // 210 x 297 mm at 300 dpi

struct TPage {
    TPage()
    {
        QelVips::InitWorld(1024, 0x40000000, 0);
        pixels.resize(size_t(kPageW) * kPageH * kBands);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 2654435761u) >> 24);
        image = vips_image_new_from_memory(pixels.data(), pixels.size(), kPageW, kPageH, kBands,
                                           VIPS_FORMAT_UCHAR);
        image->Type = VIPS_INTERPRETATION_sRGB;
        out.resize(pixels.size());
    }
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> out;
    VipsImage* image = nullptr;
};

TPage& page()
{
    static TPage made;
    return made;
}

void report(benchmark::State& state)
{
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page().pixels.size()));
}

void BM_EngineReadRect(benchmark::State& state)
{
    qelbench::ResetPeak();
    NRipEngine engine(nullptr, nullptr);
    QelVImage image(page().image);
    const re_RECT all{-1, -1, -1, -1};
    for (auto _ : state) {
        long size = long(page().out.size());
        if (engine.ReadRect(image, &all, &size, page().out.data(), nullptr, nullptr) != 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(page().out.data());
    }
    report(state);
}

// libvips' own: a region over the whole image, its rows copied out.
void BM_VipsRegionPrepare(benchmark::State& state)
{
    qelbench::ResetPeak();
    for (auto _ : state) {
        VipsRegion* region = vips_region_new(page().image);
        VipsRect all{0, 0, kPageW, kPageH};
        if (vips_region_prepare(region, &all) != 0)
            state.SkipWithError(vips_error_buffer());
        const size_t row = size_t(kPageW) * kBands;
        for (int y = 0; y < kPageH; ++y)
            std::memcpy(page().out.data() + size_t(y) * row, VIPS_REGION_ADDR(region, 0, y), row);
        g_object_unref(region);
        benchmark::DoNotOptimize(page().out.data());
    }
    report(state);
}

void BM_PlainCopy(benchmark::State& state)
{
    qelbench::ResetPeak();
    for (auto _ : state) {
        std::memcpy(page().out.data(), page().pixels.data(), page().pixels.size());
        benchmark::DoNotOptimize(page().out.data());
    }
    report(state);
}

} // namespace

BENCHMARK(BM_EngineReadRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsRegionPrepare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
