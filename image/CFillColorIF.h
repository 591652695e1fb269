#pragma once

// CFillColorIF: fills the destination rectangle with one colour and reads no
// source. The colour is kept per plane in plane order (one byte a plane for
// an 8-bit destination, one native 16-bit word a plane for a 16-bit one) in
// a record of 118 bytes that callers write in place through
// GetFilterDataAddr; fillers set its first 56 bytes to 255 before any other
// use. A version-2 destination is 8-bit, a version-3 one takes its depth; any
// depth but 8 and 16 answers -1 and writes nothing.

#include "CImageFilter.h"

class CFillColorIF : public CImageFilter {
public:
    static constexpr int kColourBytes = 118;

    CFillColorIF() = default;

    char* GetFilterDataAddr() override;
    // No source: an empty rectangle, a map of mode -1 with no channel and a
    // mode of -1.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    virtual int16_t FilterVec(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

private:
    alignas(8) char _colour[kColourBytes]{};
};
