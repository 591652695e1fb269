/*
 * Calls a function supplied by the caller once for each pixel of the destination rectangle.
 * SetFilterData must fill _data first, because Filter hands straight over to FilterByte, which
 * checks _data and the destination before it touches a pixel.
 */
#include "CAtomicIF.h"

#include <cstring>

// data must point to at least sizeof _data readable bytes; a null pointer leaves the earlier
// settings in place.
void CAtomicIF::SetFilterData(char* data)
{
    if (data)
        std::memcpy(&_data, data, sizeof _data);
}

int16_t CAtomicIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

int16_t CAtomicIF::FilterVec(TImageRect*, TImageRect*, VRect*, VRect*)
{
    return 0;
}

int16_t CAtomicIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (_data.count == 0 || !dst || !dstRect)
        return kFailed;
    const int depth = dst->Depth();
    const bool wide = dst->version >= 3 && depth == 16;
    if (!wide && depth != 8)
        return kFailed;
    if (wide ? !_data.operation16 : !_data.operation8)
        return kFailed;
    TImageRect* from = src ? src : dst;
    // A source given without srcRect is read at the destination's own coordinates.
    const VRect& fromRect = src && srcRect ? *srcRect : *dstRect;
    const int64_t rows = dstRect->bottom - dstRect->top, columns = dstRect->right - dstRect->left;
    // An empty or inverted rectangle counts as success, and the operation is not called.
    if (rows <= 0 || columns <= 0)
        return 0;
    const uint8_t* sRow = static_cast<const uint8_t*>(from->data) + fromRect.top * from->rowBytes +
                          fromRect.left * from->colBytes;
    uint8_t* dRow = static_cast<uint8_t*>(dst->data) + dstRect->top * dst->rowBytes + dstRect->left * dst->colBytes;
    for (int64_t y = 0; y < rows; ++y, sRow += from->rowBytes, dRow += dst->rowBytes) {
        const uint8_t* s = sRow;
        uint8_t* d = dRow;
        // Both pointers advance by their own image's steps, so the two layouts may differ.
        for (int64_t x = 0; x < columns; ++x, s += from->colBytes, d += dst->colBytes) {
            if (wide)
                _data.operation16(reinterpret_cast<const uint16_t*>(s), from->planeBytes,
                                  reinterpret_cast<uint16_t*>(d), dst->planeBytes, _data.count, _data.user);
            else
                _data.operation8(s, from->planeBytes, d, dst->planeBytes, _data.count, _data.user);
        }
    }
    return 0;
}
