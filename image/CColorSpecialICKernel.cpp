#include "CColorSpecialICKernel.h"

#include <cstring>

namespace qelspecial {

namespace {

inline int scaled(int a, int b)
{
    return (a * b + 255) >> 8;
}

// The spot colour replaces the ink.
struct TReplace {
    static uint8_t Lay(uint8_t, int level, int amount) { return uint8_t(255 - scaled(level, amount)); }
};

// The spot colour adds ink: H = min(255, H + ink) in amounts of ink, the
// bytes being their complement.
struct TAdd {
    static uint8_t Lay(uint8_t out, int level, int amount)
    {
        const int ink = scaled(level, amount);
        return uint8_t(out > ink ? out - ink : 0);
    }
};

// Where the reference plane holds no amount of the spot colour nothing is
// laid (adding nothing, or keeping the ink).
template <class TMethod>
void fromPlane(const TStroke& stroke, const TRowRef& dst, const uint8_t* ref, int64_t refColumn, int columns)
{
    const uint8_t* r = ref + stroke.refOffset;
    uint8_t* d = dst.data;
    for (int x = 0; x < columns; ++x, r += refColumn, d += dst.column) {
        const int amount = 255 - *r;
        if (amount == 0)
            continue;
        for (int i = 0; i < stroke.count; ++i) {
            uint8_t& out = d[stroke.inkOffset[i]];
            out = TMethod::Lay(out, stroke.level[i], amount);
        }
    }
}

// A solid spot colour: the full amount everywhere.
template <class TMethod>
void solid(const TStroke& stroke, const TRowRef& dst, const uint8_t*, int64_t, int columns)
{
    uint8_t* d = dst.data;
    for (int x = 0; x < columns; ++x, d += dst.column)
        for (int i = 0; i < stroke.count; ++i) {
            uint8_t& out = d[stroke.inkOffset[i]];
            out = TMethod::Lay(out, stroke.level[i], 255);
        }
}

} // namespace

TStrokeKernel StrokeKernel(EStrokeKind kind, bool solidSpot)
{
    if (kind == EStrokeKind::kReplace)
        return solidSpot ? solid<TReplace> : fromPlane<TReplace>;
    return solidSpot ? solid<TAdd> : fromPlane<TAdd>;
}

void CopyRow(const uint8_t* src, int64_t srcPlane, const TRowRef& dst, int inks, int columns)
{
    if (columns <= 0 || inks <= 0)
        return;
    if (srcPlane == 1 && dst.plane == 1 && dst.column == inks) {
        // Both rows packed alike; they may be the same memory.
        std::memmove(dst.data, src, size_t(inks) * size_t(columns));
        return;
    }
    const int64_t srcColumn = inks * srcPlane;
    uint8_t* d = dst.data;
    for (int x = 0; x < columns; ++x, src += srcColumn, d += dst.column)
        for (int k = 0; k < inks; ++k)
            d[k * dst.plane] = src[k * srcPlane];
}

} // namespace qelspecial
