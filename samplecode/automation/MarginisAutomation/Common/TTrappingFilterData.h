#pragma once

// TTrappingFilterData: the parameter record of the trapping filters, one
// target channel's worth, copied whole into the filter. Channel numbers are
// byte indices within an interleaved source pixel; samples are 8-bit, 255
// paper and 0 solid ink; the tolerance T is 0 to 255.
//
// Pattern cells (the shape descriptors' data) are 32-bit little-endian words,
// one an offset of the element's square window: bits 24 to 31 the shape's
// grey (0 full strength, 255 none), the upper three bytes all 255 outside the
// shape, bits 0 to 7 the path search's visited mark (rewritten by the filter
// for every pixel).

#include "qelTypes.h"

#include <cstdint>

namespace trapping {

// Elements a target channel can have, and the stacks' capacity (202 x 202
// cells: windows up to 201 pixels a side, a radius of 50 zoomed by 2).
constexpr int kMaxElements = 57;
constexpr int kStackCells = 40804;

// Methods of combining the ink found by an element.
enum TMethod : int32_t { kMethodMinimum = 0, kMethodAverage = 1, kMethodMeanOfBoth = 2 };

// Results of the pixel computation besides 0.
constexpr int16_t kBadColumnStep = 30006;
constexpr int16_t kBadPlaneStep = 30007;

} // namespace trapping

struct TTrappingFilterData {
    int32_t margin;
    int32_t targetChannel;
    int32_t tolerance;
    int32_t elementCount;
    int32_t threshold[trapping::kMaxElements];
    int32_t elementChannel[trapping::kMaxElements];
    qelTypes::TImageRect shape[trapping::kMaxElements];
    int32_t method[trapping::kMaxElements];
};
