// qel_halftone_m on an 8192 x 8192 four-band 8-bit image (two clustered-dot
// bands, two matrix bands) on 1 and 8 worker threads, against the memory
// floor measured in the same run: a plain memcpy of the same bytes, split
// over as many threads. Error diffusion, which screens its lines in order on
// one thread, is timed apart on one band, and among three bands of the other
// screens, which need not wait for it: the mixed case prints its own floor
// (floor_ms) beside its time. Pipelines run into a sink that discards the
// pixels; peak memory is the process's resident high-water mark and libvips'
// tracked high-water mark.
// Smallest case: --benchmark_filter=(MemcpyFloor|HalftoneMixedBands)/8/

#include "QelHalftone.h"
#include "QelOperations.h"
#include "QelVips.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr int kBands = 4;

std::vector<uint8_t>& pixels()
{
    static std::vector<uint8_t> p = [] {
        std::vector<uint8_t> v(size_t(kSide) * kSide * kBands);
        for (size_t y = 0; y < size_t(kSide); ++y)
            for (size_t x = 0; x < size_t(kSide); ++x)
                for (size_t b = 0; b < size_t(kBands); ++b)
                    v[(y * kSide + x) * kBands + b] = uint8_t((x / 32 + y / 16 + b * 40) & 0xFF);
        return v;
    }();
    return p;
}

VipsImage* source(int bands)
{
    static bool started = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0);
        return true;
    }();
    (void)started;
    std::vector<uint8_t>& p = pixels();
    VipsImage* im = vips_image_new_from_memory(p.data(), size_t(kSide) * kSide * size_t(bands), kSide, kSide, bands,
                                               VIPS_FORMAT_UCHAR);
    im->Type = VIPS_INTERPRETATION_MULTIBAND;
    im->Xres = im->Yres = 720 / 25.4;
    return im;
}

int discard(VipsRegion*, VipsRect*, void*)
{
    return 0;
}

void counters(benchmark::State& state, double bytes)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["vips_peak_MB"] = double(vips_tracked_get_mem_highwater()) / (1024.0 * 1024.0);
    state.SetBytesProcessed(int64_t(double(state.iterations()) * bytes));
}

void run(benchmark::State& state, std::vector<htCfgCh> bands)
{
    VipsImage* in = source(int(bands.size()));
    std::vector<htCfgCh*> pointers;
    for (htCfgCh& c : bands)
        pointers.push_back(&c);
    vips_concurrency_set(int(state.range(0)));
    for (auto _ : state) {
        VipsImage* out = vips_image_new();
        if (qel_halftone_m(in, out, pointers.data(), 1) || vips_sink_disc(out, discard, nullptr)) {
            state.SkipWithError(vips_error_buffer());
            g_object_unref(out);
            break;
        }
        g_object_unref(out);
    }
    g_object_unref(in);
    counters(state, double(kSide) * kSide * double(bands.size()));
}

htCfgCh am(double angle, int shape)
{
    htCfgCh c{};
    c.kind = 1;
    c.shape = shape;
    c.frequency = 60;
    c.angle = angle;
    c.cell = 1;
    c.levels = 2;
    return c;
}

htCfgCh fm(int variant, int levels)
{
    htCfgCh c{};
    c.variant = variant;
    c.levels = levels;
    c.smoothness = 3;
    c.mtxOffsetX = c.mtxOffsetY = -1;
    return c;
}

void HalftoneFourBands(benchmark::State& state)
{
    run(state, {am(15, 0), am(75, 3), fm(0, 2), fm(0, 4)});
}

void HalftoneErrorDiffusionOneBand(benchmark::State& state)
{
    run(state, {fm(1, 2)});
}

// Where the floor copies to, zeroed (and so touched) when first made.
std::vector<uint8_t>& copyTarget()
{
    static std::vector<uint8_t> dst(pixels().size());
    return dst;
}

// The input's bytes copied once, split over the threads; the wall time in
// milliseconds.
double copyOnce(int threads)
{
    const std::vector<uint8_t>& src = pixels();
    std::vector<uint8_t>& dst = copyTarget();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    const size_t part = src.size() / size_t(threads);
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            const size_t from = part * size_t(t);
            const size_t size = t == threads - 1 ? src.size() - from : part;
            std::memcpy(dst.data() + from, src.data() + from, size);
        });
    for (std::thread& w : workers)
        w.join();
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Two clustered-dot bands, a matrix band and an error-diffusion band.
void HalftoneMixedBands(benchmark::State& state)
{
    run(state, {am(15, 0), am(75, 3), fm(0, 4), fm(1, 2)});
    double floor = copyOnce(int(state.range(0)));
    for (int i = 0; i < 2; ++i)
        floor = std::min(floor, copyOnce(int(state.range(0))));
    state.counters["floor_ms"] = floor;
}

// The floor: the input's bytes copied once, split over the threads.
void MemcpyFloor(benchmark::State& state)
{
    copyTarget(); // made before the timing
    for (auto _ : state)
        copyOnce(int(state.range(0)));
    counters(state, double(pixels().size()));
}

BENCHMARK(MemcpyFloor)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(HalftoneFourBands)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(HalftoneErrorDiffusionOneBand)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(HalftoneMixedBands)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
