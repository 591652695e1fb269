// The simulation filter drawing one panel: a 16 x 16 model grid over a 4096
// x 4096 RGB destination, from a repeating 1024 x 1024 RGB texture mapped
// once over the panel (area sampling, every destination pixel a quarter of
// a texture pixel), against libvips' vips_affine of the texture to the same
// size in the same run. One thread: the filter is not re-entrant and its
// driver serialises it. Peak memory is the process's resident high-water
// mark (the 48 MB destination and the texture included).
//
// Smallest case: --benchmark_filter=.

#include "NLumetraFilter.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kTexture = 1024;
constexpr int kSize = 4096;
constexpr int kCells = 16;

std::vector<uint8_t>& TexturePixels()
{
    static std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(size_t(kTexture) * kTexture * 3);
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = uint8_t((i * 2654435761u) >> 24);
        return p;
    }();
    return pixels;
}

qelTypes::TImageRect Interleaved(uint8_t* data, int w, int h)
{
    qelTypes::TImageRect b{};
    b.version = 3;
    b.bounds = qelTypes::VRect{0, 0, h, w};
    b.hiPlane = 2;
    b.colBytes = 3;
    b.rowBytes = int64_t(w) * 3;
    b.planeBytes = 1;
    std::copy(qelTypes::kNormalPlaneMap.begin(), qelTypes::kNormalPlaneMap.end(), b.planeMap);
    b.data = data;
    b.depth = 8;
    return b;
}

void Report(benchmark::State& state)
{
    qelbench::ReportPeakAndRate(state, double(kSize) * kSize);
}

void BM_SimulationFilter(benchmark::State& state)
{
    NLumetraPanel panel;
    panel.ModelGridAddr()->Grid()->Create(qelTypes::VRect{0, 0, kSize, kSize}, kCells, kCells);
    panel.TextureGridAddr()->Grid()->Create(qelTypes::VRect{0, 0, kTexture, kTexture}, kCells, kCells);
    qelTypes::TImageRect texture = Interleaved(TexturePixels().data(), kTexture, kTexture);
    std::vector<uint8_t> out(size_t(kSize) * kSize * 3, 0);
    qelTypes::TImageRect dst = Interleaved(out.data(), kSize, kSize);
    NLumetraFilter filter;
    TLumetraFilterData* d = filter.GetFilterDataAddr();
    d->panel = &panel;
    d->renderKind = 2;
    d->panelKind = 1;
    d->dither = 1;
    d->blendOnDestination = 1;
    d->textureImage = &texture;
    d->textureMode = 3;
    d->textureScale = 1;
    d->modelScale = 1;
    d->repeatOn = 1;
    d->repeat.rapportRect[2] = kTexture;
    d->repeat.rapportRect[3] = kTexture;
    d->textureAlpha = -1;
    d->destinationChannels = 3;
    d->shadowsChannel = -2;
    for (int i = 0; i < 256; ++i)
        d->toneTable[i] = 255;
    qelTypes::VRect a{0, 0, kSize, kSize}, b = a;
    for (auto _ : state) {
        filter.Filter(&dst, &dst, &a, &b);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_VipsAffine(benchmark::State& state)
{
    static const bool started = [] {
        vips_init("simulation_filter_bench");
        vips_cache_set_max(0);
        return true;
    }();
    (void)started;
    VipsImage* in = vips_image_new_from_memory(TexturePixels().data(), TexturePixels().size(), kTexture,
                                               kTexture, 3, VIPS_FORMAT_UCHAR);
    const double scale = double(kSize) / kTexture;
    qelbench::SinkEachIteration(state, [&]() -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_affine(in, &out, scale, 0.0, 0.0, scale, nullptr) == 0 ? out : nullptr;
    });
    g_object_unref(in);
    Report(state);
}

} // namespace

BENCHMARK(BM_SimulationFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsAffine)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
