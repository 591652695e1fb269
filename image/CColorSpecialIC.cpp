#include "CColorSpecialIC.h"

#include <algorithm>

namespace {

int planeCount(const qelTypes::TImageRect& block)
{
    return block.hiPlane - block.loPlane + 1;
}

uint8_t* rowStart(const qelTypes::TImageRect& block, const qelTypes::VRect& rect)
{
    return static_cast<uint8_t*>(block.data) + int64_t(rect.top) * block.rowBytes +
           int64_t(rect.left) * planeCount(block);
}

// (a * b + 255) >> 8: the product of two amounts of 0..255.
int scaled(int a, int b)
{
    return (a * b + 255) >> 8;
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
    const int planes = std::min(planeCount(*dst), kMaxInks);
    const int rows = dstRect->bottom - dstRect->top;
    const int columns = dstRect->right - dstRect->left;
    const int refPlanes = ref ? planeCount(*ref) : 0;

    // The entries that lay anything, with their reference plane. An entry
    // whose plane the reference block does not hold is left out rather than
    // read past the pixel.
    struct TLaid {
        const qelTypes::TRipInkLevels* levels;
        int64_t method;
        int64_t plane; // -2 solid
    };
    TLaid laid[TColorSpecialData::kMaxEntries];
    int laidCount = 0;
    const int64_t entries = std::clamp<int64_t>(_record.entryCount, 0, TColorSpecialData::kMaxEntries);
    for (int64_t i = 0; i < entries; ++i) {
        const int64_t plane = _record.channelIndex[i];
        const int64_t method = _record.channelMethod[i];
        if (plane == TColorSpecialData::kIgnored || method == TColorSpecialData::kDisable)
            continue;
        if (plane >= refPlanes && ref)
            continue;
        if (plane < 0 && plane != TColorSpecialData::kSolid)
            continue;
        laid[laidCount++] = {&_record.inkLevels[i], method, plane};
    }

    uint8_t* srcRow = rowStart(*src, *srcRect);
    uint8_t* dstRow = rowStart(*dst, *dstRect);
    uint8_t* refRow = ref ? rowStart(*ref, *refRect) : nullptr;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* s = srcRow;
        uint8_t* d = dstRow;
        const uint8_t* r = refRow;
        for (int x = 0; x < columns; ++x) {
            for (int k = 0; k < planes; ++k)
                d[k * dst->planeBytes] = s[k * src->planeBytes];
            if (ref) {
                for (int e = 0; e < laidCount; ++e) {
                    const TLaid& entry = laid[e];
                    const int F = entry.plane == TColorSpecialData::kSolid ? 0 : r[entry.plane * ref->planeBytes];
                    const int amount = 255 - F;
                    for (int k = 0; k < planes; ++k) {
                        const int G = entry.levels->levels[k];
                        if (G == 0)
                            continue;
                        uint8_t& out = d[k * dst->planeBytes];
                        int H = 255 - out;
                        switch (entry.method) {
                        case TColorSpecialData::kPigment:
                        case TColorSpecialData::kCorrosion:
                            if (amount != 0)
                                H = scaled(G, amount);
                            break;
                        case TColorSpecialData::kAdd:
                        case TColorSpecialData::kMultiply:
                            H = std::min(255, H + scaled(G, amount));
                            break;
                        default:
                            break;
                        }
                        out = uint8_t(255 - H);
                    }
                }
                r += ref->colBytes;
            }
            s += planes * src->planeBytes;
            d += dst->colBytes;
        }
        srcRow += src->rowBytes;
        dstRow += dst->rowBytes;
        if (refRow)
            refRow += ref->rowBytes;
    }
    return 0;
}
