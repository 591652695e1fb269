/*
 * Multiplies two sources except where the second one matches a per-plane key byte. FilterVec
 * forwards to FilterByte, which checks the plane count and then passes Compose a TMultiplyKey
 * pointing at _key. GetFilterDataAddr exposes that same array, so the key has to be in place
 * before filtering.
 */
#include "CMultiplyTransColorIC.h"

#include "ImageCompositionKernel.h"

namespace {

using imagecomposition::Scale;

struct TMultiplyKey {
    const uint8_t* key;
    template <bool A, bool B>
    uint8_t Sample(unsigned s1, unsigned s2, uint8_t, unsigned a, unsigned b, int k) const
    {
        // The key is compared with the unweighted s2, separately for plane k, so one pixel can
        // match in one plane and be multiplied in another.
        if (s2 == key[k])
            return uint8_t(s1);
        unsigned x, y;
        if constexpr (A && B)
            x = Scale(s1, a), y = Scale(s2, b);
        else if constexpr (A)
            x = Scale(s2, 255 - a), y = Scale(s1, a);
        else if constexpr (B)
            x = Scale(s2, b), y = Scale(s1, 255 - b);
        else
            x = s2, y = s1;
        return uint8_t((x * y + 255) >> 8);
    }
};

} // namespace

CMultiplyTransColorIC::CMultiplyTransColorIC(char* data) : CImageComposition(data) {}

char* CMultiplyTransColorIC::GetFilterDataAddr()
{
    return reinterpret_cast<char*>(_key);
}

int16_t CMultiplyTransColorIC::FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                                         VRect* src2Rect, VRect* dstRect)
{
    return FilterByte(src1, src2, dst, src1Rect, src2Rect, dstRect);
}

int16_t CMultiplyTransColorIC::FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                                          VRect* src2Rect, VRect* dstRect)
{
    // Sample indexes the key by plane, so a destination with more planes than key bytes is refused
    // before any sample is read.
    if (dst && dst->hiPlane - dst->loPlane + 1 > kKeyBytes)
        return -50;
    return imagecomposition::Compose(TMultiplyKey{_key}, src1, src2, dst, src1Rect, src2Rect, dstRect);
}
