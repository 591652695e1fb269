#pragma once

// The per-sample formulas of the image compositions, and the composition
// class they make with the shared pixel walk. Samples are 8-bit; the
// formulas weigh 255 - value, the ink by which a sample is darker than
// white. A, B: whether the first and the second source have a view; a, b
// their weights (255 without one); k the channel; key the key colour.

#include "CImageComposition.h"
#include "ImageCompositionKernel.h"

namespace imagecomposition {

// 255 - t, or 0 when the summed ink saturates.
inline uint8_t FromInk(unsigned t)
{
    return t < 255 ? uint8_t(255 - t) : 0;
}

struct TNormal {
    static constexpr bool kKeyed = false, kViews = true;
    template <bool A, bool B>
    uint8_t Sample(unsigned s1, unsigned s2, uint8_t current, unsigned a, unsigned b, int) const
    {
        if constexpr (A && B) {
            if (a == 0 && b == 0)
                return current;
            const unsigned m = a ? a : b;
            const unsigned x = a ? s2 : s1, y = a ? s1 : s2;
            return FromInk((255 - x) + (((255 - y) * m + 255) >> 8));
        } else if constexpr (A) {
            if (a == 0)
                return uint8_t(s2);
            return FromInk((((255 - s1) * a + 255) >> 8) + (((255 - s2) * (255 - a) + 255) >> 8));
        } else if constexpr (B) {
            if (b == 0)
                return uint8_t(s1);
            return FromInk((((255 - s1) * (255 - b) + 255) >> 8) + (((255 - s2) * b + 255) >> 8));
        } else {
            return uint8_t(s2);
        }
    }
    const uint8_t* key;
};

struct TNormalKey {
    static constexpr bool kKeyed = true, kViews = true;
    template <bool A, bool B>
    uint8_t Sample(unsigned s1, unsigned s2, uint8_t, unsigned a, unsigned b, int k) const
    {
        if (s2 == key[k])
            return A ? Scale(s1, a) : uint8_t(s1);
        return B ? Scale(s2, b) : uint8_t(s2);
    }
    const uint8_t* key;
};

struct TMultiply {
    static constexpr bool kKeyed = false, kViews = true;
    template <bool A, bool B>
    uint8_t Sample(unsigned s1, unsigned s2, uint8_t, unsigned a, unsigned b, int) const
    {
        const unsigned x = A ? Scale(s1, a) : s1, y = B ? Scale(s2, b) : s2;
        return uint8_t((x * y + 255) >> 8);
    }
    const uint8_t* key;
};

struct TMultiplyKey {
    static constexpr bool kKeyed = true, kViews = true;
    template <bool A, bool B>
    uint8_t Sample(unsigned s1, unsigned s2, uint8_t, unsigned a, unsigned b, int k) const
    {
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
    const uint8_t* key;
};

struct TMax {
    static constexpr bool kKeyed = false, kViews = false;
    template <bool, bool> uint8_t Sample(unsigned s1, unsigned s2, uint8_t, unsigned, unsigned, int) const
    {
        return uint8_t(s1 > s2 ? s1 : s2);
    }
    const uint8_t* key;
};

// A composition of one formula. A keyed one keeps one key byte a channel,
// in plane order, which its owner sets through GetFilterDataAddr; the
// others answer null there. The vector routine gives the byte routine's
// pixels.
template <class Op> class TByteComposition : public CImageComposition {
public:
    static constexpr int kKeyBytes = qelTypes::kMaxPlanes;

    explicit TByteComposition(char* data) : CImageComposition(data) {}

    char* GetFilterDataAddr() override { return Op::kKeyed ? reinterpret_cast<char*>(_key) : nullptr; }
    int16_t FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                      VRect* dstRect) override
    {
        return FilterByte(src1, src2, dst, src1Rect, src2Rect, dstRect);
    }
    int16_t FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                       VRect* dstRect) override
    {
        if (Op::kKeyed && dst && dst->hiPlane - dst->loPlane + 1 > kKeyBytes)
            return -50;
        return Compose(Op{_key}, src1, src2, dst, src1Rect, src2Rect, dstRect, Op::kViews);
    }

private:
    uint8_t _key[kKeyBytes]{};
};

} // namespace imagecomposition
