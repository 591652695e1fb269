// The pixel kernels of the ink limit: a line of pixels in, the same line
// limited out. The record holds what a call's setup worked out once (limit and
// M in sample units, the excluded band or -1); the kernel is chosen once per
// call for the sample format, the number of bands and the processor, and
// every kernel computes the same samples as the plain loop: the scale factor
// in double precision, each ink times it truncated toward zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qelink {

struct InkLimitRecord {
    int limit;    // in sample units: percent x M / 100
    int excluded; // a band of the image, or -1
    int full;     // M: 255 or 65535
};

// Limits height lines of width pixels of bands samples each, from in to out
// (lines inStride and outStride bytes apart; in and out are the same lines
// or do not overlap); samples are bytes or 16-bit words as the kernel was
// chosen.
using InkLimitKernel = void (*)(const InkLimitRecord& record, const uint8_t* in, size_t inStride, uint8_t* out,
                                size_t outStride, int width, int height, int bands);

// The kernel for 8-bit or 16-bit samples and a number of bands.
InkLimitKernel ChooseInkLimitKernel(bool sixteenBits, int bands);

// The plain loops, one pixel at a time: what every kernel is compared with.
InkLimitKernel PlainInkLimitKernel(bool sixteenBits);

// The widths of loop ChooseInkLimitKernel may take, narrowest first.
enum class InkLimitWidth { Plain, Avx2, Avx512 };

// Lets ChooseInkLimitKernel take loops no wider than widest (for tests,
// which compare each width with the plain loop); answers whether this
// processor has the loops of that width.
bool CapInkLimitWidth(InkLimitWidth widest);

// Whether ChooseInkLimitKernel may take the loops that need more than the
// baseline processor (for tests, which compare them with the plain ones);
// answers whether this processor has any.
bool AllowWideInkLimit(bool allow);

} // namespace qelink
