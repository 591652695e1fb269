#pragma once

// CConvertHSLBColorSpaceIF: turns 8-bit RGB (source planes 0-2) into four
// planes with its own arithmetic: hue (0-255, 0 for a grey and for red),
// saturation, lightness (mn + mx) >> 1 and brightness mx.

#include "CImageFilter.h"

class CConvertHSLBColorSpaceIF : public CImageFilter {
public:
    CConvertHSLBColorSpaceIF() = default;
    ~CConvertHSLBColorSpaceIF() override;

    // Same rectangle; all composite and transparency channels of RGB.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    virtual int16_t FilterVec(TImageRect*, TImageRect*, VRect*, VRect*) { return 0; }
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
};
