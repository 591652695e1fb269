/*
 * Runs a filter over a rectangle pixel by pixel: samples that need no trapping are copied here,
 * the others go to the virtual CalculateTrappingPixel. SetFilterData has to come first, because
 * the record's margin decides the rectangle CalculateSrcInfo asks for and the size _validate later
 * demands. Filter forwards to FilterByte, which checks the record once and then indexes without
 * further tests, so a new index taken from the record needs its own check in _validate.
 */
#include "CTrappingIF.h"

#include <algorithm>
#include <cstring>

using trapping::kMaxElements;
using trapping::kStackCells;

CTrappingIF::CTrappingIF() = default;

CTrappingIF::~CTrappingIF() = default;

void CTrappingIF::SetFilterData(char* data)
{
    // No size is passed, so data must point to a full TTrappingFilterData. The shape descriptors
    // are copied, but their data pointers still lead to the caller's cells, which must outlive the
    // runs.
    if (data)
        std::memcpy(static_cast<void*>(&_data), data, sizeof _data);
}

char* CTrappingIF::GetFilterDataAddr()
{
    return reinterpret_cast<char*>(&_data);
}

int16_t CTrappingIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int*, const VRect* dstRect,
                                      const TChannelMap* dstMap, int)
{
    // With margin 3, destination rows 10 to 20 ask for source rows 7 to 23. Rectangle and map are
    // handled separately, so a null map does not stop the rectangle.
    if (srcRect && dstRect) {
        const int32_t m = _data.margin;
        *srcRect = VRect{dstRect->top - m, dstRect->left - m, dstRect->bottom + m, dstRect->right + m};
    }
    if (srcMap && dstMap)
        *srcMap = *dstMap;
    return 0;
}

int16_t CTrappingIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

bool CTrappingIF::IsParallelFilter()
{
    return false;
}

int16_t CTrappingIF::FilterVec(TImageRect*, TImageRect*, VRect*, VRect*)
{
    return kFailed;
}

int32_t CTrappingIF::_elementCount() const
{
    return std::clamp(_data.elementCount, 0, kMaxElements);
}

int16_t CTrappingIF::_validate(const TImageRect& src, const TImageRect& dst, const VRect& srcRect,
                               const VRect& dstRect) const
{
    if (!src.data || !dst.data || src.colBytes < 1 || dst.colBytes < 1)
        return kParamErr;
    const int64_t m = _data.margin;
    // With margin 5, a destination 100 rows high needs at least 110 source rows. The 64-bit sums
    // keep extreme coordinates from overflowing.
    if (m < 0 || int64_t(srcRect.bottom) - srcRect.top < int64_t(dstRect.bottom) - dstRect.top + 2 * m ||
        int64_t(srcRect.right) - srcRect.left < int64_t(dstRect.right) - dstRect.left + 2 * m)
        return kParamErr;
    const auto inPixel = [&](int32_t channel) { return channel >= 0 && channel < src.colBytes; };
    if (!inPixel(_data.targetChannel))
        return kParamErr;
    for (int32_t j = 0; j < _elementCount(); ++j) {
        if (!inPixel(_data.elementChannel[j]))
            return kParamErr;
        const TImageRect& s = _data.shape[j];
        // Descriptors of other steps are answered by the pixel computation's
        // own codes.
        if (s.colBytes != 4 || s.planeBytes != 1)
            continue;
        const int64_t h = int64_t(s.bounds.bottom) - s.bounds.top;
        const int64_t w = int64_t(s.bounds.right) - s.bounds.left;
        if (h < 1)
            continue;
        // A window reaches w / 2 pixels from its centre: at margin 5 a width of 11 passes and 12
        // is refused. The cell limit works because a walk pushes at most one entry a cell.
        if (w < 1 || w / 2 > m || h / 2 > m || w * h > kStackCells || !s.data || s.rowBytes < 4 * w)
            return kParamErr;
    }
    return 0;
}

int16_t CTrappingIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!src || !dst || !srcRect || !dstRect)
        return kParamErr;
    const int64_t rows = int64_t(dstRect->bottom) - dstRect->top;
    const int64_t columns = int64_t(dstRect->right) - dstRect->left;
    if (rows <= 0 || columns <= 0)
        return 0;
    if (const int16_t code = _validate(*src, *dst, *srcRect, *dstRect))
        return code;
    const int32_t count = _elementCount();
    const int32_t target = _data.targetChannel;
    // Tolerance 10 gives 245: samples 0 to 244 are copied, 245 to 255 are computed.
    const int32_t emptyLimit = 255 - std::clamp(_data.tolerance, 0, 255);
    const int64_t m = _data.margin;
    const int64_t sRow = src->rowBytes, sCol = src->colBytes;
    // srcRect starts a margin outside the block, so adding m lands on the source pixel that
    // belongs to the first destination pixel.
    const auto* srcOrigin = static_cast<const uint8_t*>(src->data) + (int64_t(srcRect->top) + m) * sRow +
                            (int64_t(srcRect->left) + m) * sCol;
    auto* dstOrigin = static_cast<uint8_t*>(dst->data) + int64_t(dstRect->top) * dst->rowBytes +
                      int64_t(dstRect->left) * dst->colBytes;
    for (int64_t i = 0; i < rows; ++i) {
        const uint8_t* s = srcOrigin + i * sRow;
        uint8_t* d = dstOrigin + i * dst->rowBytes;
        for (int64_t j = 0; j < columns; ++j, s += sCol, d += dst->colBytes) {
            const uint8_t v = s[target];
            if (count == 0 || v < emptyLimit) {
                *d = v;
                continue;
            }
            if (const int16_t code =
                    CalculateTrappingPixel(s, sRow, sCol, d, target, emptyLimit, count, _data.elementChannel,
                                           _data.threshold, _data.shape, _data.method))
                return code;
        }
    }
    return 0;
}

int16_t CTrappingIF::CalculateTrappingPixel(const uint8_t*, int64_t, int64_t, uint8_t*, int32_t, int32_t,
                                            int32_t, const int32_t*, const int32_t*, const TImageRect*,
                                            const int32_t*)
{
    return 0;
}
