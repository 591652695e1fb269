/*
 * Chooses between two sources by comparing the second with a per-plane key byte. FilterByte checks
 * the plane count and gives Compose a TNormalKey that points at _key, the array GetFilterDataAddr
 * exposes; FilterVec forwards to it.
 */
#include "CNormalTransColorIC.h"

#include "ImageCompositionKernel.h"

namespace {

using imagecomposition::Scale;

struct TNormalKey {
    const uint8_t* key;
    template <bool A, bool B>
    uint8_t Sample(unsigned s1, unsigned s2, uint8_t, unsigned a, unsigned b, int k) const
    {
        // The match uses s2 before weighting, and the sources are never mixed: one of them is
        // returned, scaled when its flag is set.
        if (s2 == key[k])
            return A ? Scale(s1, a) : uint8_t(s1);
        return B ? Scale(s2, b) : uint8_t(s2);
    }
};

} // namespace

CNormalTransColorIC::CNormalTransColorIC(char* data) : CImageComposition(data) {}

char* CNormalTransColorIC::GetFilterDataAddr()
{
    return reinterpret_cast<char*>(_key);
}

int16_t CNormalTransColorIC::FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                                       VRect* src2Rect, VRect* dstRect)
{
    return FilterByte(src1, src2, dst, src1Rect, src2Rect, dstRect);
}

int16_t CNormalTransColorIC::FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                                        VRect* src2Rect, VRect* dstRect)
{
    if (dst && dst->hiPlane - dst->loPlane + 1 > kKeyBytes)
        return -50;
    return imagecomposition::Compose(TNormalKey{_key}, src1, src2, dst, src1Rect, src2Rect, dstRect);
}
