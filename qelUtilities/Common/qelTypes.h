#pragma once

// Plain records shared by the foundation, the colour model and the image code.

#include <cstddef>
#include <cstdint>

#ifdef __APPLE__
#include <MacTypes.h> // the platform's Point
#else
// The platform's 16-bit point record, vertical coordinate first.
struct Point {
    int16_t v;
    int16_t h;
};
#endif

namespace qelTypes {

// Integer point of the image code: two signed 32-bit coordinates, vertical
// first, then horizontal (the same order as the platform's Point).
struct VPoint {
    int32_t v;
    int32_t h;
};

// Gradient table of 256 steps: a record that crosses library boundaries, so
// its layout is fixed. Each step holds four components of type T (8-bit,
// 16-bit or float); a gradient with fewer components leaves the others as
// they are. `stops` is 255 at a step that holds a colour stop and 0 at every
// other; the reserved tail is never written. The three forms are told apart
// by their sizes, 1504, 2528 and 4576 bytes.
template <typename T> struct TGradientType {
    static constexpr size_t kSteps = 256;
    static constexpr size_t kComponents = 4;

    T colors[kSteps][kComponents];
    uint8_t stops[kSteps];
    uint8_t reserved[224];
};

using TGradientType8 = TGradientType<uint8_t>;
using TGradientType16 = TGradientType<uint16_t>;
using TGradientType32 = TGradientType<float>;

static_assert(sizeof(TGradientType8) == 1504 && offsetof(TGradientType8, stops) == 1024);
static_assert(sizeof(TGradientType16) == 2528 && offsetof(TGradientType16, stops) == 2048);
static_assert(sizeof(TGradientType32) == 4576 && offsetof(TGradientType32, stops) == 4096);

} // namespace qelTypes
