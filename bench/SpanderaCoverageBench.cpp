// The ink coverage plug-in's counter (CSpanderaIF) over a 12-channel 8-bit
// 8192 x 8192 document, run through the layer pipeline's band runner on 1
// and on 8 threads; beside it, in the same run, libvips' vips_hist_find of
// the same bands (all twelve histograms at once) on the same number of
// worker threads. Rate in megapixels a second, with the process's resident
// high-water mark (peak_rss_MB).
//
// Smallest case: --benchmark_filter=/8/
#include "CSpanderaIF.h"
#include "PeakMemory.h"
#include "SquareImageReport.h"
#include "UPSLayerProcs.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr int kBands = 12;

// Interleaved pixels, as libvips keeps them.
const std::vector<uint8_t>& Document()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(size_t(kSide) * kSide * kBands);
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = uint8_t((i * 2654435761u) >> 24);
        return p;
    }();
    return pixels;
}

void Report(benchmark::State& state)
{
    qelbench::ReportSquareImage(state, kSide);
}

void BM_SpanderaCoverage(benchmark::State& state)
{
    const std::vector<uint8_t>& document = Document();
    qelTypes::TImageRect src{};
    src.version = 3;
    src.bounds = qelTypes::VRect{0, 0, kSide, kSide};
    src.hiPlane = kBands - 1;
    src.colBytes = kBands;
    src.rowBytes = int64_t(kSide) * kBands;
    src.planeBytes = 1;
    src.data = const_cast<uint8_t*>(document.data());
    src.depth = 8;
    qelTypes::VRect rect{0, 0, kSide, kSide};
    const int32_t saved = UPSLayerProcs::sAsyncFilterCount;
    UPSLayerProcs::sAsyncFilterCount = int32_t(state.range(0));
    CSpanderaIF coverage;
    qelbench::ResetPeak();
    for (auto _ : state) {
        coverage.Reset();
        if (UPSLayerProcs::_asyncImageFilter(&coverage, &src, nullptr, &rect, nullptr) != 0) {
            state.SkipWithError("the count failed");
            break;
        }
        benchmark::DoNotOptimize(coverage.GetCoverage(kBands - 1));
    }
    UPSLayerProcs::sAsyncFilterCount = saved;
    Report(state);
}

void BM_VipsHistFind(benchmark::State& state)
{
    static VipsImage* image = [] {
        if (VIPS_INIT("spandera_coverage_bench"))
            return static_cast<VipsImage*>(nullptr);
        vips_cache_set_max(0);
        const std::vector<uint8_t>& document = Document();
        return vips_image_new_from_memory(document.data(), document.size(), kSide, kSide, kBands,
                                          VIPS_FORMAT_UCHAR);
    }();
    if (!image) {
        state.SkipWithError("libvips did not start");
        return;
    }
    vips_concurrency_set(int(state.range(0)));
    qelbench::ResetPeak();
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_hist_find(image, &out, nullptr)) {
            state.SkipWithError("vips_hist_find failed");
            break;
        }
        benchmark::DoNotOptimize(out);
        g_object_unref(out);
    }
    Report(state);
}

} // namespace

BENCHMARK(BM_SpanderaCoverage)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsHistFind)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
