#pragma once

// The main of a benchmark program that makes its data with libvips: libvips
// started (then `setUp`, when given, to set it as the program's data asks),
// the benchmarks the arguments ask for run, libvips shut down. Its result is
// main's: 1 when libvips cannot start or an argument is not the benchmark
// library's, else 0.

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <functional>

namespace qelbench {

inline int RunVipsBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {})
{
    if (VIPS_INIT(argv[0]))
        return 1;
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vips_shutdown();
    return 0;
}

} // namespace qelbench
