// The placements' reduction of many distinct images, as a RIP page of small
// placed images makes it: N distinct 480 x 360 RGB images, each reduced to
// about 1 x 1 pixel (8 x 6 points at 10 dpi) through the engine's resize step
// (its own vertical reduction, then libvips' horizontal one), against
// libvips' resize with the same scales and kernel (Lanczos 3), in the same
// run. An iteration builds the N reductions, holds them all as a page does,
// computes each into a sink that discards its pixels, then drops them.
//
// Argument: N. Besides the time, each row gives the resident high-water mark
// of its run (peak_MB, the 155 MB of the 300 sources in memory included)
// and the resident memory the N built reductions hold
// before they are computed (held_MB).
//
// Then one large placement as a colour card places it: a 2000 x 2000 CMYK
// source of B bits a sample computed as it is read (so every request into
// it has buffers of its own), reduced by 2.82 in both directions (Lanczos 3)
// by the engine's reduction against libvips' resize, its 128 x 128 tiles
// asked for by T threads at once as a page's workers ask (arguments: T, B).
// peak_MB is the resident high-water mark of the run, the sources made so
// far included (16 MB at 8 bits, 32 MB at 16 bits; both are kept).
//
// Smallest case: --benchmark_filter=/10/

#include "NException.h"
#include "PeakMemory.h"
#include "QelVImage.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 480, kHeight = 360;
// 8 x 6 points at 10 dpi, rounded to whole pixels as the placements round.
constexpr double kH = 1.0 / kWidth, kV = 1.0 / kHeight;
constexpr int kMost = 300;

struct Fixture {
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<VipsImage*> images;
};

Fixture& fixture()
{
    static Fixture f;
    static const bool ready = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0); // every iteration builds afresh
        for (int i = 0; i < kMost; ++i) {
            std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
            size_t at = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    rgb[at++] = uint8_t(x + 7 * i);
                    rgb[at++] = uint8_t(y + 13 * i);
                    rgb[at++] = uint8_t(x + y + 29 * i);
                }
            f.pixels.push_back(std::move(rgb));
            VipsImage* image = vips_image_new_from_memory(f.pixels.back().data(), f.pixels.back().size(),
                                                          kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
            if (!image)
                return false;
            image->Type = VIPS_INTERPRETATION_sRGB;
            f.images.push_back(image);
        }
        return true;
    }();
    if (!ready)
        f.images.clear();
    return f;
}

template <class Make> void run(benchmark::State& state, Make make)
{
    Fixture& f = fixture();
    const int count = int(state.range(0));
    if (int(f.images.size()) < count) {
        state.SkipWithError("the source images could not be made");
        return;
    }
    vips_concurrency_set(1);
    qelbench::ResetPeak();
    double held = 0;
    for (auto _ : state) {
        const double before = qelbench::ResidentMB();
        std::vector<VipsImage*> reduced;
        for (int i = 0; i < count; ++i) {
            VipsImage* out = make(f.images[size_t(i)]);
            if (!out) {
                state.SkipWithError(vips_error_buffer());
                for (VipsImage* image : reduced)
                    g_object_unref(image);
                return;
            }
            reduced.push_back(out);
        }
        held = qelbench::ResidentMB() - before;
        bool failed = false;
        for (VipsImage* image : reduced) {
            failed = failed || vips_sink_disc(image, qelbench::DiscardPixels, nullptr) != 0;
            g_object_unref(image);
        }
        if (failed) {
            state.SkipWithError(vips_error_buffer());
            return;
        }
    }
    state.counters["peak_MB"] = qelbench::PeakSinceResetMB();
    state.counters["held_MB"] = held;
}

void EnginePlacementReductions(benchmark::State& state)
{
    run(state, [](VipsImage* in) -> VipsImage* {
        QelVImage engine;
        g_object_ref(in);
        try {
            return engine.processQelAffineResizeInnerSteps(in, kH, kV, VIPS_KERNEL_LANCZOS3);
        } catch (const QelRuntimeException& e) {
            // The run reports libvips' error buffer, which holds the cause.
            vips_error("reduce_rows_bench", "%s", e.displayText().c_str());
            return nullptr;
        }
    });
}

void LibvipsResizeReductions(benchmark::State& state)
{
    run(state, [](VipsImage* in) -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_resize(in, &out, kH, "vscale", kV, "kernel", VIPS_KERNEL_LANCZOS3, "centre", TRUE,
                           nullptr)
                   ? nullptr
                   : out;
    });
}

constexpr int kCardSide = 2000, kCardPlaced = 709, kTile = 128;

