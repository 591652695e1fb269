// The colour histogram of the automatic separation (hue, saturation,
// lightness and brightness of every pixel) over a 4096 x 4096 RGB design;
// beside it, in the same run, libvips' vips_hist_find of the same pixels
// (one histogram a band) on one worker thread, as the filter runs serially.
// Rate in megapixels a second, with the process's resident high-water mark
// (peak_rss_MB).
//
// Smallest case: --benchmark_filter=.
#include "CHistogramHSLBIF.h"
#include "PeakMemory.h"
#include "SquareImageReport.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 4096;

const std::vector<uint8_t>& Design()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(size_t(kSide) * kSide * 3);
        for (size_t i = 0; i < size_t(kSide) * kSide; ++i) {
            const size_t x = i % kSide, y = i / kSide;
            p[i * 3] = uint8_t((x >> 4) ^ (y >> 5));
            p[i * 3 + 1] = uint8_t((x * 2654435761u + y) >> 26);
            p[i * 3 + 2] = uint8_t(y >> 4);
        }
        return p;
    }();
    return pixels;
}

void Report(benchmark::State& state)
{
    qelbench::ReportSquareImage(state, kSide);
}

void BM_SeparationHistogram(benchmark::State& state)
{
    const std::vector<uint8_t>& design = Design();
    qelTypes::TImageRect src{};
    src.version = 3;
    src.bounds = qelTypes::VRect{0, 0, kSide, kSide};
    src.hiPlane = 2;
    src.colBytes = 3;
    src.rowBytes = int64_t(kSide) * 3;
    src.planeBytes = 1;
    std::memcpy(src.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof src.planeMap);
    src.data = const_cast<uint8_t*>(design.data());
    src.depth = 8;
    qelTypes::VRect rect{0, 0, kSide, kSide};
    CHistogramHSLBIF histogram;
    qelbench::ResetPeak();
    for (auto _ : state) {
        histogram.ResetFilter();
        if (histogram.Filter(&src, nullptr, &rect, &rect) != 0) {
            state.SkipWithError("the histogram failed");
            break;
        }
        benchmark::DoNotOptimize(histogram.GetFilterDataAddr());
    }
    Report(state);
}

void BM_VipsHistFind(benchmark::State& state)
{
    static VipsImage* image = [] {
        if (VIPS_INIT("separation_histogram_bench"))
            return static_cast<VipsImage*>(nullptr);
        vips_cache_set_max(0);
        vips_concurrency_set(1);
        const std::vector<uint8_t>& design = Design();
        return vips_image_new_from_memory(design.data(), design.size(), kSide, kSide, 3, VIPS_FORMAT_UCHAR);
    }();
    if (!image) {
        state.SkipWithError("libvips did not start");
        return;
    }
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

BENCHMARK(BM_SeparationHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsHistFind)->Unit(benchmark::kMillisecond)->UseRealTime();
