#pragma once

// CMultiplyTransColorIC: multiply blending with a key colour: where a
// channel of the second source equals the key, the first source unweighted;
// elsewhere the product of both, weighted by the views.

#include "CImageComposition.h"

#include <cstdint>

class CMultiplyTransColorIC : public CImageComposition {
public:
    // One key byte a channel, in plane order.
    static constexpr int kKeyBytes = qelTypes::kMaxPlanes;

    explicit CMultiplyTransColorIC(char* data = nullptr);
    // The key's first byte, through which the owner sets it.
    char* GetFilterDataAddr() override;
    int16_t FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                      VRect* dstRect) override;
    int16_t FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                       VRect* dstRect) override;

private:
    uint8_t _key[kKeyBytes]{};
};
