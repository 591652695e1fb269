#pragma once

// The pixel kernels of the special colour composition and the plan they run
// from. CColorSpecialIC validates its record once per call and turns each
// entry that can lay anything into a stroke: the entry's reference plane, its
// kernel (replacing or adding ink, from a reference plane or solid) and the
// output inks its recipe touches with their levels. A row is then the source
// pixels copied, followed by each stroke's kernel over the whole row in entry
// order; every pixel sees the entries in the same order as one pixel at a
// time would, so the bytes are the same.
//
// Amounts are 8-bit: 0 solid ink, 255 none, in the blocks as in the levels'
// complement (level 255: the full ink). A product of two amounts rounds as
// (a * b + 255) >> 8.

#include <cstdint>

namespace qelspecial {

constexpr int kMaxInks = 32;

// One row's memory: `data` is the first pixel, `column` the step to the next
// pixel, `plane` the step to the next plane of a pixel.
struct TRowRef {
    uint8_t* data;
    int64_t column;
    int64_t plane;
};

struct TStroke;
using TStrokeKernel = void (*)(const TStroke& stroke, const TRowRef& dst, const uint8_t* ref,
                               int64_t refColumn, int columns);

struct TStroke {
    TStrokeKernel kernel;
    // Byte offset of the entry's plane inside a reference pixel; unused by
    // the solid kernels.
    int64_t refOffset;
    int count;                   // inks touched, 1 to kMaxInks
    int64_t inkOffset[kMaxInks]; // byte offset of the ink inside a destination pixel
    uint8_t level[kMaxInks];     // its level, never 0
};

enum class EStrokeKind { kReplace, kAdd };

// The kernel for a kind of entry, chosen once when the plan is made.
TStrokeKernel StrokeKernel(EStrokeKind kind, bool solidSpot);

// Copies `inks` planes of each pixel from src (pixels `inks` plane steps
// apart) into dst.
void CopyRow(const uint8_t* src, int64_t srcPlane, const TRowRef& dst, int inks, int columns);

} // namespace qelspecial
