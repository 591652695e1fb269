/*
 * Selects pixels by hue, lightness and saturation tables and merges the result into one channel,
 * in a full grey form and a shorter mask form. FilterByte takes its values from source planes 6, 7
 * and 9, passing over 8, while FilterPixelGray and FilterPixelMask get them from USepColor::HSL8.
 * Both paths meet in the Ex methods, so a change there affects the tile pass and the single-pixel
 * calls alike.
 */
#include "CSeparationHSLIF.h"

#include "SepFilterParts.h"
#include "USepColor.h"

#include <algorithm>
#include <cstdlib>

using namespace qelsep;

namespace {

bool neutral(int R, int G, int B)
{
    return std::max({std::abs(R - G), std::abs(G - B), std::abs(B - R)}) < 2;
}

} // namespace

void CSeparationHSLIF::SetFilterData(char* data)
{
    CopyRecord(_record, data);
}

int16_t CSeparationHSLIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                           const VRect* dstRect, const TChannelMap*, int)
{
    SelectionSource(srcRect, srcMap, srcMode, dstRect, false);
    return 0;
}

int CSeparationHSLIF::FilterPixelGrayEx(int R, int G, int B, int h, int s, int l, int d, int e, int f, int g,
                                        int I, int sI, int m)
{
    // The channel value goes back before Ink is reached, so a near-grey pixel keeps its ink in
    // every mode.
    if (neutral(R, G, B))
        return d;
    const TRecord& r = _record;
    // Keeps the indexes inside the 256-entry tables; l also enters the contrast weight below, so
    // it is masked before both uses.
    h &= 255, s &= 255, l &= 255;
    int x = qelsep::Mul(r.hue[h], r.lightness[l]);
    int t = 255;
    if (f > 0)
        t = std::min(((255 - l) * 255 + g) / f, 255);
    x = (t * x + 255) >> 8;
    x = qelsep::Mul(x, r.saturation[s]);
    const int w = 255 - r.level[255 - qelsep::Clamp(x)];
    return qelsep::Ink(w, d, e, I, sI, m);
}

int CSeparationHSLIF::FilterPixelMaskEx(int R, int G, int B, int h, int s, int l, int d, int e, int I, int sI)
{
    if (neutral(R, G, B))
        return d;
    const TRecord& r = _record;
    // Table entries of 200, 128 and 128 give (200 * 128 + 255) >> 8 = 100, then 50. The added 255
    // makes a factor of 255 leave the other one unchanged.
    const int x = qelsep::Mul(qelsep::Mul(r.hue[h & 255], r.lightness[l & 255]), r.saturation[s & 255]);
    return qelsep::Ink(x, d, e, I, sI);
}

int CSeparationHSLIF::FilterPixelGray(int R, int G, int B, int d, int e, int f, int g, int I, int sI, int m)
{
    const uint8_t rgb[3] = {uint8_t(R), uint8_t(G), uint8_t(B)};
    uint8_t hsl[3];
    USepColor::HSL8(rgb, hsl);
    return FilterPixelGrayEx(R, G, B, hsl[0], hsl[1], hsl[2], d, e, f, g, I, sI, m);
}

int CSeparationHSLIF::FilterPixelMask(int R, int G, int B, int d, int e, int I, int sI)
{
    const uint8_t rgb[3] = {uint8_t(R), uint8_t(G), uint8_t(B)};
    uint8_t hsl[3];
    USepColor::HSL8(rgb, hsl);
    return FilterPixelMaskEx(R, G, B, hsl[0], hsl[1], hsl[2], d, e, I, sI);
}

int16_t CSeparationHSLIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    const TRecord& r = _record;
    const TFrame fr(r.intensity, r.mode, r.contrast, r.spot);
    return SelectTile(
        fr, r.previewKind, src, dst, srcRect, dstRect, 10, [&](const uint8_t* in, int64_t p, int D, int e) {
            const int R = in[0], G = in[p], B = in[2 * p];
            const int h = in[6 * p], s = in[7 * p], l = in[9 * p];
            return Select(
                fr, r.previewKind, D,
                [&](int d, int f, int g, int sign) {
                    return FilterPixelGrayEx(R, G, B, h, s, l, d, e, f, g, fr.I, sign, fr.m);
                },
                [&](int d, int sign) { return FilterPixelMaskEx(R, G, B, h, s, l, d, e, fr.I, sign); });
        });
}
