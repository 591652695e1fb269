// A six-item coloration applied to a 4096 x 4096 RGB 8-bit image on one
// thread, beside a plain copy of the same bytes: the ratio shows how far the
// composition is from the memory floor. Items: two per source channel, in
// Multiply, Add, Pigment and Corrosion, under the default ink limits.
//
// Cases (the argument): 0 the design's ramps through the kernel without the
// result cache, 1 the same with the cache, 2 the per-pixel path, 3 random
// samples without the cache, 4 random samples with the cache, 5 a design of
// 48 repeating colours with the cache, 6 the same without it. Every case
// prints its peer, a copy of the same bytes timed in the same run
// (copy_ms), the ratio of the two (x_copy) and the process's resident
// high-water mark (peak_MB).
//
// Smallest case: --benchmark_filter=.
#include "NColoration.h"
#include "NColorationFilter.h"
#include "NXML.h"
#include "PeakMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSide = 4096;
constexpr uint32_t kPlanes = 3;

std::string Item(int channel, const char* method, const char* colour)
{
    return "<ColorationItem ChannelNo=\"" + std::to_string(channel) + "\" Method=\"" + method +
           "\"><Gradient Space=\"RGB\" MaxIndex=\"255\">" + colour +
           "@0.00;255,255,255@255.00</Gradient></ColorationItem>";
}

std::unique_ptr<NColoration> SixItems()
{
    const std::string text =
        "<Coloration><ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>" + Item(0, "Multiply", "200,30,40") +
        Item(1, "Multiply", "20,120,200") + Item(2, "Add", "240,200,10") + Item(0, "Pigment", "90,60,30") +
        Item(1, "Corrosion", "10,10,10") + Item(2, "Multiply", "120,200,120") + "</Coloration>";
    NXML xml;
    xml.SetAsString(text);
    return std::make_unique<NColoration>(xml, nullptr, nullptr, 0, nullptr);
}

struct TImage {
    std::vector<uint8_t> bytes;
    qelColor_IMAGERECT rect{};
    TImage() : bytes(static_cast<size_t>(kSide) * kSide * kPlanes)
    {
        rect.version = 2;
        rect.width = rect.height = kSide;
        rect.depth = 8;
        rect.planes = kPlanes;
        rect.planeBytes = 1;
        rect.colBytes = kPlanes;
        rect.rowBytes = kPlanes * kSide;
        rect.space = 0xFFFF;
        rect.data = bytes.data();
    }
};

// Channel samples as a design has them: ramps across the image, each
// channel in its own direction, so that every ink value occurs in runs.
void Fill(TImage& image)
{
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            uint8_t* pixel = image.bytes.data() + (static_cast<size_t>(y) * kSide + x) * kPlanes;
            pixel[0] = static_cast<uint8_t>(x >> 4);
            pixel[1] = static_cast<uint8_t>(y >> 4);
            pixel[2] = static_cast<uint8_t>((x + y) >> 5);
        }
}

// Independent samples: no colour repeats more than chance makes it.
void FillRandom(TImage& image)
{
    uint64_t state = 0x2545F4914F6CDD1Dull;
    for (uint8_t& byte : image.bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<uint8_t>(state >> 24);
    }
}

// A design of 48 colours laid out in motifs of varying width, as separated
// artwork has them.
void FillRepeating(TImage& image)
{
    uint8_t palette[48][3];
    for (int i = 0; i < 48; ++i) {
        palette[i][0] = static_cast<uint8_t>(i * 37);
        palette[i][1] = static_cast<uint8_t>(255 - i * 11);
        palette[i][2] = static_cast<uint8_t>(i * 89 + 7);
    }
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            const uint32_t motif = ((x / 7) * 13 + (y / 5) * 7) % 48;
            std::memcpy(image.bytes.data() + (static_cast<size_t>(y) * kSide + x) * kPlanes, palette[motif],
                        kPlanes);
        }
}

// The peer: the median of seven copies of the same bytes, in milliseconds.
double CopyMilliseconds(const TImage& source, TImage& destination)
{
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(destination.bytes.data(), source.bytes.data(), source.bytes.size());
        benchmark::ClobberMemory();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_ColorationFilterRGB8(benchmark::State& state)
{
    const int64_t which = state.range(0);
    std::unique_ptr<NColoration> coloration = SixItems();
    NColorationFilter filter;
    if (filter.Prepare(coloration.get(), nullptr, 1, 8, 0, 0x7) != 0 || filter.FiltersCount() != 6) {
        state.SkipWithError("the coloration did not prepare");
        return;
    }
    filter.SetResultCache(which == 1 || which == 4 || which == 5);
    if (which == 2)
        filter.SetCompositionPath(NColorationFilter::TCompositionPath::kPerPixel);
    TImage source, destination;
    if (which == 3 || which == 4)
        FillRandom(source);
    else if (which == 5 || which == 6)
        FillRepeating(source);
    else
        Fill(source);
    static const char* const kLabels[] = {
        "ramps, kernel",          "ramps, kernel + cache",      "ramps, per-pixel path", "random, kernel",
        "random, kernel + cache", "48 colours, kernel + cache", "48 colours, kernel"};
    state.SetLabel(kLabels[which]);
    const double copy = CopyMilliseconds(source, destination);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(filter.Filter(&source.rect, &destination.rect));
        benchmark::ClobberMemory();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["Mpx/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
    state.counters["copy_ms"] = copy;
    state.counters["peak_MB"] = qelbench::PeakSinceResetMB();
    state.counters["x_copy"] =
        state.iterations() ? total / static_cast<double>(state.iterations()) / copy : 0;
}
BENCHMARK(BM_ColorationFilterRGB8)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The memory floor: the same image's bytes copied once.
void BM_MemcpyRGB8(benchmark::State& state)
{
    TImage source, destination;
    Fill(source);
    for (auto _ : state) {
        std::memcpy(destination.bytes.data(), source.bytes.data(), source.bytes.size());
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemcpyRGB8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
