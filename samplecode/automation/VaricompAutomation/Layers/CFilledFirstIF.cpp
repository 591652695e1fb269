/*
 * Chains two filters on the same destination block: the fill writes it first, and the inner filter
 * then works over the filled pixels. Source questions go to the inner filter alone, while
 * preparation and the parallel answer involve both.
 */
#include "CFilledFirstIF.h"

int16_t CFilledFirstIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                         const VRect* dstRect, const TChannelMap* dstMap, int dstMode)
{
    if (!_inner)
        return kParamErr;
    return _inner->CalculateSrcInfo(srcRect, srcMap, srcMode, dstRect, dstMap, dstMode);
}

int16_t CFilledFirstIF::Prepare(char* data)
{
    if (!_fill || !_inner)
        return kParamErr;
    if (const int16_t code = _fill->Prepare(data); code != 0)
        return code;
    return _inner->Prepare(data);
}

int16_t CFilledFirstIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!_fill || !_inner)
        return kParamErr;
    // The fill gets no source, so it must work from its destination alone. If it fails, the inner
    // filter is not run.
    if (const int16_t code = _fill->Filter(nullptr, dst, nullptr, dstRect); code != 0)
        return code;
    return _inner->Filter(src, dst, srcRect, dstRect);
}

bool CFilledFirstIF::IsParallelFilter()
{
    return _fill && _inner && _fill->IsParallelFilter() && _inner->IsParallelFilter();
}
