// The median separation filter over an 8192 x 8192 separation channel with
// radius 1 and 3 (3 x 3 and 7 x 7 windows), on 1 and on 8 bands of the
// layer pipeline's band runner; beside it, in the same run, libvips'
// vips_median of the same channel on 1 and 8 worker threads. The filter's
// source is the channel grown by the radius, as the separation layer hands
// it; libvips pads its own edges. Rate in megapixels a second, with the
// process's resident high-water mark (peak_rss_MB).
//
// Smallest case: --benchmark_filter=radius:1/bands:8|threads:8/radius:1/
#include "CNewDataController.h"
#include "CSepFilterMedian.h"
#include "UPSLayerProcs.h"
#include "VipsSinkBench.h"
#include "SquareImageReport.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr int kMaxRadius = 3;

uint8_t Sample(size_t y, size_t x)
{
    // Soft ramps with a speckle, so windows are neither flat nor sorted.
    return uint8_t(((x >> 3) + (y >> 2)) ^ ((x * 2654435761u + y * 40503u) >> 28));
}

// The channel grown by the largest radius on every side; a smaller radius
// takes the middle of it.
const std::vector<uint8_t>& Grown()
{
    static const std::vector<uint8_t> grown = [] {
        const size_t side = kSide + 2 * kMaxRadius;
        std::vector<uint8_t> g(side * side);
        for (size_t y = 0; y < side; ++y)
            for (size_t x = 0; x < side; ++x)
                g[y * side + x] = Sample(y, x);
        return g;
    }();
    return grown;
}

VipsImage* Channel()
{
    static std::vector<uint8_t> pixels;
    static VipsImage* image = [] {
        if (VIPS_INIT("separation_median_bench"))
            return static_cast<VipsImage*>(nullptr);
        vips_cache_set_max(0);
        pixels.resize(size_t(kSide) * kSide);
        for (size_t y = 0; y < size_t(kSide); ++y)
            for (size_t x = 0; x < size_t(kSide); ++x)
                pixels[y * kSide + x] = Sample(y + kMaxRadius, x + kMaxRadius);
        return vips_image_new_from_memory(pixels.data(), pixels.size(), kSide, kSide, 1, VIPS_FORMAT_UCHAR);
    }();
    return image;
}

qelTypes::TImageRect Block(uint8_t* data, int width, int height, int64_t rowBytes)
{
    qelTypes::TImageRect r{};
    r.version = 3;
    r.bounds = qelTypes::VRect{0, 0, height, width};
    r.colBytes = 1;
    r.rowBytes = rowBytes;
    r.planeBytes = 1;
    std::memcpy(r.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof r.planeMap);
    r.data = data;
    r.depth = 8;
    return r;
}

void Report(benchmark::State& state)
{
    qelbench::ReportSquareImage(state, kSide);
}

// Arguments: radius, bands.
void BM_SeparationMedian(benchmark::State& state)
{
    const int radius = int(state.range(0));
    const int bands = int(state.range(1));
    const std::vector<uint8_t>& grown = Grown();
    const int64_t stride = kSide + 2 * kMaxRadius;
    const int margin = kMaxRadius - radius;
    auto* start = const_cast<uint8_t*>(grown.data()) + margin * stride + margin;
    const int side = kSide + 2 * radius;
    qelTypes::TImageRect src = Block(start, side, side, stride);
    std::vector<uint8_t> channel(size_t(kSide) * kSide, 255);
    qelTypes::TImageRect dst = Block(channel.data(), kSide, kSide, kSide);
    qelTypes::VRect srcRect{0, 0, side, side}, dstRect{0, 0, kSide, kSide};

    CNewDataController mc;
    CSepFilterMedian filter(&mc, nullptr);
    filter.SetSeparationNo(0);
    filter.SetKernelRadius(radius);
    filter.PrepareImageFilter(nullptr);
    const int32_t configured = UPSLayerProcs::sAsyncFilterCount;
    UPSLayerProcs::sAsyncFilterCount = bands;
    qelbench::ResetPeak();
    for (auto _ : state) {
        const int16_t result =
            UPSLayerProcs::_asyncImageFilter(filter.GetImageFilter(), &src, &dst, &srcRect, &dstRect);
        if (result != 0) {
            state.SkipWithError("the median filter failed");
            break;
        }
        benchmark::DoNotOptimize(channel.data());
        benchmark::ClobberMemory();
    }
    UPSLayerProcs::sAsyncFilterCount = configured;
    Report(state);
}

// Arguments: threads, radius (the window is 2 x radius + 1 wide).
void BM_VipsMedian(benchmark::State& state)
{
    VipsImage* in = Channel();
    if (!in) {
        state.SkipWithError("libvips did not start");
        return;
    }
    const int size = 2 * int(state.range(1)) + 1;
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&]() -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_median(in, &out, size, nullptr) ? nullptr : out;
    });
    Report(state);
}

} // namespace

BENCHMARK(BM_SeparationMedian)
    ->ArgNames({"radius", "bands"})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Args({3, 1})
    ->Args({3, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_VipsMedian)
    ->ArgNames({"threads", "radius"})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Args({1, 3})
    ->Args({8, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
