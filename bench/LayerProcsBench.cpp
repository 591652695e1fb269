// The layer pipeline on a large host layer: in-place filtering with an
// inverting filter and a three-layer normal composition, on one band and on
// eight and with host tiles of 128 and 512 pixels, beside libvips' own
// invert of the same pixels on one and eight threads and a plain copy of
// the same bytes (the floor). The layers are written once before the
// timing, so the host's first-write page faults are not in the figures.
//
// The host's tile reads and writes run on the calling thread whatever the
// band count; only the filter or composition call is split into bands.
//
// Smallest case: --benchmark_filter=/8/128/|/8/real_time|BM_MemcpyFloor

#include "CNewDataController.h"
#include "CNormalIC.h"
#include "CPILayerPort.h"
#include "Host.h"
#include "HostFailure.h"
#include "UPSLayerProcs.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr double kPixels = double(kSide) * kSide;

using qelbench::ResetPeak;

class InvertIF : public CImageFilter {
public:
    int16_t Filter(TImageRect*, TImageRect* dst, VRect*, VRect* r) override
    {
        const int planes = dst->hiPlane - dst->loPlane + 1;
        auto* data = static_cast<uint8_t*>(dst->data);
        for (int k = 0; k < planes; ++k)
            for (int y = r->top; y < r->bottom; ++y) {
                uint8_t* row = data + k * dst->planeBytes + y * dst->rowBytes + r->left * dst->colBytes;
                const int width = r->right - r->left;
                if (dst->colBytes == 1) {
                    for (int x = 0; x < width; ++x)
                        row[x] = uint8_t(255 - row[x]);
                } else {
                    for (int x = 0; x < width; ++x)
                        row[x * dst->colBytes] = uint8_t(255 - row[x * dst->colBytes]);
                }
            }
        return 0;
    }
};

struct Pipeline {
    qelhost::Host host;
    PSChannelPortsSuite1* suite = nullptr;
    CNewDataController controller;
    std::vector<std::unique_ptr<CPILayerPort>> layers;

    Pipeline(int count, int tileSize)
    {
        host.config().tileSize = tileSize;
        const void* s = nullptr;
        host.acquireSuite(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, &s);
        suite = const_cast<PSChannelPortsSuite1*>(static_cast<const PSChannelPortsSuite1*>(s));
        qelTypes::TChannelMap map{};
        map.composite = 7;
        for (int i = 0; i < count; ++i) {
            layers.push_back(std::make_unique<CPILayerPort>(suite, 3, "layer", 8));
            layers.back()->SetChannelMap(map);
            layers.back()->SetBounds(qelTypes::VRect{0, 0, kSide, kSide});
        }
        // Every channel written once: the host makes its planes now.
        std::vector<uint8_t> row(kSide, 100);
        PixelMemoryDesc m{row.data(), kSide * 8, 8, 0, 8};
        PIChannelPort ports[64];
        int32_t n = 0, transparency = -1;
        for (auto& layer : layers) {
            layer->GetChannelPortArray(map, ports, n, transparency);
            for (int32_t i = 0; i < n; ++i)
                for (int y = 0; y < kSide; ++y) {
                    ::VRect r{y, 0, y + 1, kSide};
                    suite->WritePixelsToBaseLevel(ports[i], &r, &m);
                }
        }
    }
    ~Pipeline() { layers.clear(); }
};

qelTypes::TChannelMap Rgb()
{
    qelTypes::TChannelMap map{};
    map.composite = 7;
    return map;
}

void BM_PipelineInvertInPlace(benchmark::State& state)
{
    ResetPeak();
    Pipeline p(1, int(state.range(1)));
    UPSLayerProcs::sAsyncFilterCount = int32_t(state.range(0));
    InvertIF invert;
    for (auto _ : state)
        if (const int16_t failed =
                UPSLayerProcs::PSFilterPixels(p.suite, &p.controller, p.layers[0].get(), Rgb(),
                                              qelTypes::VRect{0, 0, kSide, kSide}, false, &invert))
            state.SkipWithError(
                qelbench::FailedThroughHost("the filter procedure failed", failed, p.host).c_str());
    qelbench::ReportPeakAndRate(state, kPixels);
}

void BM_PipelineNormalComposition(benchmark::State& state)
{
    ResetPeak();
    Pipeline p(3, int(state.range(1)));
    UPSLayerProcs::sAsyncFilterCount = int32_t(state.range(0));
    CNormalIC normal;
    for (auto _ : state)
        if (const int16_t failed = UPSLayerProcs::PSCompositionPixels(
                p.suite, &p.controller, p.layers[0].get(), Rgb(), p.layers[1].get(), Rgb(), p.layers[2].get(),
                Rgb(), qelTypes::VRect{0, 0, kSide, kSide}, 0, 0, 0, 0, &normal))
            state.SkipWithError(
                qelbench::FailedThroughHost("the composition procedure failed", failed, p.host).c_str());
    qelbench::ReportPeakAndRate(state, kPixels);
}

void BM_VipsInvert(benchmark::State& state)
{
    ResetPeak();
    static bool started = !vips_init("layer_procs_bench");
    if (!started) {
        state.SkipWithError("libvips did not start");
        return;
    }
    std::vector<uint8_t> pixels(size_t(kPixels) * 3, 100);
    VipsImage* in = vips_image_new_from_memory(pixels.data(), pixels.size(), kSide, kSide, 3, VIPS_FORMAT_UCHAR);
    qelbench::SinkEachIteration(state, [&]() -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_invert(in, &out, nullptr) ? nullptr : out;
    });
    g_object_unref(in);
    qelbench::ReportPeakAndRate(state, kPixels);
}

void BM_MemcpyFloor(benchmark::State& state)
{
    ResetPeak();
    std::vector<uint8_t> from(size_t(kPixels) * 3, 100), to(size_t(kPixels) * 3);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    qelbench::ReportPeakAndRate(state, kPixels);
}

} // namespace

// Arguments: the band count, the host's tile size.
BENCHMARK(BM_PipelineInvertInPlace)
    ->ArgsProduct({{1, 8}, {128, 512}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PipelineNormalComposition)
    ->ArgsProduct({{1, 8}, {128, 512}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_VipsInvert)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
