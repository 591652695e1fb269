#pragma once

// The pixel filter of the CMY separation filter. A pixel's ink sum is its
// cyan, magenta and yellow content (255 - R, 255 - G, 255 - B) weighted per
// ink; the grey preview multiplies it by 255 / (255 - contrast) and shapes
// it by the level curve (contrast 255 takes the curve's sample 0), the
// mask preview uses 255 - the sum unshaped. The combination modes are
// those of the other selection filters.
//
// The record is copied in by SetFilterData before a run and only read while
// bands run in parallel.

#include "CSeparationIF.h"

class CSeparationCMYIF : public CSeparationIF {
public:
    struct TRecord {
        int32_t previewKind;           // 0 grey, 1 mask
        int32_t intensity;             // on the 0..255 scale, signed
        int32_t mode;                  // 0, 1, 2
        int32_t cyan, magenta, yellow; // weights on the 0..255 scale, signed
        uint8_t level[256];            // entry k: the curve's sample 255 - k
        double contrast;               // 0..255
        uint8_t spot;
    };

    void SetFilterData(char* data) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;

    // (ink sum, destination, mask, sign, |I|, f, g, spot modulus).
    virtual int FilterPixelGray(int S, int d, int e, int sign, int I, int f, int g, int m);
    // (ink sum, destination, mask, sign, |I|).
    virtual int FilterPixelMask(int S, int d, int e, int sign, int I);
    int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;

    // The weighted ink sum of a pixel.
    int InkSum(int R, int G, int B) const;
    const TRecord& Record() const { return _record; }

private:
    TRecord _record{};
};
