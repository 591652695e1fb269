// The layer pipeline on a large host layer: in-place filtering with an
// inverting filter and a three-layer normal composition, on one band and on
// eight, beside libvips' own invert of the same pixels on one and eight
// threads and a plain copy of the same bytes (the floor).
//
// The host stand-in moves pixels one at a time through its channel ports,
// so its transfers, not the filter, set the pipeline's pace.

#include "CNewDataController.h"
#include "CNormalIC.h"
#include "CPILayerPort.h"
#include "Host.h"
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
                for (int x = 0; x < r->right - r->left; ++x)
                    row[x * dst->colBytes] = uint8_t(255 - row[x * dst->colBytes]);
            }
        return 0;
    }
};

struct Pipeline {
    qelhost::Host host;
    PSChannelPortsSuite1* suite = nullptr;
    CNewDataController controller;
    std::vector<std::unique_ptr<CPILayerPort>> layers;

    explicit Pipeline(int count)
    {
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
    Pipeline p(1);
    UPSLayerProcs::sAsyncFilterCount = int32_t(state.range(0));
    InvertIF invert;
    for (auto _ : state)
        if (UPSLayerProcs::PSFilterPixels(p.suite, &p.controller, p.layers[0].get(), Rgb(),
                                          qelTypes::VRect{0, 0, kSide, kSide}, false, &invert))
            state.SkipWithError("the filter procedure failed");
    qelbench::ReportPeakAndRate(state, kPixels);
}

void BM_PipelineNormalComposition(benchmark::State& state)
{
    ResetPeak();
    Pipeline p(3);
    UPSLayerProcs::sAsyncFilterCount = int32_t(state.range(0));
    CNormalIC normal;
    for (auto _ : state)
        if (UPSLayerProcs::PSCompositionPixels(p.suite, &p.controller, p.layers[0].get(), Rgb(), p.layers[1].get(),
                                               Rgb(), p.layers[2].get(), Rgb(), qelTypes::VRect{0, 0, kSide, kSide},
                                               0, 0, 0, 0, &normal))
            state.SkipWithError("the composition procedure failed");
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

BENCHMARK(BM_PipelineInvertInPlace)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PipelineNormalComposition)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsInvert)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
