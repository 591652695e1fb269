#pragma once

// The pixel filter of the white separation filter, the black filter's
// mirror without a saturation curve: light pixels are selected by
// l x lightness table[l] (pure black never enters), multiplied by
// 255 / (255 - contrast) and shaped by the level curve before the
// combination mode merges it. No neutral test. With contrast 255 every
// pixel takes 255 - level(255).
//
// The record is copied in by SetFilterData before a run and only read while
// bands run in parallel.

#include "CSeparationIF.h"

class CSeparationWIF : public CSeparationIF {
public:
    struct TRecord {
        int32_t previewKind; // 0 grey, 1 mask
        int32_t intensity;   // on the 0..255 scale, signed
        int32_t mode;        // 0, 1, 2
        uint8_t unused[512]; // zero, never read
        uint8_t lightness[256];
        uint8_t level[256]; // reversed: entry 255 - x is the level at x
        double contrast;    // 0..255
        uint8_t spot;
    };

    void SetFilterData(char* data) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;

    virtual int FilterPixelGray(int R, int G, int B, int d, int e, int f, int g, int I, int sI, int m);
    virtual int FilterPixelGrayEx(int R, int G, int B, int l, int d, int e, int f, int g, int I, int sI,
                                  int m);
    virtual int FilterPixelMask(int R, int G, int B, int d, int e, int I, int sI);
    virtual int FilterPixelMaskEx(int R, int G, int B, int l, int d, int e, int I, int sI);
    int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;

    const TRecord& Record() const { return _record; }

private:
    TRecord _record{};
};
