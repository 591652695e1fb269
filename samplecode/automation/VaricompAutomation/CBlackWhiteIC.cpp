/*
 * Thresholds the per-plane sum of two images into a two-valued mask. FilterVec forwards to
 * FilterByte, so both entry points share one loop and give the same bytes. The destination
 * rectangle sets the size of the work; the source rectangles contribute only their top left
 * corners.
 */
#include "CBlackWhiteIC.h"

#include "CImageFilter.h"

CBlackWhiteIC::CBlackWhiteIC(char* data) : CImageComposition(data) {}

CBlackWhiteIC::~CBlackWhiteIC() = default;

int16_t CBlackWhiteIC::FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                                 VRect* src2Rect, VRect* dstRect)
{
    return FilterByte(src1, src2, dst, src1Rect, src2Rect, dstRect);
}

int16_t CBlackWhiteIC::FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                                  VRect* src2Rect, VRect* dstRect)
{
    if (!src1 || !src2 || !dst || !src1Rect || !src2Rect || !dstRect || !src1->data || !src2->data ||
        !dst->data)
        return CImageFilter::kParamErr;
    // hiPlane is inclusive, hence the + 1. The destination's count drives the inner loop, so
    // further source planes are ignored.
    const int planes = int(dst->hiPlane) - dst->loPlane + 1;
    // Every plane of the destination is read from the sources' same plane.
    if (int(src1->hiPlane) - src1->loPlane + 1 < planes || int(src2->hiPlane) - src2->loPlane + 1 < planes)
        return CImageFilter::kParamErr;
    const int64_t rows = int64_t(dstRect->bottom) - dstRect->top;
    const int64_t cols = int64_t(dstRect->right) - dstRect->left;
    // Rectangle coordinates count from the block's data pointer; the block's own bounds are not
    // consulted.
    auto at = [](TImageRect* r, VRect* rect, int64_t y) {
        return static_cast<uint8_t*>(r->data) + (rect->top + y) * r->rowBytes + rect->left * r->colBytes;
    };
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* a = at(src1, src1Rect, y);
        const uint8_t* b = at(src2, src2Rect, y);
        uint8_t* out = at(dst, dstRect, y);
        // The sum is formed in int, so it cannot wrap at 256: with the target 510, 255 + 255 gives
        // 255 and 255 + 254 = 509 gives 0.
        for (int64_t x = 0; x < cols; ++x, a += src1->colBytes, b += src2->colBytes, out += dst->colBytes)
            for (int i = 0; i < planes; ++i)
                out[i * dst->planeBytes] =
                    int(a[i * src1->planeBytes]) + b[i * src2->planeBytes] == _target ? 255 : 0;
    }
    return 0;
}
