#pragma once

// CInterlaceIF: copies the samples of one block into another of a different
// arrangement (planar into interleaved and back). For every pixel of the
// destination rectangle it copies the destination's plane count of samples
// from the matching source pixel, stepping each block by its own plane,
// column and row bytes; the rectangles' top-left corners are taken from each
// block's first byte. Samples are bytes. It has no data and always
// answers 0.

#include "CImageFilter.h"

class CInterlaceIF : public CImageFilter {
public:
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    virtual int16_t FilterVec(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
};
