// Resize of an RGB image to 0.37 of its size through the engine's geometric
// pipeline (qelAffine with the default interpolator: libvips' resize chain
// with the Lanczos 3 kernel after the pipeline's checks, its vertical
// reduction the engine's own), against libvips' own
// vips_resize with the same scale and kernel, in the same run, on 1 and 8
// worker threads. Both run into a sink that discards the pixels.
//
// The side of the square image is --side=N (default 2048; the 10000 x 10000
// figure is --side=10000); the other arguments go to Google Benchmark.
//
// Smallest case: --benchmark_filter=/8/

#include "QelVImage.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int gSide = 2048;
constexpr double kScale = 0.37;

struct Fixture {
    std::vector<uint8_t> pixels;
    VipsImage* image = nullptr;
};

Fixture& fixture()
{
    static Fixture f;
    static const bool ready = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0); // every iteration computes afresh
        f.pixels.resize(size_t(gSide) * size_t(gSide) * 3);
        for (size_t i = 0; i < f.pixels.size(); ++i)
            f.pixels[i] = uint8_t(i * 7 + i / 3);
        f.image = vips_image_new_from_memory(f.pixels.data(), f.pixels.size(), gSide, gSide, 3, VIPS_FORMAT_UCHAR);
        f.image->Type = VIPS_INTERPRETATION_sRGB;
        return f.image != nullptr;
    }();
    (void)ready;
    return f;
}

template <class Make> void run(benchmark::State& state, Make make)
{
    Fixture& f = fixture();
    if (qelbench::SinkEachIteration(state, [&] { return make(f); }))
        state.counters["Mpx"] = benchmark::Counter(double(state.iterations()) * gSide * gSide / 1e6,
                                                   benchmark::Counter::kIsRate);
}

void EngineAffineResize(benchmark::State& state)
{
    run(state, [](Fixture& f) -> VipsImage* {
        QelVImage in(f.image);
        QelVImage out = in.qelAffine(QelVTransform(kScale, 0, 0, kScale, 0, 0), QelVImage::QelInterpolator(0),
                                     QelRect{});
        g_object_ref(out.image());
        return out.image();
    });
}

void LibvipsResize(benchmark::State& state)
{
    run(state, [](Fixture& f) -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_resize(f.image, &out, kScale, "kernel", VIPS_KERNEL_LANCZOS3, nullptr) ? nullptr : out;
    });
}

BENCHMARK(EngineAffineResize)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsResize)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], "--side=", 7) == 0)
            gSide = std::max(1, std::atoi(argv[i] + 7));
        else
            rest.push_back(argv[i]);
    }
    return qelbench::RunBenchmarks(rest);
}
