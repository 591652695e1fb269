// Choke and spread and the ink limit on an 8-band 8192 x 8192 image, against
// libvips' own dilation, 3 x 3 and at the choke's radius (a 5 x 5 mask of the
// same 13-cell ellipse the choke stamps), vips_copy of the same image and a
// plain copy of its bytes tile by tile at the ink limit's demand hint, in the
// same run, on 1 and 8 worker threads, with what bounds the ink limit beside
// them: libvips' driving of tiles at that hint with nothing done in them, and
// the ink limit's kernel alone on one thread without libvips. All pipelines
// run into a sink that discards the pixels; peak memory is the process's
// resident high-water mark and libvips' tracked high-water mark.
//
// Smallest case: --benchmark_filter=/8/|KernelAlone

#include "InkKernelAlone.h"
#include "QelInkOperations.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <sys/resource.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr int kBands = 8;

// Blobs of full value and of ink in every band, so that edges are frequent.
std::vector<uint8_t>& pixels()
{
    static std::vector<uint8_t> samples = [] {
        std::vector<uint8_t> blobs(size_t(kSide) * kSide * kBands);
        for (size_t y = 0; y < size_t(kSide); ++y)
            for (size_t x = 0; x < size_t(kSide); ++x)
                for (size_t b = 0; b < size_t(kBands); ++b)
                    blobs[(y * kSide + x) * kBands + b] =
                        ((x / (16 + b)) + (y / 24)) % 3 == 0 ? 255 : uint8_t((x * 7 + y * 3 + b * 40) & 0xFF);
        return blobs;
    }();
    return samples;
}

VipsImage* source()
{
    static VipsImage* image = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0);
        std::vector<uint8_t>& samples = pixels();
        VipsImage* im = vips_image_new_from_memory(samples.data(), samples.size(), kSide, kSide, kBands,
                                                   VIPS_FORMAT_UCHAR);
        im->Type = VIPS_INTERPRETATION_MULTIBAND;
        im->Bbits = 8;
        return im;
    }();
    return image;
}

int discard(VipsRegion*, VipsRect*, void*)
{
    return 0;
}

template <class Make> void run(benchmark::State& state, Make make)
{
    VipsImage* in = source();
    vips_concurrency_set(int(state.range(0)));
    for (auto _ : state) {
        VipsImage* out = make(in);
        if (!out || vips_sink_disc(out, discard, nullptr)) {
            state.SkipWithError(vips_error_buffer());
            if (out)
                g_object_unref(out);
            return;
        }
        g_object_unref(out);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["vips_peak_MB"] = double(vips_tracked_get_mem_highwater()) / (1024.0 * 1024.0);
    state.counters["Mpx"] =
        benchmark::Counter(double(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

template <class Operation> VipsImage* engine(VipsImage* in, Operation operation)
{
    VipsImage* out = vips_image_new();
    if (operation(in, out)) {
        g_object_unref(out);
        return nullptr;
    }
    return out;
}

void EngineChoke(benchmark::State& state)
{
    run(state, [](VipsImage* in) {
        ChokeOptions o{};
        o.bandAlpha = -1;
        o.left = o.right = o.top = o.bottom = 2;
        o.shape = 1;
        o.smoothness = 1;
        for (int b = 0; b < kBands; ++b)
            o.bandsToChoke[b] = 1;
        return engine(in, [&](VipsImage* i, VipsImage* out) { return qel_choke(i, out, o); });
    });
}

void EngineInkLimit(benchmark::State& state)
{
    run(state, [](VipsImage* in) {
        return engine(in, [](VipsImage* i, VipsImage* out) { return qel_inklimit(i, out, 300, 3); });
    });
}

void LibvipsDilate3x3(benchmark::State& state)
{
    run(state, [](VipsImage* in) -> VipsImage* {
        VipsImage* mask = vips_image_new_matrix(3, 3);
        for (int i = 0; i < 9; ++i)
            *VIPS_MATRIX(mask, i % 3, i / 3) = 255;
        VipsImage* out = nullptr;
        const int status = vips_morph(in, &out, mask, VIPS_OPERATION_MORPHOLOGY_DILATE, nullptr);
        g_object_unref(mask);
        return status ? nullptr : out;
    });
}

// The choke's peer at its own radius: the 13 cells of the radius-2 ellipse set,
// the corners and their neighbours left out of the match.
void LibvipsDilateRadius2(benchmark::State& state)
{
    run(state, [](VipsImage* in) -> VipsImage* {
        VipsImage* mask = vips_image_new_matrix(5, 5);
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x)
                *VIPS_MATRIX(mask, x + 2, y + 2) = x * x + y * y <= 4 ? 255 : 128;
        VipsImage* out = nullptr;
        const int status = vips_morph(in, &out, mask, VIPS_OPERATION_MORPHOLOGY_DILATE, nullptr);
        g_object_unref(mask);
        return status ? nullptr : out;
    });
}

void LibvipsCopy(benchmark::State& state)
{
    run(state, [](VipsImage* in) -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_copy(in, &out, nullptr) ? nullptr : out;
    });
}

void PlainCopySmallTiles(benchmark::State& state)
{
    run(state, [](VipsImage* in) { return qelbench::CopyInSmallTiles(in); });
}

// libvips' own driving of tiles at the ink limit's demand hint, each tile
// left as it is.
void NothingInSmallTiles(benchmark::State& state)
{
    run(state, [](VipsImage* in) { return qelbench::NothingInSmallTiles(in); });
}

// The ink limit's kernel alone on the same samples and limit, tile by tile
// as the sink asks for them, without libvips; and on the first strip again
// and again, which stays in the cache.
void InkKernelAlone(benchmark::State& state)
{
    qelbench::InkKernelAlone(state, pixels().data(), kSide, kBands, 300, 3, false);
}

void InkKernelAloneInCache(benchmark::State& state)
{
    qelbench::InkKernelAlone(state, pixels().data(), kSide, kBands, 300, 3, true);
}

BENCHMARK(EngineChoke)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(LibvipsDilate3x3)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(LibvipsDilateRadius2)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(EngineInkLimit)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(LibvipsCopy)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(PlainCopySmallTiles)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(NothingInSmallTiles)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(InkKernelAlone)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(InkKernelAloneInCache)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
