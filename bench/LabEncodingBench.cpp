// One of the engine's own point operations (the host's 8-bit Lab to LabS) on
// an 8192 x 8192 image, against libvips' own vips_copy of the same image in
// the same run, on 1 and 8 worker threads. Both pipelines run into a sink that
// discards the pixels, so the figures are the operations' own; peak memory is
// the process's resident high-water mark and libvips' tracked high-water mark.
//
// Smallest case: --benchmark_filter=/8/

#include "QelOperations.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <sys/resource.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kSide = 8192;

// The source image, made once: a buffer of LabPS pixels.
VipsImage* source()
{
    static std::vector<uint8_t> pixels;
    static VipsImage* image = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0); // every iteration computes afresh
        pixels.resize(size_t(kSide) * kSide * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 7 + i / 3);
        VipsImage* im =
            vips_image_new_from_memory(pixels.data(), pixels.size(), kSide, kSide, 3, VIPS_FORMAT_UCHAR);
        im->Type = VIPS_INTERPRETATION_LAB;
        return im;
    }();
    return image;
}

void report(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["vips_peak_MB"] = double(vips_tracked_get_mem_highwater()) / (1024.0 * 1024.0);
    state.counters["Mpx"] =
        benchmark::Counter(double(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

template <class Make> void run(benchmark::State& state, Make make)
{
    VipsImage* in = source();
    if (qelbench::SinkEachIteration(state, [&] { return make(in); }))
        report(state);
}

void EngineLabPS2LabS(benchmark::State& state)
{
    run(state, [](VipsImage* in) -> VipsImage* {
        VipsImage* out = vips_image_new();
        if (qel_LabPS2LabS(in, out)) {
            g_object_unref(out);
            return nullptr;
        }
        return out;
    });
}

void LibvipsCopy(benchmark::State& state)
{
    run(state, [](VipsImage* in) -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_copy(in, &out, nullptr) ? nullptr : out;
    });
}

BENCHMARK(EngineLabPS2LabS)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsCopy)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
