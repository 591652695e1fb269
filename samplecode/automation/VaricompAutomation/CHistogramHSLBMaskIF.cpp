#include "CHistogramHSLBMaskIF.h"

#include "SepFilterParts.h"

#include <cstring>

CHistogramHSLBMaskIF::CHistogramHSLBMaskIF()
{
    std::memset(&_record, 0, sizeof _record);
    for (int i = 0; i < 256; ++i)
        _record.hue[i] = _record.saturation[i] = _record.lightness[i] = _record.brightness[i] = 0;
}

CHistogramHSLBMaskIF::~CHistogramHSLBMaskIF() = default;

void CHistogramHSLBMaskIF::SetFilterData(char* data)
{
    if (data)
        std::memcpy(&_record, data, sizeof _record);
}

char* CHistogramHSLBMaskIF::GetFilterDataAddr()
{
    return reinterpret_cast<char*>(&_record);
}

int16_t CHistogramHSLBMaskIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                               const VRect* dstRect, const TChannelMap*, int)
{
    if (srcRect && dstRect)
        *srcRect = *dstRect;
    if (srcMap) {
        std::memset(srcMap, 0, sizeof *srcMap);
        srcMap->mode = -1;
        srcMap->composite = qelsep::kAllChannels;
        srcMap->transparency = qelsep::kAllChannels;
    }
    if (srcMode)
        *srcMode = 3;
    return 0;
}

int16_t CHistogramHSLBMaskIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

void CHistogramHSLBMaskIF::ParamFilter(const uint8_t* weights, uint8_t satFrom, uint8_t satTo,
                                       uint8_t lightFrom, uint8_t lightTo, uint8_t darkCut, uint8_t lightCut,
                                       int16_t greyCut)
{
    _record.count = 0;
    for (int i = 0; i < 256; ++i)
        _record.hue[i] = _record.saturation[i] = _record.lightness[i] = _record.brightness[i] = 0;
    if (weights)
        std::memcpy(_weights, weights, sizeof _weights);
    else
        std::memset(_weights, 0, sizeof _weights);
    _satFrom = satFrom;
    _satTo = satTo;
    _lightFrom = lightFrom;
    _lightTo = lightTo;
    _darkCut = darkCut;
    _lightCut = lightCut;
    _greyCut = greyCut;
}

bool CHistogramHSLBMaskIF::InsideRange(int64_t value, int64_t from, int64_t to)
{
    if (to >= from)
        return from <= value && value <= to;
    return value < to || value > from;
}

int16_t CHistogramHSLBMaskIF::FilterByte(TImageRect* src, TImageRect*, VRect* srcRect, VRect*)
{
    if (!src || !srcRect || !src->data)
        return kParamErr;
    if (int(src->hiPlane) - src->loPlane + 1 < 4)
        return kParamErr;
    const int64_t step = src->planeBytes;
    for (int64_t y = srcRect->top; y < srcRect->bottom; ++y) {
        const uint8_t* p = static_cast<const uint8_t*>(src->data) + y * src->rowBytes +
                           int64_t(srcRect->left) * src->colBytes;
        for (int64_t x = srcRect->left; x < srcRect->right; ++x, p += src->colBytes) {
            const int h = p[0], s = p[step], l = p[2 * step], b = p[3 * step];
            if (InsideRange(l, _lightCut, 255) || InsideRange(l, 0, _darkCut) || s <= _greyCut)
                continue;
            if (!InsideRange(s, _satFrom, _satTo) || !InsideRange(l, _lightFrom, _lightTo))
                continue;
            const long double w = _weights[h];
            ++_record.count;
            _record.hue[h] += w;
            _record.saturation[s] += w;
            _record.lightness[l] += w;
            _record.brightness[b] += w;
        }
    }
    return 0;
}
