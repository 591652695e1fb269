/*
 * Fills the destination plane, then folds the source planes into it one after another, so each
 * composition step works on the result of the step before. Preparation goes to the fill filter
 * alone, and the first non-zero code ends the pass with the planes done so far left in the
 * destination.
 */
#include "CCoverageIF.h"

#include <cstdint>

int16_t CCoverageIF::CalculateSrcInfo(VRect* srcRect, TChannelMap*, int*, const VRect* dstRect,
                                      const TChannelMap*, int)
{
    if (!srcRect || !dstRect)
        return kParamErr;
    *srcRect = *dstRect;
    return 0;
}

int16_t CCoverageIF::Prepare(char* data)
{
    if (!_fill || !_coverage)
        return kParamErr;
    return _fill->Prepare(data);
}

int16_t CCoverageIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!_fill || !_coverage || !src || !dst || !srcRect || !dstRect || !src->data)
        return kParamErr;
    if (const int16_t code = _fill->Filter(nullptr, dst, nullptr, dstRect); code != 0)
        return code;
    const int planes = int(src->hiPlane) - src->loPlane + 1;
    for (int k = 0; k < planes; ++k) {
        // Plane k alone, as the composition gets an item's channel.
        TImageRect plane = *src;
        // Planes lie planeBytes apart, so plane k starts k strides in. A source with loPlane 2 and
        // hiPlane 4 gives three steps, labelled 2, 3 and 4.
        plane.data = static_cast<uint8_t*>(src->data) + k * src->planeBytes;
        plane.loPlane = plane.hiPlane = int16_t(src->loPlane + k);
        // The destination is passed both as the backdrop and as the result, which is what
        // accumulates the coverage.
        if (const int16_t code = _coverage->Filter(dst, &plane, dst, dstRect, srcRect, dstRect); code != 0)
            return code;
    }
    return 0;
}

bool CCoverageIF::IsParallelFilter()
{
    return _fill && _coverage && _fill->IsParallelFilter() && _coverage->IsParallelFilter();
}
