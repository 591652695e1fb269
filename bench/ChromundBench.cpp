// The second-generation engine separates a 4096 x 4096 RGB 8-bit image
// through a CMYK workflow (core hue wheel, black generation, ink limit) on
// one thread; a plain copy of the same source bytes is the floor. Two
// images: smooth gradients (colours repeat, the cache answers most pixels)
// and noise (almost every pixel misses its slot and runs the chain).
//
// Smallest case: --benchmark_filter=.
#include "../colour/ChromundEngines.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 4096;

const char* const kWorkflow =
    "<ChromundWorkflow xmlVersion=\"2.8\" srcColorspace=\"RGB\" dstColorspace=\"C,M,Y,K\" srcBpc=\"8\" "
    "dstBpc=\"8\">"
    "<chromundCore srcColorspace=\"RGB\" dstColorspace=\"C,M,Y,K\"/>"
    "<chromundBlack method=\"blackAddition\" dstColorspace=\"C,M,Y,K\"/>"
    "<chromundInkLimit dstColorspace=\"C,M,Y,K\" srcColorspace=\"RGB\" inkLimit=\"300\" method=\"smooth\"/>"
    "</ChromundWorkflow>";

std::vector<uint8_t> Smooth()
{
    std::vector<uint8_t> image(size_t(kSide) * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &image[(size_t(y) * kSide + x) * 3];
            p[0] = uint8_t(x >> 4), p[1] = uint8_t(y >> 4), p[2] = uint8_t((x + y) >> 5);
        }
    return image;
}

std::vector<uint8_t> Noise()
{
    std::vector<uint8_t> image(size_t(kSide) * kSide * 3);
    std::mt19937 random(7);
    for (uint8_t& v : image)
        v = uint8_t(random());
    return image;
}

void Separate(benchmark::State& state, const std::vector<uint8_t>& image)
{
    void* transform = chrCreateTransform(kWorkflow, nullptr);
    if (!transform) {
        state.SkipWithError("no transform");
        return;
    }
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(chrConvertColors(transform, image.data(), out.data(), kSide, kSide, 0, 0));
        benchmark::ClobberMemory();
    }
    chrCloseTransform(&transform);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.counters["Mpx/s"] =
        benchmark::Counter(double(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

void BM_SeparateSmooth(benchmark::State& state)
{
    static const std::vector<uint8_t> image = Smooth();
    Separate(state, image);
}
BENCHMARK(BM_SeparateSmooth)->Unit(benchmark::kMillisecond);

void BM_SeparateNoise(benchmark::State& state)
{
    static const std::vector<uint8_t> image = Noise();
    Separate(state, image);
}
BENCHMARK(BM_SeparateNoise)->Unit(benchmark::kMillisecond);

// The floor: a copy of the same source bytes.
void BM_CopySource(benchmark::State& state)
{
    static const std::vector<uint8_t> image = Smooth();
    std::vector<uint8_t> out(image.size());
    for (auto _ : state) {
        std::memcpy(out.data(), image.data(), image.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.counters["Mpx/s"] =
        benchmark::Counter(double(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopySource)->Unit(benchmark::kMillisecond);

} // namespace
