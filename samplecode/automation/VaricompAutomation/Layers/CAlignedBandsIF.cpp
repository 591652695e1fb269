/*
 * Splits one call of a wrapped filter into horizontal bands and runs them through the layer
 * pipeline's band runner. The inner filter answers the source question before filtering, and its
 * own parallel flag decides whether the call is divided at all.
 */
#include "CAlignedBandsIF.h"

#include "UPSLayerProcs.h"

#include <algorithm>

int16_t CAlignedBandsIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                          const VRect* dstRect, const TChannelMap* dstMap, int dstMode)
{
    if (!_inner)
        return kParamErr;
    TChannelMap asked{};
    if (srcMap)
        asked = *srcMap;
    // The inner filter may overwrite the map it is given, so the caller's copy is put back
    // afterwards, even when the call fails.
    const int16_t code = _inner->CalculateSrcInfo(srcRect, srcMap, srcMode, dstRect, dstMap, dstMode);
    if (srcMap)
        *srcMap = asked;
    return code;
}

int16_t CAlignedBandsIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!_inner || !srcRect || !dstRect)
        return kParamErr;
    const int rows = dstRect->bottom - dstRect->top;
    int count = std::min<int>(UPSLayerProcs::sAsyncFilterCount, int(UPSLayerProcs::kMaxBands));
    // A band needs at least one row, so a short destination lowers the count; below two the inner
    // filter gets the original rectangles.
    count = std::min(count, rows);
    if (count < 2 || !_inner->IsParallelFilter())
        return _inner->Filter(src, dst, srcRect, dstRect);
    VRect dstBands[UPSLayerProcs::kMaxBands], srcBands[UPSLayerProcs::kMaxBands];
    UPSLayerProcs::_splitVRect(dstRect, dstBands, unsigned(count));
    // The source's extra rows beyond the destination's (both margins).
    const int grow = (srcRect->bottom - srcRect->top) - rows;
    // With destination rows 0-100 and source rows -2-102, grow is 4; a band of rows 50-100 then
    // has offset 50 and reads source rows 48-102. Neighbouring source bands overlap by the margin,
    // while the destination bands stay apart.
    for (int k = 0; k < count; ++k) {
        const int offset = dstBands[k].top - dstRect->top;
        srcBands[k] =
            VRect{srcRect->top + offset, srcRect->left,
                  srcRect->top + offset + (dstBands[k].bottom - dstBands[k].top) + grow, srcRect->right};
    }
    return UPSLayerProcs::_runBands(
        unsigned(count), [&](unsigned k) { return _inner->Filter(src, dst, &srcBands[k], &dstBands[k]); });
}
