/*
 * Marks in a mask each pixel that differs from a key colour, building on the marks already there
 * so that several passes add up. Filter hands its calls to FilterByte, while FilterVec does no
 * work; null or empty input leaves the mask as it is.
 */
#include "CTransparentColorIF.h"

#include <algorithm>

int16_t CTransparentColorIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

int16_t CTransparentColorIF::FilterVec(TImageRect*, TImageRect*, VRect*, VRect*)
{
    return 0;
}

int16_t CTransparentColorIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!src || !dst || !srcRect || !dstRect || !src->data || !dst->data)
        return 0;
    const int32_t width = dstRect->right - dstRect->left, height = dstRect->bottom - dstRect->top;
    if (width <= 0 || height <= 0)
        return 0;
    // The key holds one byte a plane: planes beyond it are not compared.
    const int planes = std::clamp(int(src->hiPlane) - int(src->loPlane) + 1, 0, kKeyBytes);
    const auto* from = static_cast<const uint8_t*>(src->data) + srcRect->top * src->rowBytes +
                       srcRect->left * src->colBytes;
    auto* to = static_cast<uint8_t*>(dst->data) + dstRect->top * dst->rowBytes + dstRect->left * dst->colBytes;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = from + y * src->rowBytes;
        uint8_t* m = to + y * dst->rowBytes;
        for (int32_t x = 0; x < width; ++x, s += src->colBytes, m += dst->colBytes) {
            // A byte set by an earlier pass needs no compare, and one differing plane is enough to
            // set it: with key 255 a sample of 10 gives 255, a sample of 255 leaves 0.
            if (*m != 0)
                continue;
            for (int k = 0; k < planes; ++k)
                if (s[k * src->planeBytes] != _key[k]) {
                    *m = 255;
                    break;
                }
        }
    }
    return 0;
}
