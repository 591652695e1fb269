// The colour sampler's method routines painting an 8-channel 8192 x 8192
// planar design into RGB, on 1 and 8 band tasks cut as the layer pipeline
// cuts them, against the memory-bandwidth floor of the same bytes in the same
// run: one read of the eight planes and one write of the three result planes
// (a plain combination of the planes, split into the same bands). Peak memory
// is the process's resident high-water mark.
//
// Smallest case: --benchmark_filter=/8/

#include "../image/tests/ColorSamplerTestSupport.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr int kPlanes = 8;

filtertest::Block& design()
{
    static filtertest::Block block(kSide, kSide, kPlanes, true);
    static const bool filled = [] {
        // Soft bands of ink in every plane, so every slot lays colour.
        for (size_t p = 0; p < size_t(kPlanes); ++p)
            for (size_t y = 0; y < size_t(kSide); ++y)
                for (size_t x = 0; x < size_t(kSide); ++x)
                    block.bytes[(p * kSide + y) * kSide + x] = uint8_t((x * (p + 1) + y * 3 + p * 40) & 0xFF);
        return true;
    }();
    (void)filled;
    return block;
}

filtertest::Block& result()
{
    static filtertest::Block block(kSide, kSide, 3, true);
    return block;
}

samplertest::Record& record()
{
    static samplertest::Record r = [] {
        samplertest::Record rec(0, 0);
        std::mt19937 random(1);
        const int methods[kPlanes] = {3, 3, 2, 3, 4, 3, 5, 3};
        for (int s = 0; s < kPlanes; ++s) {
            samplertest::Table t(1024);
            for (uint8_t& v : t)
                v = uint8_t(random());
            rec.Slot(methods[s], s, t, 200 + s * 7);
        }
        rec.d.supportDensity = 240;
        return rec;
    }();
    return r;
}

void reportMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSide) * kSide * (kPlanes + 3));
}

void BM_MethodRoutineRGB(benchmark::State& state)
{
    filtertest::Block& in = design();
    filtertest::Block& out = result();
    CColorSamplerIF filter;
    filter.SetFilterData(reinterpret_cast<char*>(&record().d));
    filtertest::FilterRunner runner(int(state.range(0)));
    qelTypes::VRect rect{0, 0, kSide, kSide};
    for (auto _ : state) {
        if (runner.Run(filter, &in.rect, &out.rect, &rect, &rect) != 0) {
            state.SkipWithError("the filter failed");
            return;
        }
        benchmark::DoNotOptimize(out.bytes.data());
    }
    reportMemory(state);
}

// One read of every plane and one write of every result plane, per band.
void BM_MemoryFloor(benchmark::State& state)
{
    filtertest::Block& in = design();
    filtertest::Block& out = result();
    const int tasks = int(state.range(0));
    const size_t planeSize = size_t(kSide) * kSide;
    for (auto _ : state) {
        std::vector<std::thread> threads;
        const size_t rows = size_t(kSide) / size_t(tasks);
        for (int b = 0; b < tasks; ++b)
            threads.emplace_back([&, b] {
                const size_t from = size_t(b) * rows * kSide;
                const size_t to = b == tasks - 1 ? planeSize : from + rows * kSide;
                const uint8_t* p = in.bytes.data();
                uint8_t* o = out.bytes.data();
                for (size_t i = from; i < to; ++i) {
                    o[i] = p[i] ^ p[3 * planeSize + i] ^ p[6 * planeSize + i];
                    o[planeSize + i] = p[planeSize + i] ^ p[4 * planeSize + i] ^ p[7 * planeSize + i];
                    o[2 * planeSize + i] = p[2 * planeSize + i] ^ p[5 * planeSize + i];
                }
            });
        for (std::thread& t : threads)
            t.join();
        benchmark::DoNotOptimize(out.bytes.data());
    }
    reportMemory(state);
}

BENCHMARK(BM_MethodRoutineRGB)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_MemoryFloor)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
