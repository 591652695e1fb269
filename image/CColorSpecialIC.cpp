/*
 * Composes spot colours into output inks in two passes: the record's entries are first filtered
 * into a compact list of strokes, then each row is copied from source to destination and painted
 * by those strokes in entry order. The record is written through the address handed out here and
 * stays unchanged while filtering. Settling validation and method choice beforehand leaves the row
 * loop without per-entry checks.
 */
#include "CColorSpecialIC.h"

#include "CColorSpecialICKernel.h"

#include <algorithm>

static_assert(CColorSpecialIC::kMaxInks == qelspecial::kMaxInks);

namespace {

int planeCount(const qelTypes::TImageRect& block)
{
    return block.hiPlane - block.loPlane + 1;
}

uint8_t* rowStart(const qelTypes::TImageRect& block, const qelTypes::VRect& rect)
{
    // Columns advance by the plane count, one byte a plane, so pixels must be packed 8-bit.
    return static_cast<uint8_t*>(block.data) + int64_t(rect.top) * block.rowBytes +
           int64_t(rect.left) * planeCount(block);
}

} // namespace

CColorSpecialIC::CColorSpecialIC() = default;

CColorSpecialIC::~CColorSpecialIC() = default;

char* CColorSpecialIC::GetFilterDataAddr()
{
    return reinterpret_cast<char*>(&_record);
}

int16_t CColorSpecialIC::FilterVec(TImageRect* src, TImageRect* ref, TImageRect* dst, VRect* srcRect,
                                   VRect* refRect, VRect* dstRect)
{
    return FilterByte(src, ref, dst, srcRect, refRect, dstRect);
}

int16_t CColorSpecialIC::FilterByte(TImageRect* src, TImageRect* ref, TImageRect* dst, VRect* srcRect,
                                    VRect* refRect, VRect* dstRect)
{
    using namespace qelspecial;
    // Destination planes past the 32nd are neither copied nor painted.
    const int planes = std::min(planeCount(*dst), kMaxInks);
    const int rows = dstRect->bottom - dstRect->top;
    const int columns = dstRect->right - dstRect->left;

    // The plan, made once for the call: one stroke per entry that can lay
    // anything. Without a reference no spot colour is present, so nothing is
    // laid. An entry whose plane the reference block does not hold is left
    // out rather than read past the pixel; methods other than replacing or
    // adding ink, and levels of 0, change nothing.
    TStroke strokes[TColorSpecialData::kMaxEntries];
    int strokeCount = 0;
    const int refPlanes = ref ? planeCount(*ref) : 0;
    // The clamp keeps a negative or oversized count from indexing outside the record's arrays and
    // the plan.
    const int64_t entries =
        ref ? std::clamp<int64_t>(_record.entryCount, 0, TColorSpecialData::kMaxEntries) : 0;
    for (int64_t i = 0; i < entries; ++i) {
        const int64_t plane = _record.channelIndex[i];
        const int64_t method = _record.channelMethod[i];
        const bool solid = plane == TColorSpecialData::kSolid;
        // The solid code is negative too, so it is tested first; the ignored code, -1, drops out
        // here.
        if (!solid && (plane < 0 || plane >= refPlanes))
            continue;
        EStrokeKind kind;
        if (method == TColorSpecialData::kPigment || method == TColorSpecialData::kCorrosion)
            kind = EStrokeKind::kReplace;
        else if (method == TColorSpecialData::kAdd || method == TColorSpecialData::kMultiply)
            kind = EStrokeKind::kAdd;
        else
            continue;
        TStroke& stroke = strokes[strokeCount];
        stroke.count = 0;
        // An ink at level 0 gets no offset, so even a replacing stroke leaves the source's value
        // in it.
        for (int k = 0; k < planes; ++k)
            if (const uint8_t level = _record.inkLevels[i].levels[k]) {
                stroke.inkOffset[stroke.count] = k * dst->planeBytes;
                stroke.level[stroke.count++] = level;
            }
        // The count has not advanced yet, so the next entry reuses this slot.
        if (stroke.count == 0)
            continue;
        stroke.kernel = StrokeKernel(kind, solid);
        stroke.refOffset = solid ? 0 : plane * ref->planeBytes;
        ++strokeCount;
    }

    uint8_t* srcRow = rowStart(*src, *srcRect);
    uint8_t* dstRow = rowStart(*dst, *dstRect);
    uint8_t* refRow = ref ? rowStart(*ref, *refRect) : nullptr;
    for (int y = 0; y < rows; ++y) {
        const TRowRef out{dstRow, dst->colBytes, dst->planeBytes};
        CopyRow(srcRow, src->planeBytes, out, planes, columns);
        // Strokes work on what earlier ones left, so order matters. At level 255 a reference byte
        // of 55 is an amount of 200: replacing writes 55, adding turns 220 into 20 and 100 into 0.
        // A null reference gives no strokes, so ref is not dereferenced here.
        for (int e = 0; e < strokeCount; ++e)
            strokes[e].kernel(strokes[e], out, refRow, ref->colBytes, columns);
        srcRow += src->rowBytes;
        dstRow += dst->rowBytes;
        if (refRow)
            refRow += ref->rowBytes;
    }
    return 0;
}
