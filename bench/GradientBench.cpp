// A coloration item's gradient is prepared for the filters as a 65536-step
// ramp (16-bit images) and as the 256-step table the plug-ins draw with; the
// RGB ramps convert every step through HSB and LCH.
//
// Smallest case: --benchmark_filter=.
#include "NColor.h"
#include "NGradient.h"
#include "qelTypes.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

NGradient RgbGradient(unsigned steps, double red, double green, double blue)
{
    const double start[3] = {red, green, blue};
    return NGradient(steps, NColor(NColor::kSpaceRGB, 3, start), false, nullptr);
}

void BM_Ramp65536(benchmark::State& state)
{
    // A dark start mixes the LCH ramp into the HSB one: both are computed.
    NGradient gradient = RgbGradient(65536, 0.05, 0.05, 0.1);
    gradient.SetGamma(1.5);
    size_t size = 0;
    gradient.BufferAddr(nullptr, size, 16, 0);
    std::vector<uint16_t> ramp(size / sizeof(uint16_t));
    for (auto _ : state) {
        benchmark::DoNotOptimize(gradient.BufferAddr(ramp.data(), size, 16, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 65536);
}
BENCHMARK(BM_Ramp65536)->Unit(benchmark::kMillisecond);

void BM_Table256(benchmark::State& state)
{
    NGradient gradient = RgbGradient(256, 0.8, 0.1, 0.2);
    qelTypes::TGradientType8 table;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gradient.GetAsTGradient(table));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 256);
}
BENCHMARK(BM_Table256)->Unit(benchmark::kMicrosecond);

} // namespace
