// The trapping filter (CTrappingPreciseIF) over a 12-channel 8-bit
// 8192 x 8192 document: channel 0 spread into channel 1 with a hard square
// of radius 5 at tolerance 0, over the document less its 5-pixel margin.
// Beside it, in the same run, the same trapping by a brute-force window scan
// (every candidate pixel's 11 x 11 window scanned directly) and a plain pass
// that reads the target channel and writes it, the peer a copy of the same
// bytes. The ratios of the filter's time to each peer are what to compare.
// Rate in megapixels a second, with the process's resident high-water mark
// (peak_rss_MB).
//
// Smallest case: --benchmark_filter=.
#include "CNewDataController.h"
#include "CTrappingPreciseIF.h"
#include "SquareImageReport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr int kBands = 12;
constexpr int kRadius = 5;
constexpr int kInner = kSide - 2 * kRadius;

// Interleaved pixels: channel 0 solid in blocks of 64, channel 1 solid where
// channel 0 is not, the other channels varied.
const std::vector<uint8_t>& Document()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(size_t(kSide) * kSide * kBands);
        for (size_t y = 0; y < size_t(kSide); ++y)
            for (size_t x = 0; x < size_t(kSide); ++x) {
                uint8_t* px = &p[(y * kSide + x) * kBands];
                const bool target = ((x / 64) + (y / 64)) % 2 == 0;
                px[0] = target ? 0 : 255;
                px[1] = target ? 255 : 0;
                for (int b = 2; b < kBands; ++b)
                    px[b] = uint8_t(((y * kSide + x) * 2654435761u) >> (8 + b));
            }
        return p;
    }();
    return pixels;
}

qelTypes::TImageRect Source()
{
    qelTypes::TImageRect src{};
    src.version = 3;
    src.bounds = qelTypes::VRect{0, 0, kSide, kSide};
    src.hiPlane = kBands - 1;
    src.colBytes = kBands;
    src.rowBytes = int64_t(kSide) * kBands;
    src.planeBytes = 1;
    src.data = const_cast<uint8_t*>(Document().data());
    src.depth = 8;
    return src;
}

qelTypes::TImageRect Destination(std::vector<uint8_t>& out)
{
    qelTypes::TImageRect dst{};
    dst.version = 3;
    dst.bounds = qelTypes::VRect{0, 0, kInner, kInner};
    dst.colBytes = 1;
    dst.rowBytes = kInner;
    dst.planeBytes = 1;
    dst.data = out.data();
    dst.depth = 8;
    return dst;
}

void Report(benchmark::State& state)
{
    qelbench::ReportSquareImage(state, kSide);
}

void BM_TrappingFilter(benchmark::State& state)
{
    std::vector<uint8_t> out(size_t(kInner) * kInner);
    qelTypes::TImageRect src = Source(), dst = Destination(out);
    constexpr int side = 2 * kRadius + 1;
    std::vector<uint32_t> cells(size_t(side) * side, 0);
    TTrappingFilterData data{};
    data.margin = kRadius;
    data.targetChannel = 0;
    data.tolerance = 0;
    data.elementCount = 1;
    data.threshold[0] = 0;
    data.elementChannel[0] = 1;
    data.method[0] = trapping::kMethodMinimum;
    qelTypes::TImageRect& shape = data.shape[0];
    shape.version = 2;
    shape.bounds = qelTypes::VRect{0, 0, side, side};
    shape.hiPlane = 3;
    shape.colBytes = 4;
    shape.planeBytes = 1;
    shape.rowBytes = 4 * side;
    shape.data = cells.data();
    CNewDataController memory;
    CTrappingPreciseIF filter(&memory);
    filter.SetFilterData(reinterpret_cast<char*>(&data));
    qelTypes::VRect srcRect{0, 0, kSide, kSide}, dstRect{0, 0, kInner, kInner};
    qelbench::ResetPeak();
    for (auto _ : state) {
        if (filter.Filter(&src, &dst, &srcRect, &dstRect) != 0) {
            state.SkipWithError("the trapping failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}

void BM_BruteForceWindowScan(benchmark::State& state)
{
    std::vector<uint8_t> out(size_t(kInner) * kInner);
    const uint8_t* doc = Document().data();
    const int64_t row = int64_t(kSide) * kBands;
    qelbench::ResetPeak();
    for (auto _ : state) {
        for (int y = 0; y < kInner; ++y)
            for (int x = 0; x < kInner; ++x) {
                const uint8_t* centre = doc + int64_t(y + kRadius) * row + int64_t(x + kRadius) * kBands;
                uint8_t v = centre[0];
                if (v == 255 && centre[1] == 0) {
                    for (int dy = -kRadius; dy <= kRadius && v != 0; ++dy)
                        for (int dx = -kRadius; dx <= kRadius; ++dx)
                            if (centre[dy * row + dx * kBands] == 0) {
                                v = 0;
                                break;
                            }
                }
                out[size_t(y) * kInner + size_t(x)] = v;
            }
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}

void BM_ReadAndWritePass(benchmark::State& state)
{
    std::vector<uint8_t> out(size_t(kInner) * kInner);
    const uint8_t* doc = Document().data();
    const int64_t row = int64_t(kSide) * kBands;
    qelbench::ResetPeak();
    for (auto _ : state) {
        for (int y = 0; y < kInner; ++y) {
            const uint8_t* s = doc + int64_t(y + kRadius) * row + int64_t(kRadius) * kBands;
            uint8_t* d = out.data() + size_t(y) * kInner;
            for (int x = 0; x < kInner; ++x, s += kBands)
                d[x] = s[0];
        }
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}

} // namespace

BENCHMARK(BM_TrappingFilter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_BruteForceWindowScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ReadAndWritePass)->Unit(benchmark::kMillisecond)->UseRealTime();
