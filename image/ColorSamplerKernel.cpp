#include "ColorSamplerKernel.h"

#include "UColorGradient.h"

namespace qelsampler {

TBetween::TBetween()
{
    for (int d = 0; d < 256; ++d)
        for (int t = 0; t < 256; ++t) {
            const uint8_t first[4] = {uint8_t(255 - d), 0, 0, 0}, second[4] = {255, 0, 0, 0};
            uint8_t out[4];
            UColorGradient::ColorBetween2Colors(first, second, t, out, 256);
            part[d][t] = uint8_t(255 - out[0]);
        }
}

const TBetween& betweenTable()
{
    static const TBetween table;
    return table;
}

int16_t prepare(const TColorSamplerData& d, TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect,
                bool rgbTables, TFrame& frame)
{
    if (d.channelCount < 0 || d.channelCount > TColorSamplerData::kSlots)
        return CImageFilter::kParamErr;
    if (!dst || !dstRect)
        return CImageFilter::kParamErr;
    frame.d = &d;
    frame.width = int64_t(dstRect->right) - dstRect->left;
    frame.height = int64_t(dstRect->bottom) - dstRect->top;
    frame.dstCol = dst->colBytes;
    frame.dstRow = dst->rowBytes;
    frame.dstPlane = dst->planeBytes;
    frame.dstOrigin =
        static_cast<uint8_t*>(dst->data) + dstRect->left * dst->colBytes + dstRect->top * dst->rowBytes;
    frame.imageLeft = long(dst->bounds.left) + dstRect->left;
    frame.imageTop = long(dst->bounds.top) + dstRect->top;
    const VRect& sr = srcRect ? *srcRect : *dstRect;
    const int planes = src ? src->hiPlane - src->loPlane + 1 : 0;
    if (src) {
        frame.srcCol = src->colBytes;
        frame.srcRow = src->rowBytes;
        frame.srcOrigin =
            static_cast<const uint8_t*>(src->data) + sr.left * src->colBytes + sr.top * src->rowBytes;
    }
    frame.slots.reserve(size_t(d.channelCount));
    for (int s = 0; s < d.channelCount; ++s) {
        const int ch = d.channelNo[s];
        const int m = d.channelMethod[s];
        // Ignored slots, and slots whose plane the source block does not
        // hold (never read past the block).
        if (ch == -1 || m == CColorSamplerIF::kMethodDisable || ch < -2 || (ch >= 0 && ch >= planes))
            continue;
        TSlot& slot = frame.slots.emplace_back();
        slot.index = s;
        slot.method = m;
        slot.hasPlane = ch >= 0;
        slot.planeOffset = slot.hasPlane ? int64_t(ch) * src->planeBytes : 0;
        // Without a plane: no ink for Add, Multiply and Texture, paper for
        // Pigment and Corrosion; no ink for any other method.
        slot.constant = (m == CColorSamplerIF::kMethodAdd || m == CColorSamplerIF::kMethodMultiply ||
                         m == CColorSamplerIF::kMethodTexture)
                            ? 0
                            : 255;
        slot.reuse =
            !slot.hasPlane && (m < CColorSamplerIF::kMethodAdd || m > CColorSamplerIF::kMethodCorrosion);
        slot.table = rgbTables ? d.channelGradientRGB[s] : d.channelGradient[s];
        slot.transparency = d.transparency[s];
        slot.textureValue = d.textureValue[s];
        slot.originH = d.textureOriginH[s];
        slot.originV = d.textureOriginV[s];
        slot.repeatMode = d.textureRepeatMode[s];
        if (m == CColorSamplerIF::kMethodTexture && d.textureRect[s])
            slot.reader = std::make_unique<CImageRapp>(d.textureRect[s], d.textureRepeat[s]);
        const uint8_t* curve = d.globalCurve ? d.globalCurve : d.channelCurve[s];
        slot.curve = curve;
        for (int j = 0; j < 256; ++j) {
            const int g = curve ? curve[j] : j;
            slot.ink[j] = uint8_t(rmul(rmul(255 - g, d.transparency[s]), d.supportDensity));
        }
    }
    return 0;
}

} // namespace qelsampler
