/*
 * Blends two 8-bit sources as ink, that is 255 minus the sample, and converts the sum back with
 * fromInk. FilterByte gives TNormal to Compose, and FilterVec takes the same path. The flags A and
 * B choose the formula at compile time, while the weights choose the case for a sample.
 */
#include "CNormalIC.h"

#include "ImageCompositionKernel.h"

namespace {

using imagecomposition::Scale;

// 255 - t, or 0 when the summed ink saturates.
uint8_t fromInk(unsigned t)
{
    return t < 255 ? uint8_t(255 - t) : 0;
}

struct TNormal {
    template <bool A, bool B>
    uint8_t Sample(unsigned s1, unsigned s2, uint8_t current, unsigned a, unsigned b, int) const
    {
        if constexpr (A && B) {
            if (a == 0 && b == 0)
                return current;
            // A non-zero a makes s1 the weighted source over full s2 ink, and b is then ignored.
            // With s1 = 55, a = 128 and s2 = 255 the ink is 0 + 100, giving 155.
            const unsigned m = a ? a : b;
            const unsigned x = a ? s2 : s1, y = a ? s1 : s2;
            return fromInk((255 - x) + (((255 - y) * m + 255) >> 8));
        } else if constexpr (A) {
            if (a == 0)
                return uint8_t(s2);
            // The weights a and 255 - a add up to 255, so two black samples at a = 128 give 128 +
            // 127 = 255 ink and stay black.
            return fromInk((((255 - s1) * a + 255) >> 8) + (((255 - s2) * (255 - a) + 255) >> 8));
        } else if constexpr (B) {
            if (b == 0)
                return uint8_t(s1);
            return fromInk((((255 - s1) * (255 - b) + 255) >> 8) + (((255 - s2) * b + 255) >> 8));
        } else {
            (void)s1;
            return uint8_t(s2);
        }
    }
};

} // namespace

CNormalIC::CNormalIC(char* data) : CImageComposition(data) {}

char* CNormalIC::GetFilterDataAddr()
{
    return nullptr;
}

int16_t CNormalIC::FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                             VRect* dstRect)
{
    return FilterByte(src1, src2, dst, src1Rect, src2Rect, dstRect);
}

int16_t CNormalIC::FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                              VRect* src2Rect, VRect* dstRect)
{
    return imagecomposition::Compose(TNormal{}, src1, src2, dst, src1Rect, src2Rect, dstRect);
}
