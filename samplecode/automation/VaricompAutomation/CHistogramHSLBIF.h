#pragma once

// CHistogramHSLBIF: counts the hue, saturation, lightness and brightness of
// 8-bit RGB pixels (source planes 0, 1, 2) into one THistogramHSLB while the
// layer pipeline walks the design; it writes no pixels. A grey pixel has no
// hue and is left out of the hue histogram. The record is read through
// GetFilterDataAddr after the walk. Every pixel updates the one record, so
// the filter never runs in parallel bands.

#include "CImageFilter.h"
#include "HistogramHSLB.h"

class CHistogramHSLBIF : public CImageFilter {
public:
    CHistogramHSLBIF();
    ~CHistogramHSLBIF() override;

    // Overwrites the record whole (a THistogramHSLB).
    void SetFilterData(char* data) override;
    char* GetFilterDataAddr() override;
    // Same rectangle; all composite and transparency channels of RGB.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    bool IsParallelFilter() override { return false; }

    // Clears the count and the four histograms.
    virtual void ResetFilter();
    virtual void FilterPixel(unsigned r, unsigned g, unsigned b);
    virtual int16_t FilterVec(TImageRect*, TImageRect*, VRect*, VRect*) { return 0; }
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

    const THistogramHSLB& Histogram() const { return _record; }

private:
    THistogramHSLB _record;
};
