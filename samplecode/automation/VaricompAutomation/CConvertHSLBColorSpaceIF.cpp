/*
 * Derives hue, saturation, lightness and brightness from each RGB pixel independently.
 * CalculateSrcInfo asks for RGB input whatever the destination's map or mode, and Filter passes
 * straight to FilterByte, which does the work. No state is kept between calls.
 */
#include "CConvertHSLBColorSpaceIF.h"

#include "HistogramHSLB.h"
#include "SepFilterParts.h"

#include <cstring>

CConvertHSLBColorSpaceIF::~CConvertHSLBColorSpaceIF() = default;

int16_t CConvertHSLBColorSpaceIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                                   const VRect* dstRect, const TChannelMap*, int)
{
    if (srcRect && dstRect)
        *srcRect = *dstRect;
    if (srcMap) {
        // Clearing first leaves channel requests only for the composite and transparency set
        // below.
        std::memset(srcMap, 0, sizeof *srcMap);
        srcMap->mode = -1;
        srcMap->composite = qelsep::kAllChannels;
        srcMap->transparency = qelsep::kAllChannels;
    }
    if (srcMode)
        *srcMode = 3;
    return 0;
}

int16_t CConvertHSLBColorSpaceIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

int16_t CConvertHSLBColorSpaceIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!src || !dst || !srcRect || !dstRect || !src->data || !dst->data)
        return kParamErr;
    // The output has one plane more than the colour input; planes beyond these counts are neither
    // read nor written.
    if (int(src->hiPlane) - src->loPlane + 1 < 3 || int(dst->hiPlane) - dst->loPlane + 1 < 4)
        return kParamErr;
    const int64_t rows = int64_t(dstRect->bottom) - dstRect->top;
    const int64_t cols = int64_t(dstRect->right) - dstRect->left;
    const int64_t ss = src->planeBytes, ds = dst->planeBytes;
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* in = static_cast<const uint8_t*>(src->data) + (srcRect->top + y) * src->rowBytes +
                            int64_t(srcRect->left) * src->colBytes;
        uint8_t* out = static_cast<uint8_t*>(dst->data) + (dstRect->top + y) * dst->rowBytes +
                       int64_t(dstRect->left) * dst->colBytes;
        for (int64_t x = 0; x < cols; ++x, in += src->colBytes, out += dst->colBytes) {
            // All three components are read before the first output byte of the pixel is written.
            const int r = in[0], g = in[ss], b = in[2 * ss];
            const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
            const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
            const qelsep::THueSat hs = qelsep::HueSaturation(r, g, b);
            out[0] = uint8_t(hs.hue);
            out[ds] = uint8_t(hs.saturation);
            // The sum is at most 510, so the half fits a byte. For 200, 100, 50 the lightness is
            // (50 + 200) >> 1 = 125 and the brightness 200.
            out[2 * ds] = uint8_t((mn + mx) >> 1);
            out[3 * ds] = uint8_t(mx);
        }
    }
    return 0;
}
