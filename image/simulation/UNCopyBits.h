#pragma once

// UNCopyBits: moves 8-bit pixels between two blocks (TImageRect): plain
// copies, copies that resample a source rectangle into a destination
// rectangle of another size by area averaging, fills with one pixel or a
// repeated pattern, inverting copies and multiplication; and, at its centre,
// the area-averaged colour of a fractional source rectangle
// (CalculateDitherColor), which the simulation's texture renderers call once
// per output pixel.
//
// Rectangles are in each block's own pixel coordinates (bottom and right
// exclusive). Layout rule: blocks with equal planeBytes are taken as
// interleaved (a pixel holds its planes as consecutive bytes; whole-block
// row copies, resampling, Fill and Multyply take the plane count as the
// pixel size), blocks with different planeBytes as planar (planes
// planeBytes apart, pixels colBytes apart). Plane maps match when both
// blocks hold as many planes and their maps agree entry by entry, or, for
// different counts, when the destination's map is a run inside the source's.
//
// Results: 0 done (an empty rectangle too), 30005 the plane ranges hold
// different numbers of planes (or name planes that a block does not hold),
// -1 a combination of layouts not supported;
// nothing is written unless the result is 0. Components are 8-bit whatever
// `depth` says. Nothing allocates and nothing keeps state; callers keep
// rectangles and sampled areas inside their blocks.
//
// The sampled area of CalculateDitherColor is (x0, y0) to (x1, y1) in
// source pixels, fractional values allowed: areas of more than ten pixels in
// either direction are subsampled on a grid of about ten samples a
// direction (the weight is the sample count); smaller ones are weighted
// exactly by covered area (the weight is the area). Each component is the
// weighted mean rounded half up. An empty area has weight 0 and writes
// nothing.

#include "qelTypes.h"

#include <cstdint>

class UNCopyBits {
public:
    using TImageRect = qelTypes::TImageRect;
    using VRect = qelTypes::VRect;

    static constexpr int32_t kPlaneRangeMismatch = 30005;
    static constexpr int kMaxComponents = 56;

    UNCopyBits() = delete;

    static int32_t Copy(const TImageRect& src, const TImageRect& dst, const VRect& srcRect,
                        const VRect& dstRect);
    static int32_t Copy(const TImageRect& src, const TImageRect& dst, const VRect& srcRect,
                        const VRect& dstRect, int16_t srcFrom, int16_t srcTo, int16_t dstFrom, int16_t dstTo);
    static int32_t Fill(const TImageRect& src, const TImageRect& dst, const VRect& srcRect,
                        const VRect& dstRect);
    static int32_t Invert(const TImageRect& src, const TImageRect& dst, const VRect& srcRect,
                          const VRect& dstRect, int16_t srcFrom, int16_t srcTo, int16_t dstFrom,
                          int16_t dstTo);
    // Each destination byte d becomes d x s / 255 (integer division).
    static int32_t Multyply(const TImageRect& src, const TImageRect& dst, const VRect& srcRect,
                            const VRect& dstRect);

    // The overlap of two rectangles of one global space in each one's own
    // coordinates; true when both are non-empty.
    static bool GlobalToLocalCopyVRect(const VRect& srcBounds, const VRect& dstBounds, VRect* srcLocal,
                                       VRect* dstLocal);
    // The same with the first rectangle scaled by `scale` (the second when
    // the scale is below 1), the scaled side's local rectangle brought back.
    static bool GlobalToLocalCopyVRect(const VRect& srcBounds, const VRect& dstBounds, VRect* srcLocal,
                                       VRect* dstLocal, double scale);

    // Interleaved source: pixel (x, y) at y x rowBytes + x x pixelStep,
    // components consecutive.
    static double CalculateDitherColor(double x0, double y0, double x1, double y1, const unsigned char* src,
                                       int64_t rowBytes, int64_t pixelStep, unsigned char* dst,
                                       int64_t count);
    // Planar source: component c of pixel (x, y) at x x colBytes + y x
    // rowBytes + c x planeBytes.
    static double CalculateDitherColor(double x0, double y0, double x1, double y1, const unsigned char* src,
                                       int64_t rowBytes, int64_t unused, int64_t colBytes, int64_t planeBytes,
                                       unsigned char* dst, int64_t count);
    // Indexed source of one byte a pixel: index i counts table1[i],
    // table2[i] and table3[i] into destination bytes 0, 1 and 2.
    static double CalculateDitherColorLUT(double x0, double y0, double x1, double y1,
                                          const unsigned char* src, int64_t rowBytes, int64_t colBytes,
                                          unsigned char* dst, const unsigned char* table1,
                                          const unsigned char* table2, const unsigned char* table3);
};
