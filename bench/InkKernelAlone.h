// The ink limit's pixel kernel on its own, on one thread with no libvips
// around it: the image limited tile by tile in the order and shape libvips'
// sink asks for at the operation's demand hint (strips of 128 lines, tiles
// of 128 x 128 from left to right, into a strip buffer as wide as the image),
// so that the time is the kernel's arithmetic and the tiles' memory pattern
// and nothing of the pipeline's. With hot set, every strip is the image's
// first again, which the processor's cache then holds: the arithmetic alone.
// Prints the rate and the peak memory as the sink benchmarks do.
#pragma once

#include "QelInkLimitKernel.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace qelbench {

inline void InkKernelAlone(benchmark::State& state, const uint8_t* pixels, int side, int bands, int percent,
                           int excluded, bool hot)
{
    constexpr int kTile = 128;
    const qelink::InkLimitRecord record{percent * 255 / 100, excluded, 255};
    const qelink::InkLimitKernel kernel = qelink::ChooseInkLimitKernel(false, bands);
    const size_t stride = size_t(side) * size_t(bands);
    ResetPeak();
    std::vector<uint8_t> strip(stride * kTile);
    for (auto _ : state) {
        for (int top = 0; top < side; top += kTile) {
            const int lines = side - top < kTile ? side - top : kTile;
            const uint8_t* rows = pixels + (hot ? 0 : size_t(top) * stride);
            for (int left = 0; left < side; left += kTile) {
                const int width = side - left < kTile ? side - left : kTile;
                const size_t at = size_t(left) * size_t(bands);
                kernel(record, rows + at, stride, strip.data() + at, stride, width, lines, bands);
            }
            benchmark::DoNotOptimize(strip.data());
            benchmark::ClobberMemory();
        }
    }
    ReportPeakAndRate(state, double(side) * side);
}

} // namespace qelbench
