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

namespace {

// Whether every sum of the record is a whole number below 2^63: then adding
// a bin's whole total once gives the very long double that adding its
// pixels' weights one by one gives (a long double holds such integers
// exactly), and the pixels can be counted in integers.
bool WholeSums(const THistogramHSLB& r)
{
    for (const long double* bins : {r.hue, r.saturation, r.lightness, r.brightness})
        for (int i = 0; i < 256; ++i)
            if (!(bins[i] >= 0 && bins[i] < 0x1p63L) || bins[i] != static_cast<long double>(uint64_t(bins[i])))
                return false;
    return true;
}

} // namespace

int16_t CHistogramHSLBMaskIF::FilterByte(TImageRect* src, TImageRect*, VRect* srcRect, VRect*)
{
    if (!src || !srcRect || !src->data)
        return kParamErr;
    if (int(src->hiPlane) - src->loPlane + 1 < 4)
        return kParamErr;
    const int64_t step = src->planeBytes;
    // A pixel counts by its saturation alone and its lightness alone: the
    // cuts and windows are decided once for each of the 256 values.
    uint8_t saturationCounts[256], lightnessCounts[256];
    for (int v = 0; v < 256; ++v) {
        saturationCounts[v] = v > _greyCut && InsideRange(v, _satFrom, _satTo);
        lightnessCounts[v] =
            !InsideRange(v, _lightCut, 255) && !InsideRange(v, 0, _darkCut) && InsideRange(v, _lightFrom, _lightTo);
    }
    auto row = [&](int64_t y) {
        return static_cast<const uint8_t*>(src->data) + y * src->rowBytes + int64_t(srcRect->left) * src->colBytes;
    };
    if (!WholeSums(_record)) {
        for (int64_t y = srcRect->top; y < srcRect->bottom; ++y) {
            const uint8_t* p = row(y);
            for (int64_t x = srcRect->left; x < srcRect->right; ++x, p += src->colBytes) {
                const int h = p[0], s = p[step], l = p[2 * step], b = p[3 * step];
                if (!(saturationCounts[s] & lightnessCounts[l]))
                    continue;
                const uint8_t w = _weights[h];
                ++_record.count;
                _record.hue[h] += w;
                _record.saturation[s] += w;
                _record.lightness[l] += w;
                _record.brightness[b] += w;
            }
        }
        return 0;
    }
    // Whole sums: each bin's integer total added once gives what adding its
    // pixels' weights one by one gives. A counted pixel whose hue weighs 0
    // adds 0 to every bin, so it only counts. Neighbouring pixels often fall
    // in the same bins: they add to two sets of bins in turn, so that one
    // addition need not wait for the one before it.
    uint64_t pixels = 0;
    uint64_t bins[2][4][256] = {};
    const auto add = [&](const uint8_t* p, uint64_t (&set)[4][256]) {
        const uint8_t s = p[step], l = p[2 * step];
        const uint8_t counted = saturationCounts[s] & lightnessCounts[l];
        pixels += counted;
        const uint64_t w = _weights[p[0]] & uint8_t(-counted);
        if (!w)
            return;
        set[0][p[0]] += w;
        set[1][s] += w;
        set[2][l] += w;
        set[3][p[3 * step]] += w;
    };
    const int64_t col = src->colBytes;
    for (int64_t y = srcRect->top; y < srcRect->bottom; ++y) {
        const uint8_t* p = row(y);
        int64_t x = srcRect->left;
        for (; x + 1 < srcRect->right; x += 2, p += 2 * col) {
            add(p, bins[0]);
            add(p + col, bins[1]);
        }
        if (x < srcRect->right)
            add(p, bins[0]);
    }
    _record.count += pixels;
    for (int i = 0; i < 256; ++i) {
        _record.hue[i] += static_cast<long double>(bins[0][0][i] + bins[1][0][i]);
        _record.saturation[i] += static_cast<long double>(bins[0][1][i] + bins[1][1][i]);
        _record.lightness[i] += static_cast<long double>(bins[0][2][i] + bins[1][2][i]);
        _record.brightness[i] += static_cast<long double>(bins[0][3][i] + bins[1][3][i]);
    }
    return 0;
}
