// Every 16-bit tone curve of a coloration is rasterised into a 65536-entry
// table when a filter is prepared, once per curve and rendering setup.
//
// Smallest case: --benchmark_filter=/2$
#include "NCurve.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_RasterPoints16(benchmark::State& state)
{
    NCurve curve;
    TCurvePoints points;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const int input = i * 255 / (count - 1);
        points.emplace_back(static_cast<int16_t>(input * input / 255), static_cast<int16_t>(input));
    }
    curve.PushBackCurve(points);
    std::vector<int> table(65536);
    for (auto _ : state) {
        curve.RasterPoints16(table.data(), 0);
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 65536);
}
BENCHMARK(BM_RasterPoints16)->Arg(2)->Arg(5)->Arg(16);

} // namespace
