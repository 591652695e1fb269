// Ink coverage of a 12-channel 8-bit image: one histogram pass over all
// bands (qel_coverage), against the memory floor, one plain read of the same
// bytes on as many threads as libvips uses, in the same run. Peak memory is the
// process's resident high-water mark (which includes the image itself) and
// libvips' tracked high-water mark.
//
// The size is an argument: --megapixels=N (default 16; the full-size run of a
// 223-megapixel design needs 2.7 GB for the image). --threads=N sets libvips'
// worker count (default: libvips' own).
//
// Smallest case: --benchmark_filter=.

#include "QelOperations.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBands = 12;
constexpr int kWidth = 16384;
double gMegapixels = 16;
int gThreads = 0;

struct Source {
    std::vector<uint8_t> pixels;
    VipsImage* image = nullptr;
    int height = 0;
};

Source& source()
{
    static Source s = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0);
        if (gThreads > 0)
            vips_concurrency_set(gThreads);
        Source made;
        made.height = std::max(1, int(gMegapixels * 1e6 / kWidth));
        made.pixels.resize(size_t(kWidth) * size_t(made.height) * kBands);
        for (size_t i = 0; i < made.pixels.size(); ++i)
            made.pixels[i] = uint8_t((i * 2654435761u) >> 24);
        made.image = vips_image_new_from_memory(made.pixels.data(), made.pixels.size(), kWidth, made.height, kBands,
                                                VIPS_FORMAT_UCHAR);
        return made;
    }();
    return s;
}

void report(benchmark::State& state, const Source& s)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["vips_peak_MB"] = double(vips_tracked_get_mem_highwater()) / (1024.0 * 1024.0);
    state.counters["Mpx"] = benchmark::Counter(double(state.iterations()) * kWidth * s.height / 1e6,
                                               benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.pixels.size()));
}

void BM_Coverage(benchmark::State& state)
{
    Source& s = source();
    double coverage[kBands], ink[kBands];
    for (auto _ : state) {
        if (qel_coverage(s.image, coverage, ink, nullptr))
            state.SkipWithError(vips_error_buffer());
        benchmark::DoNotOptimize(coverage[0] + ink[0]);
    }
    report(state, s);
}

// Every byte read once, 64 bits at a time, split over libvips' thread count.
void BM_PlainRead(benchmark::State& state)
{
    Source& s = source();
    const int threads = std::max(1, vips_concurrency_get());
    const size_t words = s.pixels.size() / 8;
    const auto* data = reinterpret_cast<const uint64_t*>(s.pixels.data());
    for (auto _ : state) {
        std::vector<uint64_t> sums(size_t(threads), 0);
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                const size_t begin = words * size_t(t) / size_t(threads);
                const size_t end = words * size_t(t + 1) / size_t(threads);
                sums[size_t(t)] = std::accumulate(data + begin, data + end, uint64_t(0));
            });
        for (auto& th : pool)
            th.join();
        benchmark::DoNotOptimize(std::accumulate(sums.begin(), sums.end(), uint64_t(0)));
    }
    report(state, s);
}

BENCHMARK(BM_Coverage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Our own arguments first; the rest go to Google Benchmark.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--megapixels=", 0) == 0)
            gMegapixels = std::atof(a.c_str() + 13);
        else if (a.rfind("--threads=", 0) == 0)
            gThreads = std::atoi(a.c_str() + 10);
        else
            rest.push_back(argv[i]);
    }
    return qelbench::RunBenchmarks(rest);
}
