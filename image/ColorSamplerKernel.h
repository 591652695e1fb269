#pragma once

// The pieces every per-pixel routine of the colour sampler shares: the
// rounded 8-bit products, the chroma rules of Lab mixes, the colour
// gradient's blend, the reciprocal division, and the per-call frame (the
// destination's addressing and the list of used slots with their ink
// tables) that a routine builds once before painting.
//
// Slots: a slot whose channel is -1 or whose method is "Disable" is not
// listed, nor one whose plane the source block does not hold (it is never
// read). A slot without a plane (-2) takes a constant value instead of a
// source byte.

#include "CColorSamplerIF.h"
#include "CImageRapp.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

namespace qelsampler {

using qelTypes::TImageRect;
using qelTypes::VRect;

// (a x b + 255) >> 8: the product of two 8-bit values scaled by 255.
inline int rmul(int a, int b)
{
    return (a * b + 255) >> 8;
}

inline int fade(int x, int f)
{
    return 255 - rmul(255 - x, f);
}

// x / 256 rounded toward minus infinity (arithmetic shift).
inline int floor256(int x)
{
    return x >> 8;
}

// The room left around a chroma offset.
inline int room(int o)
{
    return 256 - 2 * std::abs(o);
}

inline int sc(int x, int f)
{
    return floor256(x * f + 255);
}

// A chroma component laid over another: the new offset fills the room the
// old one leaves, so the result stays inside 0..255.
inline int chroma(int c, int n)
{
    return c + floor256(room(c - 128) * (n - 128));
}

inline int chromaScaled(int c, int f, int n, int g)
{
    const int o = sc(c - 128, f);
    return o + 128 + floor256(room(o) * sc(n - 128, g));
}

// The rounded luminance of an RGB colour.
inline int lum(int r, int g, int b)
{
    return int(0.299 * r + 0.587 * g + 0.114 * b + 0.5);
}

// between(c1, c2, t) = c2 - round((c2 - c1) x t / 255), the colour gradient's
// blend: the rounded part depends on the difference and the position only
// and is odd in the difference, so it is taken once from the gradient itself
// for differences 0 to 255 and every position.
struct TBetween {
    uint8_t part[256][256];
    TBetween();
};

const TBetween& betweenTable();

inline int between(const TBetween& table, int c1, int c2, int t)
{
    const int d = c2 - c1;
    return d >= 0 ? c2 - table.part[d][t] : c2 + table.part[-d][t];
}

// s / d through the reciprocal table; totals past its end are divided
// truly, so the table is never read past its last entry.
inline int divide(int64_t s, int d)
{
    if (d < CDivision10bits::kSize)
        return int((s * CDivision10bits::sMult[d] + 1023) >> CDivision10bits::kShift);
    return int(s / d);
}

// A Lab mix of weight T completed with paper over its uncovered weight U.
inline void withPaper(int (&C)[3], int T, int U)
{
    if (U <= 0)
        return;
    C[0] = divide(int64_t(255) * U + int64_t(C[0]) * T, U + T);
    for (int k = 1; k < 3; ++k)
        C[k] = divide(int64_t(C[k]) * T + int64_t(128) * U, U + T);
}

// A Lab colour laid on the ground's entry e.
inline void onGround(int (&C)[3], const uint8_t* e)
{
    C[0] = rmul(C[0], e[0]);
    for (int k = 1; k < 3; ++k)
        C[k] = chroma(e[k], C[k]);
}

struct TSlot {
    int index;
    int method;
    bool hasPlane;
    // Without a plane and a method outside Add to Corrosion: the routines
    // that keep no texture take the value (or ink) of the slot before.
    bool reuse;
    uint8_t constant;     // value of a slot without a plane
    int64_t planeOffset;  // from the source rectangle's row start
    const uint8_t* table; // colour table of the routine's space
    const uint8_t* curve; // the global curve, else the slot's, else null
    std::unique_ptr<CImageRapp> reader;
    int transparency;
    int textureValue;
    long originH, originV, repeatMode;
    uint8_t ink[256]; // curve, transparency and support density in one look-up

    // The slot's value before any curve at a pixel of the source.
    int raw(const uint8_t* pixel) const { return hasPlane ? pixel[planeOffset] : constant; }
    int curved(int v) const { return curve ? curve[v] : v; }
};

// Everything a kernel reads, prepared once per call.
struct TFrame {
    const TColorSamplerData* d = nullptr;
    std::vector<TSlot> slots;
    const uint8_t* srcOrigin = nullptr;
    int64_t srcCol = 0, srcRow = 0;
    uint8_t* dstOrigin = nullptr;
    int64_t dstCol = 0, dstRow = 0, dstPlane = 0;
    int64_t width = 0, height = 0;
    long imageLeft = 0, imageTop = 0;
};

// Checks the call and builds the frame; a non-zero answer means nothing is
// to be written (0 for an empty rectangle).
int16_t prepare(const TColorSamplerData& d, TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect,
                bool rgbTables, TFrame& frame);

// Calls paint(pixel, out) for every pixel of the frame in row order; pixel
// addresses the source pixel (null without a source), out the first output
// plane of the destination pixel.
template <class Paint> void forEachPixel(const TFrame& f, Paint&& paint)
{
    for (int64_t y = 0; y < f.height; ++y) {
        const uint8_t* srow = f.srcOrigin ? f.srcOrigin + y * f.srcRow : nullptr;
        uint8_t* out = f.dstOrigin + y * f.dstRow;
        for (int64_t x = 0; x < f.width; ++x, out += f.dstCol)
            paint(srow ? srow + x * f.srcCol : nullptr, out);
    }
}

// The ground of the production routines: the last slot without a plane,
// whose colour moves one entry along its table toward paper for every 8
// units of ink laid.
struct TGround {
    const TSlot* slot = nullptr;
    int ink = 0;

    void set(const TSlot& s)
    {
        slot = &s;
        ink = s.ink[0];
    }
    // The entry shown under `laid` units of ink; null without a ground.
    const uint8_t* entry(int laid) const
    {
        return slot ? slot->table + 4 * (255 - std::clamp(ink - (laid >> 3), 0, 255)) : nullptr;
    }
};

// The ink a slot lays over `laid` under the ink limit, never negative.
inline int limitInk(int ink, int laid, int maxInk)
{
    return std::max(0, std::min(ink, maxInk - laid - ink));
}

// Builds the call's frame and paints it: 0, or the frame's refusal with
// nothing written.
template <class Paint>
int16_t paintCall(const TColorSamplerData& d, TImageRect* src, TImageRect* dst, VRect* srcRect,
                  VRect* dstRect, Paint&& paint)
{
    TFrame frame;
    if (const int16_t refused = prepare(d, src, dst, srcRect, dstRect, false, frame))
        return refused;
    paint(frame);
    return 0;
}

// Calls paint with std::true_type when the back or fore predominance is set,
// else with std::false_type, so a kernel picks its form once per call.
template <class Paint> void byPredominance(const TFrame& f, Paint&& paint)
{
    if (f.d->backPredominance != 255 || f.d->forePredominance != 255)
        paint(std::true_type{});
    else
        paint(std::false_type{});
}

} // namespace qelsampler
