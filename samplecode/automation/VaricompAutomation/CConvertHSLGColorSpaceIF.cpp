/*
 * Runs the inherited conversion twice over the same rectangles: once with _dstSpace 5 for the
 * first three planes, then with 4 for the plane after them. The second pass runs only if the first
 * returned 0 and there is a destination.
 */
#include "CConvertHSLGColorSpaceIF.h"

#include <cstring>

CConvertHSLGColorSpaceIF::CConvertHSLGColorSpaceIF(PSColorSpaceSuite1* suite, CMemoryController* controller)
    : CConvertColorSpaceIF(suite, controller)
{
    _dstSpace = 5;
}

CConvertHSLGColorSpaceIF::~CConvertHSLGColorSpaceIF() = default;

void CConvertHSLGColorSpaceIF::SetFilterData(char* data)
{
    if (data)
        std::memcpy(&_srcSpace, data, sizeof _srcSpace);
}

int16_t CConvertHSLGColorSpaceIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                                   const VRect* dstRect, const TChannelMap* dstMap, int)
{
    TChannelMap base{};
    base.mode = -1;
    return _sourceInfo(srcRect, srcMap, srcMode, dstRect, dstMap, base);
}

int16_t CConvertHSLGColorSpaceIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    _dstSpace = 5;
    int16_t result = _convert(src, dst, srcRect, dstRect);
    if (result != 0 || !dst)
        return result;
    // The grey goes into the plane after the three HSL planes.
    TImageRect grey = *dst;
    grey.data = static_cast<uint8_t*>(dst->data) + 3 * dst->planeBytes;
    // The view drops the three planes it skips, but hiPlane never falls below loPlane: planes 0 to
    // 3 become 0 to 0.
    grey.hiPlane = int16_t(grey.hiPlane - 3 < grey.loPlane ? grey.loPlane : grey.hiPlane - 3);
    _dstSpace = 4;
    result = _convert(src, &grey, srcRect, dstRect);
    // Put back on failure too, since _dstSpace outlives the call.
    _dstSpace = 5;
    return result;
}
