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

// The ink-colour table that the plug-ins pass around, store and copy as one
// block of 2372 bytes: at most 32 inks with their identifiers, names, display
// colours and engine positions.
struct TRipInkColors {
    static constexpr int kMaxInks = 32;
    static constexpr int kShortNameSize = 4; // three characters and a zero
    static constexpr int kLongNameSize = 64; // 63 characters and a zero
    static constexpr uint8_t kNoPosition = 255;
    // Colour spaces of the table.
    static constexpr uint16_t kSpaceRGB = 0;
    static constexpr uint16_t kSpaceCMYK = 2;
    static constexpr uint16_t kSpaceLAB = 3;
    static constexpr uint16_t kSpaceUndecided = 0xFFFF;

    int16_t count;
    // 0 RGB, 2 CMYK, 3 LAB, 0xFFFF not yet decided; any other value: the
    // table carries no colours.
    uint16_t colorSpace;
    uint8_t ids[kMaxInks];
    char shortNames[kMaxInks][kShortNameSize];
    char longNames[kMaxInks][kLongNameSize];
    // R, G, B and an unused byte; C, M, Y, K; or L, a, b in the 8-bit Lab
    // encoding.
    uint8_t colors[kMaxInks][4];
    // Position among the separation engine's output channels; 255 none.
    uint8_t positions[kMaxInks];
};

// The ink-levels table that the plug-ins pass around, store and copy as one
// block of 66 bytes: at most 32 inks by identifier with their levels 0..255.
struct TRipInkLevels {
    static constexpr int kMaxLevels = 32;

    int16_t count;
    uint8_t ids[kMaxLevels];
    uint8_t levels[kMaxLevels];
};

static_assert(sizeof(TRipInkColors) == 2372 && offsetof(TRipInkColors, ids) == 4 &&
                  offsetof(TRipInkColors, shortNames) == 36 && offsetof(TRipInkColors, longNames) == 164 &&
                  offsetof(TRipInkColors, colors) == 2212 && offsetof(TRipInkColors, positions) == 2340,
              "the ink-colour table is stored as a block");
static_assert(sizeof(TRipInkLevels) == 66 && offsetof(TRipInkLevels, ids) == 2 &&
                  offsetof(TRipInkLevels, levels) == 34,
              "the ink-levels table is stored as a block");

} // namespace qelTypes
