#pragma once

// The pixel filter of the channel and separation-of-separation filters: the
// value comes from one plane of the source, a document channel (its number
// + 7, past the prepared planes of the design) or an earlier separation's
// channel (its position). The grey preview shapes the plane's ink by the
// contrast (limited to 0..255; contrast 255 takes the curve's sample 255)
// and the level curve; the mask preview uses the plane value unshaped.
// Modes after 1 and 2 are exchanged for a negative intensity: 0 merges,
// 1 multiplies by the plane's selection, 2 by that of its complement,
// 4 by the plane made all or nothing (grey only), 5 as 2 (grey only); 3 and
// others leave the channel. A plane outside the source leaves the channel.
//
// The record is copied in by SetFilterData before a run and only read while
// bands run in parallel.

#include "CSeparationIF.h"

class CSeparationChannelIF : public CSeparationIF {
public:
    struct TRecord {
        int32_t previewKind; // 0 grey, 1 mask
        int32_t intensity;   // on the 0..255 scale, signed
        int32_t mode;
        int32_t plane;      // channel number or separation number, -1 none
        uint8_t level[256]; // entry k: the curve's sample 255 - k
        double contrast;    // 0..255
        uint8_t spot;
        uint8_t document; // 1: a document channel (plane = number + 7)
    };

    void SetFilterData(char* data) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;

    // (plane value, destination, mask, f, g, |I|, sign, spot modulus).
    virtual int FilterPixelGray(int s, int d, int e, int f, int g, int I, int sign, int m);
    // (plane value, destination, mask, |I|, sign).
    virtual int FilterPixelMask(int s, int d, int e, int I, int sign);
    int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;

    const TRecord& Record() const { return _record; }

private:
    TRecord _record{};
};
