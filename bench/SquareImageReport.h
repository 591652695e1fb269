// The counters a benchmark over one square image prints beside its time:
// the resident high-water mark since the last reset, in megabytes, and the
// rate in megapixels a second of `side` x `side` pixels an iteration.
#pragma once

#include "PeakMemory.h"

#include <benchmark/benchmark.h>

namespace qelbench {

inline void ReportSquareImage(benchmark::State& state, int side)
{
    state.counters["peak_rss_MB"] = PeakSinceResetMB();
    state.counters["Mpx"] = benchmark::Counter(double(state.iterations()) * side * double(side) / 1e6,
                                               benchmark::Counter::kIsRate);
}

} // namespace qelbench
