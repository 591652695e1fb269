#pragma once

// CNormalIC: the normal blending of two 8-bit blocks. The formulas weigh
// 255 - value, the ink by which a sample is darker than white; with both
// views the first source's weight decides where it has any, and a pixel
// that neither source covers keeps the destination's value. Without views
// the second source wins.

#include "CImageComposition.h"

class CNormalIC : public CImageComposition {
public:
    explicit CNormalIC(char* data = nullptr);
    // No data of its own: null.
    char* GetFilterDataAddr() override;
    int16_t FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                      VRect* dstRect) override;
    int16_t FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                       VRect* dstRect) override;
};
