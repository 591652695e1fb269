/*
 * Inks pixels by their Lab distance from a reference colour. FilterByte works out the pass
 * constants once from the record and gives SelectTile a callback, which reads a pixel's six planes
 * and offers Select a grey and a mask path. Both paths start from the same selection value: the
 * grey one scales it by contrast and runs it through the level table, the mask one complements it,
 * and both finish in Ink. The variants without prepared planes convert RGB to Lab themselves and
 * then share the same helpers.
 */
#include "CSeparationLABIF.h"

#include "SepFilterParts.h"
#include "USepColor.h"

#include <cmath>

using namespace qelsep;

// A tolerance of 30 gives rL 10, rC 7.5, qL 0.1 and qC about 0.133. The reciprocals read rL and
// rC, so those must stay declared first in the struct. With tolerance 0 the reciprocals are 0
// instead of infinite, and only an exact match is selected, at 255.
CSeparationLABIF::TReach::TReach(float tolerance)
    : rL(tolerance / 3.0f), rC(tolerance * 0.25f), qL(rL != 0.0f ? 1.0f / rL : 0.0f),
      qC(rC != 0.0f ? 1.0f / rC : 0.0f)
{
}

void CSeparationLABIF::SetFilterData(char* data)
{
    CopyRecord(_record, data);
}

int16_t CSeparationLABIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                           const VRect* dstRect, const TChannelMap*, int)
{
    SelectionSource(srcRect, srcMap, srcMode, dstRect, false);
    return 0;
}

namespace {

// Steps 2 to 4 of the selection, from a pixel's L*, a*, b*.
int selection(float L, float a, float b, float L0, float a0, float b0, float rL, float rC, float qL, float qC)
{
    const float dL = std::fabs(L - L0);
    // Negated so that a NaN distance, which fails every comparison, returns 0 as well.
    if (!(dL <= rL))
        return 0;
    const float da = a - a0, db = b - b0;
    const float c2 = da * da + db * db;
    // Comparing squares leaves the square root to pixels within reach.
    if (!(c2 <= rC * rC))
        return 0;
    // With tolerance 30, a pixel 5 away in lightness and 1.5 in chroma gets 0.5 * 0.8 * 255 = 102.
    const float s = (1.0f - dL * qL) * (1.0f - std::sqrt(c2) * qC) * 255.0f;
    // Within reach the selection lies in 0..255; the limit keeps a record's
    // odd floats from leaving it.
    const float r = s < 0.0f ? s - 0.5f : s + 0.5f;
    return r >= 255.0f ? 255 : (r > 0.0f ? static_cast<int>(r) : 0);
}

} // namespace

int CSeparationLABIF::CalculateGray(int R, int G, int B, float L0, float a0, float b0, float rL, float rC,
                                    float qL, float qC)
{
    // Tested before the conversion, because a reference near white would otherwise select the
    // paper.
    if (R == 255 && G == 255 && B == 255)
        return 0;
    const uint8_t rgb[3] = {uint8_t(R), uint8_t(G), uint8_t(B)};
    float L, a, b;
    USepColor::Lab(rgb, L, a, b);
    return selection(L, a, b, L0, a0, b0, rL, rC, qL, qC);
}

int CSeparationLABIF::CalculateGrayEx(int R, int G, int B, int Lp, int ap, int bp, float L0, float a0,
                                      float b0, float rL, float rC, float qL, float qC)
{
    if (R == 255 && G == 255 && B == 255)
        return 0;
    // Undoes the plane scaling: 255 becomes L* 100, and 128 becomes a* or b* 0.
    return selection(float(Lp) * 0.39215687f, float(ap - 128), float(bp - 128), L0, a0, b0, rL, rC, qL, qC);
}

int CSeparationLABIF::_grey(int c, int d, int e, int f, int g, int I, int sI, int m)
{
    int w;
    // Contrast can push the value past the table: c 200 with f 128 and g 0 gives 398, hence the
    // clamp before indexing. At f 0 there is nothing to divide by, and each pixel takes entry 255,
    // the level at 0.
    if (f > 0)
        w = 255 - _record.level[255 - qelsep::Clamp((c * 255 + g) / f)];
    else
        w = 255 - _record.level[255];
    return qelsep::Ink(w, d, e, I, sI, m);
}

int CSeparationLABIF::_mask(int c, int d, int e, int I, int sI)
{
    return qelsep::Ink(255 - c, d, e, I, sI);
}

int CSeparationLABIF::FilterPixelGrayEx(int R, int G, int B, int Lp, int ap, int bp, int d, int e, int f,
                                        int g, int I, int sI, int m, float L0, float a0, float b0, float rL,
                                        float rC, float qL, float qC)
{
    return _grey(CalculateGrayEx(R, G, B, Lp, ap, bp, L0, a0, b0, rL, rC, qL, qC), d, e, f, g, I, sI, m);
}

int CSeparationLABIF::FilterPixelMaskEx(int R, int G, int B, int Lp, int ap, int bp, int d, int e, int I,
                                        int sI, float L0, float a0, float b0, float rL, float rC, float qL,
                                        float qC)
{
    return _mask(CalculateGrayEx(R, G, B, Lp, ap, bp, L0, a0, b0, rL, rC, qL, qC), d, e, I, sI);
}

int CSeparationLABIF::FilterPixelGray(int R, int G, int B, int d, int e, int f, int g, int I, int sI, int m,
                                      float L0, float a0, float b0, float rL, float rC, float qL, float qC)
{
    return _grey(CalculateGray(R, G, B, L0, a0, b0, rL, rC, qL, qC), d, e, f, g, I, sI, m);
}

int CSeparationLABIF::FilterPixelMask(int R, int G, int B, int d, int e, int I, int sI, float L0, float a0,
                                      float b0, float rL, float rC, float qL, float qC)
{
    return _mask(CalculateGray(R, G, B, L0, a0, b0, rL, rC, qL, qC), d, e, I, sI);
}

int16_t CSeparationLABIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    const TRecord& r = _record;
    const TFrame fr(r.intensity, r.mode, r.contrast, r.spot);
    const TReach q(r.tolerance);
    return SelectTile(fr, r.previewKind, src, dst, srcRect, dstRect, 6,
                      [&](const uint8_t* in, int64_t p, int D, int e) {
                          const int R = in[0], G = in[p], B = in[2 * p];
                          // Planes lie p bytes apart; these three hold the prepared L, a and b.
                          const int Lp = in[3 * p], ap = in[4 * p], bp = in[5 * p];
                          return Select(
                              fr, r.previewKind, D,
                              [&](int d, int f, int g, int sign) {
                                  return FilterPixelGrayEx(R, G, B, Lp, ap, bp, d, e, f, g, fr.I, sign, fr.m,
                                                           r.L, r.a, r.b, q.rL, q.rC, q.qL, q.qC);
                              },
                              [&](int d, int sign) {
                                  return FilterPixelMaskEx(R, G, B, Lp, ap, bp, d, e, fr.I, sign, r.L, r.a,
                                                           r.b, q.rL, q.rC, q.qL, q.qC);
                              });
                      });
}
