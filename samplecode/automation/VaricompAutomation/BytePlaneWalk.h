#pragma once

// The byte walk of the separation layers' small filters: every plane of the
// destination's plane range, pixel by pixel, from the source pixel at the
// same place of the source rectangle. Both blocks interleaved (plane step
// 1) or both planar walk alike; a one-plane block fits either. Blocks of
// different layouts are left unwritten (0); a missing block or rectangle, or
// a source with fewer planes than the destination, answers -50. Without a
// source block the destination is its own source.

#include "CImageFilter.h"

#include <cstdint>

namespace qelsep {

template <class Op>
int16_t MapPlanes(qelTypes::TImageRect* src, qelTypes::TImageRect* dst, qelTypes::VRect* srcRect,
                  qelTypes::VRect* dstRect, Op op)
{
    // Without a source the filter works in place.
    if (!src) {
        src = dst;
        srcRect = dstRect;
    }
    if (!src || !dst || !srcRect || !dstRect || !src->data || !dst->data)
        return CImageFilter::kParamErr;
    const int planes = int(dst->hiPlane) - dst->loPlane + 1;
    if (planes <= 0)
        return 0;
    if (int(src->hiPlane) - src->loPlane + 1 < planes)
        return CImageFilter::kParamErr;
    if (planes > 1 && (src->planeBytes == 1) != (dst->planeBytes == 1))
        return 0;
    const int64_t rows = int64_t(dstRect->bottom) - dstRect->top;
    const int64_t cols = int64_t(dstRect->right) - dstRect->left;
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* in = static_cast<const uint8_t*>(src->data) + (srcRect->top + y) * src->rowBytes +
                            srcRect->left * src->colBytes;
        uint8_t* out = static_cast<uint8_t*>(dst->data) + (dstRect->top + y) * dst->rowBytes +
                       dstRect->left * dst->colBytes;
        for (int64_t x = 0; x < cols; ++x, in += src->colBytes, out += dst->colBytes)
            for (int i = 0; i < planes; ++i)
                out[i * dst->planeBytes] = op(in[i * src->planeBytes]);
    }
    return 0;
}

} // namespace qelsep