template <class T> const std::vector<T>& cardSamples()
{
    static const std::vector<T> cmyk = [] {
        std::vector<T> samples(size_t(kCardSide) * kCardSide * 4);
        size_t at = 0;
        for (int y = 0; y < kCardSide; ++y)
            for (int x = 0; x < kCardSide; ++x)
                for (int b = 0; b < 4; ++b) {
                    const unsigned sample = unsigned(x * (b + 1) + y * (7 - b)) ^ unsigned(x * y >> 6);
                    // 16 bits: the 8-bit pattern in the high byte, a finer
                    // one in the low.
                    samples[at++] =
                        sizeof(T) == 1 ? T(sample) : T((sample & 0xff) << 8 | ((x + 3 * y) & 0xff));
                }
        return samples;
    }();
    return cmyk;
}

// The card's source: the inverse of a CMYK image of `bits` bits a sample in
// memory, computed as read.
VipsImage* cardSource(int bits)
{
    VipsImage* memory =
        bits == 16 ? vips_image_new_from_memory(cardSamples<uint16_t>().data(),
                                                cardSamples<uint16_t>().size() * sizeof(uint16_t), kCardSide,
                                                kCardSide, 4, VIPS_FORMAT_USHORT)
                   : vips_image_new_from_memory(cardSamples<uint8_t>().data(), cardSamples<uint8_t>().size(),
                                                kCardSide, kCardSide, 4, VIPS_FORMAT_UCHAR);
    if (!memory)
        return nullptr;
    memory->Type = VIPS_INTERPRETATION_CMYK;
    VipsImage* inverse = nullptr;
    const int failed = vips_invert(memory, &inverse, nullptr);
    g_object_unref(memory);
    return failed ? nullptr : inverse;
}

// The placement's tiles, asked for by `threads` threads at once, each its
// share in turn; false when one fails.
bool computeTiles(VipsImage* image, int threads)
{
    const int across = (image->Xsize + kTile - 1) / kTile;
    const int tiles = across * ((image->Ysize + kTile - 1) / kTile);
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            VipsRegion* region = vips_region_new(image);
            for (int i = t; i < tiles && !failed; i += threads) {
                const VipsRect tile{i % across * kTile, i / across * kTile, kTile, kTile};
                if (!region || vips_region_prepare(region, &tile))
                    failed = true;
            }
            if (region)
                g_object_unref(region);
            vips_thread_shutdown();
        });
    for (std::thread& worker : workers)
        worker.join();
    return !failed;
}

template <class Make> void runCard(benchmark::State& state, Make make)
{
    QelVips::InitWorld(1024, 0x20000000, 0);
    vips_cache_set_max(0);
    VipsImage* source = cardSource(int(state.range(1)));
    if (!source) {
        state.SkipWithError(vips_error_buffer());
        return;
    }
    qelbench::ResetPeak();
    for (auto _ : state) {
        VipsImage* placed = make(source);
        const bool computed = placed && computeTiles(placed, int(state.range(0)));
        if (placed)
            g_object_unref(placed);
        if (!computed) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
    }
    g_object_unref(source);
    state.counters["peak_MB"] = qelbench::PeakSinceResetMB();
}

constexpr double kCardScale = double(kCardPlaced) / kCardSide;

void EngineCardPlacement(benchmark::State& state)
{
    runCard(state, [](VipsImage* in) -> VipsImage* {
        QelVImage engine;
        g_object_ref(in);
        try {
            return engine.processQelAffineResizeInnerSteps(in, kCardScale, kCardScale, VIPS_KERNEL_LANCZOS3);
        } catch (const QelRuntimeException& e) {
            vips_error("reduce_rows_bench", "%s", e.displayText().c_str());
            return nullptr;
        }
    });
}

void LibvipsResizeCardPlacement(benchmark::State& state)
{
    runCard(state, [](VipsImage* in) -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_resize(in, &out, kCardScale, "vscale", kCardScale, "kernel", VIPS_KERNEL_LANCZOS3,
                           "centre", TRUE, nullptr)
                   ? nullptr
                   : out;
    });
}

BENCHMARK(EnginePlacementReductions)->Arg(10)->Arg(kMost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsResizeReductions)->Arg(10)->Arg(kMost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineCardPlacement)->ArgsProduct({{1, 4}, {8, 16}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsResizeCardPlacement)
    ->ArgsProduct({{1, 4}, {8, 16}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return qelbench::RunBenchmarks(std::vector<char*>(argv, argv + argc));
}
