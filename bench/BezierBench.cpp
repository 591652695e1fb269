// Ink tables and curve editors flatten and measure many Bezier curves. The
// adaptive length is set against its floor: a plain loop that evaluates the
// curve at as many points as the flattening has pieces and sums the chords.
//
// Smallest case: --benchmark_filter=.
#include "Bezier.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<TBezier> curves()
{
    std::vector<TBezier> out;
    for (int i = 0; i < 1000; ++i) {
        const double r = 50 + (i % 37) * 10, a = i * 0.01;
        out.emplace_back(TPunt(0, 0), TPunt(r * std::cos(a), r), TPunt(r, r * std::sin(a) + r),
                         TPunt(2 * r, 0.5 * r));
    }
    return out;
}

int countPiece(double, double, double, double, void* data)
{
    ++*static_cast<int*>(data);
    return 0;
}

void BM_LongitudAdaptive(benchmark::State& state)
{
    const std::vector<TBezier> set = curves();
    for (auto _ : state) {
        double total = 0;
        for (const TBezier& c : set)
            total += c.Longitud(kGeomDefaultSize);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(set.size()));
}
BENCHMARK(BM_LongitudAdaptive);

// The same number of pieces per curve, each end point evaluated directly.
void BM_LongitudPlainEvaluation(benchmark::State& state)
{
    const std::vector<TBezier> set = curves();
    std::vector<int> pieces;
    for (const TBezier& c : set) {
        int n = 0;
        c.Segmentar(kGeomDefaultSize, countPiece, &n);
        pieces.push_back(n);
    }
    for (auto _ : state) {
        double total = 0;
        for (size_t k = 0; k < set.size(); ++k) {
            const TBezier& c = set[k];
            const int n = pieces[k];
            TPunt from = c.P0;
            for (int i = 1; i <= n; ++i) {
                const TPunt to = c.GetPunt(static_cast<double>(i) / n);
                total += std::hypot(to.x - from.x, to.y - from.y);
                from = to;
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(set.size()));
}
BENCHMARK(BM_LongitudPlainEvaluation);

} // namespace
