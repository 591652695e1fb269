#pragma once

// CMaxIC: the lighter of the two sources, channel by channel; views and
// keys are not used.

#include "CImageComposition.h"

class CMaxIC : public CImageComposition {
public:
    explicit CMaxIC(char* data = nullptr);
    // No data of its own: null.
    char* GetFilterDataAddr() override;
    int16_t FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                      VRect* dstRect) override;
    int16_t FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                       VRect* dstRect) override;
};
