#pragma once

// The pixel filter of the hue, saturation and lightness separation filter:
// the hue, saturation and brightness filter's pass with the lightness plane
// in the place of the brightness plane. Each pixel's selection is hue
// table[h] x lightness table[l], weighted by the lightness against the
// contrast and by saturation table[s], shaped by the level curve (grey
// preview) and merged by the combination mode. Neutral pixels (channel
// spread below 2) are never changed.
//
// The record is copied in by SetFilterData before a run and only read while
// bands run in parallel.

#include "CSeparationIF.h"

class CSeparationHSLIF : public CSeparationIF {
public:
    struct TRecord {
        int32_t previewKind; // 0 grey, 1 mask
        int32_t intensity;   // on the 0..255 scale, signed
        int32_t mode;        // 0, 1, 2
        uint8_t hue[256];
        uint8_t saturation[256];
        uint8_t lightness[256];
        uint8_t level[256]; // reversed: entry 255 - x is the level at x
        double contrast;    // 0..255
        uint8_t spot;
    };

    void SetFilterData(char* data) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;

    virtual int FilterPixelGray(int R, int G, int B, int d, int e, int f, int g, int I, int sI, int m);
    virtual int FilterPixelGrayEx(int R, int G, int B, int h, int s, int l, int d, int e, int f, int g, int I,
                                  int sI, int m);
    virtual int FilterPixelMask(int R, int G, int B, int d, int e, int I, int sI);
    virtual int FilterPixelMaskEx(int R, int G, int B, int h, int s, int l, int d, int e, int I, int sI);
    int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;

    const TRecord& Record() const { return _record; }

private:
    TRecord _record{};
};
