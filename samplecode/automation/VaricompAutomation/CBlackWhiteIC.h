#pragma once

// CBlackWhiteIC: the coverage composition of the separation layer. A
// destination byte becomes 255 where the two sources at that place add up
// to the target sum (510 after construction: both 255, no ink in either),
// else 0. The target sum is an integer callers write through
// GetFilterDataAddr; the constructor's data is not used for it. 8-bit data;
// a missing block or rectangle answers -50.

#include "CImageComposition.h"

#include <cstdint>

class CBlackWhiteIC : public CImageComposition {
public:
    explicit CBlackWhiteIC(char* data = nullptr);
    ~CBlackWhiteIC() override;

    char* GetFilterDataAddr() override { return reinterpret_cast<char*>(&_target); }
    int16_t FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                      VRect* dstRect) override;
    int16_t FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                       VRect* dstRect) override;

private:
    int32_t _target = 510;
};
