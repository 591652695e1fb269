/*
 * Multiplies two 8-bit samples, weighting a source first when its flag is set; FilterVec forwards
 * to FilterByte, which hands TMultiply to Compose.
 */
#include "CMultiplyIC.h"

#include "ImageCompositionKernel.h"

namespace {

using imagecomposition::Scale;

struct TMultiply {
    template <bool A, bool B>
    uint8_t Sample(unsigned s1, unsigned s2, uint8_t, unsigned a, unsigned b, int) const
    {
        const unsigned x = A ? Scale(s1, a) : s1, y = B ? Scale(s2, b) : s2;
        // Adding 255 before the shift keeps white neutral: x = 255 and y = 100 give 25755 >> 8 =
        // 100, where a bare shift would give 99.
        return uint8_t((x * y + 255) >> 8);
    }
};

} // namespace

CMultiplyIC::CMultiplyIC(char* data) : CImageComposition(data) {}

char* CMultiplyIC::GetFilterDataAddr()
{
    return nullptr;
}

int16_t CMultiplyIC::FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                               VRect* src2Rect, VRect* dstRect)
{
    return FilterByte(src1, src2, dst, src1Rect, src2Rect, dstRect);
}

int16_t CMultiplyIC::FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                                VRect* src2Rect, VRect* dstRect)
{
    return imagecomposition::Compose(TMultiply{}, src1, src2, dst, src1Rect, src2Rect, dstRect);
}
