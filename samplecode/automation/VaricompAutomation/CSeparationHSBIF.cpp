/*
 * Weighs each pixel by lookup tables and merges the weight into the destination channel.
 * FilterByte takes hue, saturation, brightness and lightness from the source planes, and Select is
 * given both the grey and the mask formula to apply. FilterPixelGray and FilterPixelMask start
 * from RGB alone and compute the same four values with HSBL first. All of them read _record, so
 * SetFilterData has to come before a run.
 */
#include "CSeparationHSBIF.h"

#include "SepFilterParts.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool neutral(int R, int G, int B)
{
    return std::max({std::abs(R - G), std::abs(G - B), std::abs(B - R)}) < 2;
}

} // namespace

void CSeparationHSBIF::SetFilterData(char* data)
{
    CopyRecord(_record, data);
}

int16_t CSeparationHSBIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                           const VRect* dstRect, const TChannelMap*, int)
{
    if (srcRect && dstRect)
        *srcRect = *dstRect;
    if (srcMap) {
        std::memset(srcMap, 0, sizeof *srcMap);
        srcMap->mode = -1;
        srcMap->composite = 0x01FFFFFFFFFFFFFFull;
        srcMap->transparency = 0x01FFFFFFFFFFFFFFull;
    }
    if (srcMode)
        *srcMode = 3;
    return 0;
}

// The saturation follows the lightness formula (spread over M + n, or over 510 - M - n for light
// colours), not spread over M. The hue runs through six sectors of 255 steps and is then divided
// by 6: green 0, 255, 0 gives E = 255 + 255 = 510 and h = 85, while pure red gives 1530 and h =
// 255, not 0.
void CSeparationHSBIF::HSBL(int R, int G, int B, int& h, int& s, int& b, int& l)
{
    const int M = std::max({R, G, B}), n = std::min({R, G, B}), D = M - n;
    b = M;
    l = (M + n) >> 1;
    s = D == 0 ? 0 : (M + n < 256 ? D * 255 / (M + n) : D * 255 / (510 - M - n));
    // Returns before the divisions by D, which is 0 for greys.
    if (M == 0 || D * 255 / M == 0) {
        h = 0;
        return;
    }
    const int rc = (M - R) * 255 / D, gc = (M - G) * 255 / D, bc = (M - B) * 255 / D;
    int E;
    if (R == M)
        E = G == n ? 1275 + bc : 255 - gc;
    else if (G == M)
        E = B == n ? 255 + rc : 765 - bc;
    else
        E = R == n ? 765 + gc : 1275 - rc;
    h = E / 6;
}

int CSeparationHSBIF::FilterPixelGrayEx(int R, int G, int B, int h, int s, int b, int l, int d, int e, int f,
                                        int g, int I, int sI, int m)
{
    if (neutral(R, G, B))
        return d;
    const TRecord& r = _record;
    int x = Mul(r.hue[h & 255], r.brightness[b & 255]);
    // With f 200, g 0 and l 155 the weight is 100 * 255 / 200 = 127. Dark pixels reach the cap of
    // 255, and an f of 0 keeps full weight without dividing.
    int t = 255;
    if (f > 0)
        t = std::min(((255 - (l & 255)) * 255 + g) / f, 255);
    x = (t * x + 255) >> 8;
    x = Mul(x, r.saturation[s & 255]);
    // The table is read backwards and its entry complemented: if entry i holds i, an x of 100
    // reads entry 155 and gives w = 100.
    const int w = 255 - r.level[255 - Clamp(x)];
    return qelsep::Ink(w, d, e, I, sI, m);
}

int CSeparationHSBIF::FilterPixelMaskEx(int R, int G, int B, int h, int s, int b, int, int d, int e, int I,
                                        int sI)
{
    if (neutral(R, G, B))
        return d;
    const TRecord& r = _record;
    const int x = Mul(Mul(r.hue[h & 255], r.brightness[b & 255]), r.saturation[s & 255]);
    return qelsep::Ink(x, d, e, I, sI);
}

int CSeparationHSBIF::FilterPixelGray(int R, int G, int B, int d, int e, int f, int g, int I, int sI, int m)
{
    int h, s, b, l;
    HSBL(R, G, B, h, s, b, l);
    return FilterPixelGrayEx(R, G, B, h, s, b, l, d, e, f, g, I, sI, m);
}

int CSeparationHSBIF::FilterPixelMask(int R, int G, int B, int d, int e, int I, int sI)
{
    int h, s, b, l;
    HSBL(R, G, B, h, s, b, l);
    return FilterPixelMaskEx(R, G, B, h, s, b, l, d, e, I, sI);
}

int16_t CSeparationHSBIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    const TRecord& r = _record;
    const qelsep::TFrame fr(r.intensity, r.mode, r.contrast, r.spot);
    return qelsep::SelectTile(
        fr, r.previewKind, src, dst, srcRect, dstRect, 10, [&](const uint8_t* in, int64_t p, int D, int e) {
            const int R = in[0], G = in[p], B = in[2 * p];
            const int h = in[6 * p], s = in[7 * p], b = in[8 * p], l = in[9 * p];
            return qelsep::Select(
                fr, r.previewKind, D,
                [&](int d, int f, int g, int sign) {
                    return FilterPixelGrayEx(R, G, B, h, s, b, l, d, e, f, g, fr.I, sign, fr.m);
                },
                [&](int d, int sign) { return FilterPixelMaskEx(R, G, B, h, s, b, l, d, e, fr.I, sign); });
        });
}
