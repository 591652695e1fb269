#pragma once

// CFilledFirstIF: an item's first selection filter with the fill of the
// item's channel before it, in the same pass: each block of the destination
// is filled by the fill filter, then the selection filter combines the
// source into it. The layer otherwise fills the channel with a procedure
// call of its own, moving it between the host and memory once more. Only
// for a filter whose source is not the channel it writes (the fill would
// not be seen in its source block). Neither filter is owned.

#include "CImageFilter.h"

class CFilledFirstIF : public CImageFilter {
public:
    CFilledFirstIF(CImageFilter* fill, CImageFilter* inner) : _fill(fill), _inner(inner) {}

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    // Both filters' preparations, the fill's first.
    int16_t Prepare(char* data) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    bool IsParallelFilter() override;

private:
    CImageFilter* _fill;
    CImageFilter* _inner;
};
