#pragma once

// CNormalTransColorIC: normal blending with a key colour: where a channel
// of the second source equals the key, the first source (weighted by its
// view) shows; elsewhere the second source (weighted by its view).

#include "CImageComposition.h"

#include <cstdint>

class CNormalTransColorIC : public CImageComposition {
public:
    // One key byte a channel, in plane order.
    static constexpr int kKeyBytes = qelTypes::kMaxPlanes;

    explicit CNormalTransColorIC(char* data = nullptr);
    // The key's first byte, through which the owner sets it.
    char* GetFilterDataAddr() override;
    int16_t FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                      VRect* dstRect) override;
    int16_t FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                       VRect* dstRect) override;

private:
    uint8_t _key[kKeyBytes]{};
};
