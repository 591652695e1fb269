#pragma once

// CMultiplyIC: the multiply blending of two 8-bit blocks,
// (s1 x s2 + 255) >> 8, each source first weighted by its view.

#include "CImageComposition.h"

class CMultiplyIC : public CImageComposition {
public:
    explicit CMultiplyIC(char* data = nullptr);
    // No data of its own: null.
    char* GetFilterDataAddr() override;
    int16_t FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                      VRect* dstRect) override;
    int16_t FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                       VRect* dstRect) override;
};
