#pragma once

// CAlignedBandsIF: runs a filter whose source rectangle is its destination
// rectangle grown (the median window) on the layer pipeline's bands with
// each band's source rows matching its destination rows. The band runner
// splits source and destination by their own heights, which for a grown
// source gives bands whose rows no longer correspond; this filter answers
// that it cannot be split, and splits the call itself: destination band k
// gets the source rows from the same offset, grown by the same margin.
//
// The wrapped filter is not owned; its record and source questions pass
// through, except that the source map asked for is kept (the caller has
// chosen it).

#include "CImageFilter.h"

class CAlignedBandsIF : public CImageFilter {
public:
    explicit CAlignedBandsIF(CImageFilter* inner = nullptr) : _inner(inner) {}

    void SetInner(CImageFilter* inner) { _inner = inner; }
    CImageFilter* GetInner() const { return _inner; }

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    // The runner must hand over whole tiles.
    bool IsParallelFilter() override { return false; }

private:
    CImageFilter* _inner;
};
