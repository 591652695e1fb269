#pragma once

// CInvertIF: writes 255 - the source byte to every plane of the destination
// (in place when source and destination are the same block). 8-bit data
// only; blocks of different layouts are left unwritten.

#include "CImageFilter.h"

class CInvertIF : public CImageFilter {
public:
    CInvertIF() = default;
    ~CInvertIF() override;

    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
};
