#pragma once

// CHistogramHSLBMaskIF: the histogram of pixels already converted to hue,
// saturation, lightness and brightness (source planes 0 to 3), counting only
// the pixels inside a saturation window and a lightness window and outside
// the light, dark and grey cuts, each counted pixel weighted by the weight
// of its hue. The grey cut leaves out the saturations at or below it
// (saturation 0 with a cut of 0); kNoGreyCut leaves none out. A window whose end is below its start wraps: it holds the
// values below the end and above the start, not the two ends themselves.
//
// Freshly made, the light cut 0 excludes every lightness, so the filter
// counts nothing until ParamFilter sets it up. It writes no pixels and never
// runs in parallel bands.

#include "CImageFilter.h"
#include "HistogramHSLB.h"

#include <cstdint>

class CHistogramHSLBMaskIF : public CImageFilter {
public:
    CHistogramHSLBMaskIF();
    ~CHistogramHSLBMaskIF() override;

    void SetFilterData(char* data) override;
    char* GetFilterDataAddr() override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    bool IsParallelFilter() override { return false; }

    static constexpr int16_t kNoGreyCut = -1;

    // Clears the histogram, copies the 256 hue weights (all 0 for null) and
    // keeps the windows and cuts (the grey cut -1 to 255).
    virtual void ParamFilter(const uint8_t* weights, uint8_t satFrom, uint8_t satTo, uint8_t lightFrom,
                             uint8_t lightTo, uint8_t darkCut, uint8_t lightCut, int16_t greyCut);
    virtual bool InsideRange(int64_t value, int64_t from, int64_t to);
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

    const THistogramHSLB& Histogram() const { return _record; }

private:
    THistogramHSLB _record;
    uint8_t _weights[256] = {};
    uint8_t _satFrom = 0, _satTo = 255, _lightFrom = 0, _lightTo = 255;
    uint8_t _lightCut = 0, _darkCut = 0;
    int16_t _greyCut = 0;
};
