/*
 * Keeps one settings record and picks from its fields the routine that paints a rectangle.
 * SetFilterData fills the record, CalculateSrcInfo widens the source request to 57 channels, and
 * Filter returns FilterByte's result code unchanged.
 */
#include "CColorSamplerIF.h"

#include <cstring>

namespace {

// Bits 0 to 56 set; the shift is done in 64 bits because 57 exceeds an int's width.
constexpr uint64_t kAllChannels = (uint64_t(1) << 57) - 1;

} // namespace

void CColorSamplerIF::SetFilterData(char* data)
{
    std::memcpy(&_data, data, sizeof(TColorSamplerData));
}

char* CColorSamplerIF::GetFilterDataAddr()
{
    // Points at the live record, so a write through it changes the next paint without
    // SetFilterData.
    return reinterpret_cast<char*>(&_data);
}

int16_t CColorSamplerIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                                          const TChannelMap* dstMap, int dstMode)
{
    *srcRect = *dstRect;
    // Copied first, since a later copy would overwrite the two masks set below.
    std::memcpy(srcMap, dstMap, sizeof(TChannelMap));
    // The layer's colour channels and the further channel list.
    srcMap->composite = kAllChannels;
    srcMap->extra = kAllChannels;
    *srcMode = dstMode;
    return 0;
}

int16_t CColorSamplerIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

int16_t CColorSamplerIF::FilterVec(TImageRect*, TImageRect*, VRect*, VRect*)
{
    return kFailed;
}

int16_t CColorSamplerIF::FilterMMX(TImageRect*, TImageRect*, VRect*, VRect*)
{
    return kFailed;
}

int16_t CColorSamplerIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    // A count past the slot arrays would read beyond the record.
    if (_data.channelCount < 0 || _data.channelCount > TColorSamplerData::kSlots)
        return kParamErr;
    // Tested before simulation and colour space, so other versions reach their routine even with
    // values refused below.
    if (_data.version != 2)
        return FilterByteV1(src, dst, srcRect, dstRect);
    if (_data.simulationType != 0 && _data.simulationType != 1)
        return kFailed;
    // For example, simulation 1 with colour space 3 leads to FilterByteLabOverprintV9.
    const bool methods = _data.simulationType == 0;
    switch (_data.colorSpace) {
    case 0:
        return methods ? FilterByteRGBMethodV9(src, dst, srcRect, dstRect)
                       : FilterByteRGBOverprintV9(src, dst, srcRect, dstRect);
    case 3:
        return methods ? FilterByteLabMethodV9(src, dst, srcRect, dstRect)
                       : FilterByteLabOverprintV9(src, dst, srcRect, dstRect);
    case 2:
        return methods ? FilterByteCMYKMethodV9(src, dst, srcRect, dstRect)
                       : FilterByteCMYKOverprintV9(src, dst, srcRect, dstRect);
    default:
        return kFailed;
    }
}
