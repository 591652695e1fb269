#include "CColorSpecialICKernel.h"

#include <cstring>

namespace qelspecial {

namespace {

inline int scaled(int a, int b)
{
    return (a * b + 255) >> 8;
}

// The ink's amount after laying `ink` more of it (H = min(255, H + ink) in
// amounts of ink, bytes being their complement).
inline uint8_t added(uint8_t out, int ink)
{
    return uint8_t(out > ink ? out - ink : 0);
}

// The spot colour replaces the inks where it is present (amount not 0).
void replaceFromPlane(const TStroke& stroke, const TRowRef& dst, const uint8_t* ref, int64_t refColumn,
                      int columns)
{
    const uint8_t* r = ref + stroke.refOffset;
    uint8_t* d = dst.data;
    for (int x = 0; x < columns; ++x, r += refColumn, d += dst.column) {
        const int amount = 255 - *r;
        if (amount == 0)
            continue;
        for (int i = 0; i < stroke.count; ++i)
            d[stroke.inkOffset[i]] = uint8_t(255 - scaled(stroke.level[i], amount));
    }
}

// The spot colour adds ink; no amount adds nothing.
void addFromPlane(const TStroke& stroke, const TRowRef& dst, const uint8_t* ref, int64_t refColumn,
                  int columns)
{
    const uint8_t* r = ref + stroke.refOffset;
    uint8_t* d = dst.data;
    for (int x = 0; x < columns; ++x, r += refColumn, d += dst.column) {
        const int amount = 255 - *r;
        if (amount == 0)
            continue;
        for (int i = 0; i < stroke.count; ++i) {
            uint8_t& out = d[stroke.inkOffset[i]];
            out = added(out, scaled(stroke.level[i], amount));
        }
    }
}

// A solid spot colour: the full amount everywhere, so each ink gets one value.
void replaceSolid(const TStroke& stroke, const TRowRef& dst, const uint8_t*, int64_t, int columns)
{
    uint8_t value[kMaxInks];
    for (int i = 0; i < stroke.count; ++i)
        value[i] = uint8_t(255 - scaled(stroke.level[i], 255));
    uint8_t* d = dst.data;
    for (int x = 0; x < columns; ++x, d += dst.column)
        for (int i = 0; i < stroke.count; ++i)
            d[stroke.inkOffset[i]] = value[i];
}

void addSolid(const TStroke& stroke, const TRowRef& dst, const uint8_t*, int64_t, int columns)
{
    int ink[kMaxInks];
    for (int i = 0; i < stroke.count; ++i)
        ink[i] = scaled(stroke.level[i], 255);
    uint8_t* d = dst.data;
    for (int x = 0; x < columns; ++x, d += dst.column)
        for (int i = 0; i < stroke.count; ++i) {
            uint8_t& out = d[stroke.inkOffset[i]];
            out = added(out, ink[i]);
        }
}

} // namespace

TStrokeKernel StrokeKernel(EStrokeKind kind, bool solid)
{
    if (kind == EStrokeKind::kReplace)
        return solid ? replaceSolid : replaceFromPlane;
    return solid ? addSolid : addFromPlane;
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
