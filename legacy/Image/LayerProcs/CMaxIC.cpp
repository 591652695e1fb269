/*
 * Composes two images by keeping the larger of each pair of samples; FilterVec forwards to
 * FilterByte, which passes the rule to the shared Compose kernel.
 */
#include "CMaxIC.h"

#include "ImageCompositionKernel.h"

namespace {

struct TMax {
    template <bool, bool> uint8_t Sample(unsigned s1, unsigned s2, uint8_t, unsigned, unsigned, int) const
    {
        // Samples 200 and 90 give 200; the cast loses nothing while both inputs are within 0 to
        // 255.
        return uint8_t(s1 > s2 ? s1 : s2);
    }
};

} // namespace

CMaxIC::CMaxIC(char* data) : CImageComposition(data) {}

char* CMaxIC::GetFilterDataAddr()
{
    return nullptr;
}

int16_t CMaxIC::FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                          VRect* dstRect)
{
    return FilterByte(src1, src2, dst, src1Rect, src2Rect, dstRect);
}

int16_t CMaxIC::FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                           VRect* dstRect)
{
    return imagecomposition::Compose(TMax{}, src1, src2, dst, src1Rect, src2Rect, dstRect, false);
}
