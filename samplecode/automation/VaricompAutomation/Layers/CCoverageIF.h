#pragma once

// CCoverageIF: the separation layer's coverage channel in one pass over the
// item channels. The destination (the coverage plane) is filled by the fill
// filter, then combined in turn with each source plane (the enabled items'
// channels, in list order) by the coverage composition, which is what the
// layer otherwise does with one procedure call a step; one pass moves each
// channel between the host and memory once. Every pixel depends on the
// same pixel only, so the filter runs on bands. Neither the fill filter nor
// the composition is owned.

#include "CImageComposition.h"
#include "CImageFilter.h"

class CCoverageIF : public CImageFilter {
public:
    CCoverageIF(CImageFilter* fill, CImageComposition* coverage) : _fill(fill), _coverage(coverage) {}

    // The destination's rectangle; the source map is the caller's.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Prepare(char* data) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    bool IsParallelFilter() override;

private:
    CImageFilter* _fill;
    CImageComposition* _coverage;
};
