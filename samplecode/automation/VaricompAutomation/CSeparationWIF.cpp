/*
 * Inks light pixels by weighting lightness with a table. FilterByte passes each pixel's lightness
 * plane to the grey or mask function; the grey path adds contrast and the level table, the mask
 * path goes straight to Ink. The RGB-only variants compute the lightness first.
 */
#include "CSeparationWIF.h"

#include "SepFilterParts.h"

#include <algorithm>

using namespace qelsep;

void CSeparationWIF::SetFilterData(char* data)
{
    CopyRecord(_record, data);
}

int16_t CSeparationWIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                         const VRect* dstRect, const TChannelMap*, int)
{
    SelectionSource(srcRect, srcMap, srcMode, dstRect, false);
    return 0;
}

int CSeparationWIF::FilterPixelGrayEx(int, int, int, int l, int d, int e, int f, int g, int I, int sI, int m)
{
    const TRecord& r = _record;
    // Keeps the index inside the 256-entry table.
    l &= 255;
    int k = 0;
    if (f > 0) {
        // Adding 255 makes a table entry of 255 return l unchanged: 128 * 255 + 255, shifted by 8,
        // is 128.
        const int x = (l * r.lightness[l] + 255) >> 8;
        const int t = (x * 255 + g) / f;
        // The level table is reversed, hence 255 - t; strong contrast makes this negative, so it
        // is clamped.
        k = qelsep::Clamp(255 - t);
    }
    const int w = 255 - r.level[k];
    return qelsep::Ink(w, d, e, I, sI, m);
}

int CSeparationWIF::FilterPixelMaskEx(int, int, int, int l, int d, int e, int I, int sI)
{
    l &= 255;
    const int x = (l * _record.lightness[l] + 255) >> 8;
    return qelsep::Ink(x, d, e, I, sI);
}

namespace {

int lightnessOf(int R, int G, int B)
{
    // Half of max plus min, rounded up: pure red gives 128, black 0.
    return 255 - ((510 - std::max({R, G, B}) - std::min({R, G, B})) >> 1);
}

} // namespace

int CSeparationWIF::FilterPixelGray(int R, int G, int B, int d, int e, int f, int g, int I, int sI, int m)
{
    return FilterPixelGrayEx(R, G, B, lightnessOf(R, G, B), d, e, f, g, I, sI, m);
}

int CSeparationWIF::FilterPixelMask(int R, int G, int B, int d, int e, int I, int sI)
{
    return FilterPixelMaskEx(R, G, B, lightnessOf(R, G, B), d, e, I, sI);
}

int16_t CSeparationWIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    const TRecord& r = _record;
    const TFrame fr(r.intensity, r.mode, r.contrast, r.spot);
    return SelectTile(
        fr, r.previewKind, src, dst, srcRect, dstRect, 10, [&](const uint8_t* in, int64_t p, int D, int e) {
            // Lightness is the tenth plane.
            const int R = in[0], G = in[p], B = in[2 * p], l = in[9 * p];
            return Select(
                fr, r.previewKind, D,
                [&](int d, int f, int g, int sign) {
                    return FilterPixelGrayEx(R, G, B, l, d, e, f, g, fr.I, sign, fr.m);
                },
                [&](int d, int sign) { return FilterPixelMaskEx(R, G, B, l, d, e, fr.I, sign); });
        });
}
