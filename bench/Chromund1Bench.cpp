// The first-generation engine separates a 2048 x 2048 RGB 16-bit image into
// the four process inks of its built-in CMYK configuration on one thread; a
// plain copy of the same source bytes is the floor. Two images: smooth
// gradients (runs of equal pixels cost one computation) and noise (every
// pixel runs the whole pipeline).
//
// Smallest case: --benchmark_filter=.
#include "../colour/ChromundEngines.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 2048;

std::vector<uint16_t> Smooth()
{
    std::vector<uint16_t> image(size_t(kSide) * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint16_t* p = &image[(size_t(y) * kSide + x) * 3];
            p[0] = uint16_t((x >> 3) * 257), p[1] = uint16_t((y >> 3) * 257), p[2] = uint16_t(((x + y) >> 4) * 257);
        }
    return image;
}

std::vector<uint16_t> Noise()
{
    std::vector<uint16_t> image(size_t(kSide) * kSide * 3);
    std::mt19937 random(7);
    for (uint16_t& v : image)
        v = uint16_t(random());
    return image;
}

void Separate(benchmark::State& state, const std::vector<uint16_t>& image)
{
    void* manager = qel_InitChromund();
    qel_SetFlags(manager, 0);
    qel_SetPreferences(manager, "HUE_PARAM_CMYK", nullptr);
    if (qel_GetChannels(manager) != 4) {
        state.SkipWithError("no engine");
        qel_EndChromund(manager);
        return;
    }
    std::vector<uint16_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qel_RGB2Multichannel(manager, image.data(), out.data(), uint32_t(kSide) * kSide));
        benchmark::ClobberMemory();
    }
    qel_EndChromund(manager);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void Copy(benchmark::State& state, const std::vector<uint16_t>& image)
{
    std::vector<uint16_t> out(image.size());
    for (auto _ : state) {
        std::memcpy(out.data(), image.data(), image.size() * 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

const std::vector<uint16_t> kSmooth = Smooth();
const std::vector<uint16_t> kNoise = Noise();

void BM_Chromund1Smooth(benchmark::State& state)
{
    Separate(state, kSmooth);
}
void BM_Chromund1Noise(benchmark::State& state)
{
    Separate(state, kNoise);
}
void BM_MemcpySource(benchmark::State& state)
{
    Copy(state, kNoise);
}

} // namespace

BENCHMARK(BM_Chromund1Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chromund1Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySource)->Unit(benchmark::kMillisecond);
