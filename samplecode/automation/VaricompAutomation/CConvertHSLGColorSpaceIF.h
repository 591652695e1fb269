#pragma once

// CConvertHSLGColorSpaceIF: converts a colour source through the host's
// suite into four planes: hue, saturation and lightness (planes 0-2) and
// grey (plane 3). Its source map starts empty: it reads all composite (and
// merged composite) channels the destination asks for any of.

#include "CConvertColorSpaceIF.h"

class CConvertHSLGColorSpaceIF : public CConvertColorSpaceIF {
public:
    CConvertHSLGColorSpaceIF(PSColorSpaceSuite1* suite, CMemoryController* controller);
    ~CConvertHSLGColorSpaceIF() override;

    // One int16_t: the source space.
    void SetFilterData(char* data) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
};
