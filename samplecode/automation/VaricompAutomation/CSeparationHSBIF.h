#pragma once

// The pixel filter of the hue, saturation and brightness separation filter.
// Each pixel's selection is hue table[h] x brightness table[b], weighted by
// the lightness against the contrast and by saturation table[s], shaped by
// the level curve (grey preview) and merged into the channel by the mode:
// 0 adds ink (a negative intensity removes it), 1 multiplies (ink stays
// where channel and selection both hold it), 2 scales the channel's ink by
// the selection; a negative intensity exchanges 1 and 2. Neutral pixels
// (channel spread below 2) are never changed. With the spot flag the grey
// result is all or nothing. The mask preview (kind 1) leaves out the level
// curve, the lightness weight and the spot flag.
//
// The record is copied in by SetFilterData before a run and only read while
// bands run in parallel.

#include "CSeparationIF.h"

class CSeparationHSBIF : public CSeparationIF {
public:
    struct TRecord {
        int32_t previewKind; // 0 grey, 1 mask
        int32_t intensity;   // -255..255
        int32_t mode;        // 0, 1, 2
        uint8_t hue[256];
        uint8_t saturation[256];
        uint8_t brightness[256];
        uint8_t level[256]; // reversed: entry 255 - x is the level at x
        double contrast;    // 0..255
        uint8_t spot;
    };

    void SetFilterData(char* data) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;

    virtual int FilterPixelGray(int R, int G, int B, int d, int e, int f, int g, int I, int sI, int m);
    virtual int FilterPixelGrayEx(int R, int G, int B, int h, int s, int b, int l, int d, int e, int f, int g,
                                  int I, int sI, int m);
    virtual int FilterPixelMask(int R, int G, int B, int d, int e, int I, int sI);
    virtual int FilterPixelMaskEx(int R, int G, int B, int h, int s, int b, int l, int d, int e, int I,
                                  int sI);
    int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;

    const TRecord& Record() const { return _record; }

    // Hue, saturation, brightness and lightness of an RGB pixel, 0..255.
    static void HSBL(int R, int G, int B, int& h, int& s, int& b, int& l);

private:
    TRecord _record{};
};
