#pragma once

// Plain records shared by the foundation, the colour model and the image code.

#include <array>
#include <cstddef>
#include <cstdint>

#ifdef __APPLE__
#include <MacTypes.h> // the platform's Point and Rect
#else
// Shared with the plug-in interface's records (whichever header comes first defines them).
#ifndef QEL_HAVE_POINT_RECT
#define QEL_HAVE_POINT_RECT
// The platform's 16-bit point record, vertical coordinate first.
struct Point {
    int16_t v;
    int16_t h;
};

// The platform's 16-bit rectangle record.
struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
#endif

// The platform's colour record: three 16-bit components.
struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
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

// Integer rectangle of the image code: rows top to bottom - 1 and columns
// left to right - 1.
struct VRect {
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
};

// Point of two 32-bit floats, vertical first, then horizontal: the points of
// the float deformation grids and of the fabric simulation model.
struct FPoint {
    float v;
    float h;
};

// Rectangle of doubles in points (the layouts' geometry), in the order of
// VRect: top, left, bottom, right.
struct DRect {
    double top;
    double left;
    double bottom;
    double right;
};

// Planes of a pixel block.
static constexpr int kMaxPlanes = 56;

// The identity plane map: logical plane p is physical plane p. Blocks whose
// planes lie in natural order copy it into their planeMap.
inline constexpr std::array<int16_t, kMaxPlanes> kNormalPlaneMap = [] {
    std::array<int16_t, kMaxPlanes> map{};
    for (int p = 0; p < kMaxPlanes; ++p)
        map[p] = static_cast<int16_t>(p);
    return map;
}();

// A block of pixels in memory with any plane arrangement. The sample of
// logical plane p (loPlane <= p <= hiPlane) of the pixel at row y, column x
// of the area's coordinates starts at
// data + y * rowBytes + x * colBytes + (planeMap[p] - loPlane) * planeBytes.
// Version 2 blocks are 8 bits a sample whatever depth holds; version 3 reads
// depth (8 or 16).
struct TImageRect {
    int64_t version;
    VRect bounds;
    int16_t loPlane;
    int16_t hiPlane; // inclusive
    int64_t colBytes;
    int64_t rowBytes;
    int64_t planeBytes;
    int16_t planeMap[kMaxPlanes];
    void* data;
    // Optional mask record: its second pointer-sized member addresses one
    // mask byte a pixel, at the pixel's row and column offset from there.
    void* masks;
    int16_t depth;

    // Bits a sample as the version says.
    int Depth() const { return version >= 3 ? depth : 8; }
};

// The channel map of a document (176 bytes, the image metadata
// "photoshop-channel-map"): its mode and one 64-bit mask a channel group,
// one bit a channel. Channels are numbered composite first, extra last.
struct TChannelMap {
    int16_t mode; // 1 gray, 3 RGB, 4 CMYK, 7 multichannel, 9 Lab as written
    uint8_t reserved0[6];
    uint64_t composite;
    uint64_t transparency;
    uint64_t groups[3];
    uint64_t extra; // spot and alpha channels
    uint64_t further;
    uint8_t reserved[112];

    // The composite channels of a mode: modes 1 to 11 give 1, 1, 3, 4, 3, 3,
    // 0, 0, 3, 1, 3; any other mode 0.
    static int CompositeChannels(int16_t mode)
    {
        static constexpr int kCounts[] = {1, 1, 3, 4, 3, 3, 0, 0, 3, 1, 3};
        return mode >= 1 && mode <= 11 ? kCounts[mode - 1] : 0;
    }
};

static_assert(sizeof(VRect) == 16, "the rectangle crosses library boundaries");
static_assert(sizeof(DRect) == 32, "the rectangle crosses library boundaries");
static_assert(sizeof(TChannelMap) == 176 && offsetof(TChannelMap, composite) == 8 &&
                  offsetof(TChannelMap, extra) == 48 && offsetof(TChannelMap, reserved) == 64,
              "the channel map is stored as a block");

} // namespace qelTypes
