/*
 * Rearranges byte samples between two blocks whose layouts are described entirely by their
 * strides, so one loop serves both directions.
 */
#include "CInterlaceIF.h"

int16_t CInterlaceIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

int16_t CInterlaceIF::FilterVec(TImageRect*, TImageRect*, VRect*, VRect*)
{
    return 0;
}

int16_t CInterlaceIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!src || !dst || !srcRect || !dstRect || !src->data || !dst->data)
        return 0;
    // The size comes from dstRect alone; srcRect gives only a starting corner, so the source must
    // hold as many rows and columns from there.
    const int32_t rows = dstRect->bottom - dstRect->top, cols = dstRect->right - dstRect->left;
    const int samples = dst->hiPlane - dst->loPlane + 1;
    const auto* s0 = static_cast<const uint8_t*>(src->data) + srcRect->top * src->rowBytes +
                     srcRect->left * src->colBytes;
    auto* d0 = static_cast<uint8_t*>(dst->data) + dstRect->top * dst->rowBytes + dstRect->left * dst->colBytes;
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* s = s0 + y * src->rowBytes;
        uint8_t* d = d0 + y * dst->rowBytes;
        // From planar (colBytes 1, planeBytes 1000) to interleaved (3 and 1), sample 2 of column 4
        // moves from offset 2004 to 14.
        for (int32_t x = 0; x < cols; ++x, s += src->colBytes, d += dst->colBytes)
            for (int k = 0; k < samples; ++k)
                d[k * dst->planeBytes] = s[k * src->planeBytes];
    }
    return 0;
}
