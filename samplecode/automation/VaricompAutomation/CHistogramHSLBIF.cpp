/*
 * Adds pixels to one running record, either singly through FilterPixel or by the block through
 * FilterByte, with the same binning rules. Totals grow from block to block until ResetFilter
 * clears them or SetFilterData replaces them, so a new count must start with one of these.
 */
#include "CHistogramHSLBIF.h"

#include "SepFilterParts.h"

#include <cstring>
#include <vector>

CHistogramHSLBIF::CHistogramHSLBIF()
{
    // A virtual call from a constructor runs this class's version, even when a subclass overrides
    // it.
    ResetFilter();
}

CHistogramHSLBIF::~CHistogramHSLBIF() = default;

void CHistogramHSLBIF::SetFilterData(char* data)
{
    if (data)
        std::memcpy(&_record, data, sizeof _record);
}

char* CHistogramHSLBIF::GetFilterDataAddr()
{
    return reinterpret_cast<char*>(&_record);
}

int16_t CHistogramHSLBIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                           const VRect* dstRect, const TChannelMap*, int)
{
    if (srcRect && dstRect)
        *srcRect = *dstRect;
    if (srcMap) {
        // Clears every other channel request, so that only the fields set below ask for anything.
        std::memset(srcMap, 0, sizeof *srcMap);
        srcMap->mode = -1;
        srcMap->composite = qelsep::kAllChannels;
        srcMap->transparency = qelsep::kAllChannels;
    }
    if (srcMode)
        *srcMode = 3;
    return 0;
}

int16_t CHistogramHSLBIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

void CHistogramHSLBIF::ResetFilter()
{
    _record.count = 0;
    for (int i = 0; i < 256; ++i)
        _record.hue[i] = _record.saturation[i] = _record.lightness[i] = _record.brightness[i] = 0;
}

void CHistogramHSLBIF::FilterPixel(unsigned r, unsigned g, unsigned b)
{
    // Masking to 8 bits keeps every index inside the 256 bins.
    const int R = int(r & 255), G = int(g & 255), B = int(b & 255);
    const int mn = R < G ? (R < B ? R : B) : (G < B ? G : B);
    const int mx = R > G ? (R > B ? R : B) : (G > B ? G : B);
    ++_record.count;
    const qelsep::THueSat hs = qelsep::HueSaturation(R, G, B);
    // A grey still counts in the other three histograms, so the hue bins can add up to less than
    // count.
    if (hs.saturation != 0)
        _record.hue[hs.hue] += 1;
    _record.saturation[hs.saturation] += 1;
    _record.lightness[(mn + mx) >> 1] += 1;
    _record.brightness[mx] += 1;
}

int16_t CHistogramHSLBIF::FilterByte(TImageRect* src, TImageRect*, VRect* srcRect, VRect*)
{
    if (!src || !srcRect || !src->data)
        return kParamErr;
    if (int(src->hiPlane) - src->loPlane + 1 < 3)
        return kParamErr;
    // Whole counts are gathered in integers and added to the record once:
    // the same sums, without an extended-precision add a pixel.
    std::vector<uint64_t> counts(4 * 256, 0);
    // One buffer of 1024 counters is cut into four runs of 256.
    uint64_t* hue = counts.data();
    uint64_t* saturation = hue + 256;
    uint64_t* lightness = saturation + 256;
    uint64_t* brightness = lightness + 256;
    uint64_t pixels = 0;
    const int64_t step = src->planeBytes;
    // An empty rectangle skips the loops, leaves the record as it was and still returns 0.
    for (int64_t y = srcRect->top; y < srcRect->bottom; ++y) {
        const uint8_t* p = static_cast<const uint8_t*>(src->data) + y * src->rowBytes +
                           int64_t(srcRect->left) * src->colBytes;
        for (int64_t x = srcRect->left; x < srcRect->right; ++x, p += src->colBytes) {
            // For (200, 100, 50) the least is 50 and the greatest 200, so lightness bin 125 and
            // brightness bin 200 go up by one.
            const int r = p[0], g = p[step], b = p[2 * step];
            const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
            const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
            const qelsep::THueSat hs = qelsep::HueSaturation(r, g, b);
            ++pixels;
            if (hs.saturation != 0)
                ++hue[hs.hue];
            ++saturation[hs.saturation];
            ++lightness[(mn + mx) >> 1];
            ++brightness[mx];
        }
    }
    // Added to the record, not assigned, because earlier blocks of the same walk are already in
    // it.
    _record.count += pixels;
    for (int i = 0; i < 256; ++i) {
        _record.hue[i] += static_cast<long double>(hue[i]);
        _record.saturation[i] += static_cast<long double>(saturation[i]);
        _record.lightness[i] += static_cast<long double>(lightness[i]);
        _record.brightness[i] += static_cast<long double>(brightness[i]);
    }
    return 0;
}
