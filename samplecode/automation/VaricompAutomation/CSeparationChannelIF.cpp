/*
 * Puts ink into a channel according to the value of one chosen source plane. FilterByte finds the
 * plane, leaves early with 0 and nothing written if the plane or mode does not apply, and
 * otherwise walks the tile. Mode 0 works directly on the destination value; the other modes work
 * out a selection from white and multiply the destination by it.
 */
#include "CSeparationChannelIF.h"

#include "SepFilterParts.h"

using namespace qelsep;

void CSeparationChannelIF::SetFilterData(char* data)
{
    CopyRecord(_record, data);
}

int16_t CSeparationChannelIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                               const VRect* dstRect, const TChannelMap*, int)
{
    SelectionSource(srcRect, srcMap, srcMode, dstRect, true);
    return 0;
}

int CSeparationChannelIF::FilterPixelGray(int s, int d, int e, int f, int g, int I, int sign, int m)
{
    int index = 0;
    if (f > 0) {
        // Ink is the complement of the plane value: s = 155 with f = 255 and g = 0 gives r = 100
        // and entry 155, the curve's sample 100.
        const int r = (255 * (255 - (s & 255)) + g) / f;
        index = r < 256 ? qelsep::Clamp(255 - r) : 0;
    }
    const int d1 = qelsep::Clamp(d - sign * ((I * (255 - _record.level[index]) + 255) >> 8));
    return 255 - ((((d1 % m) - d1 + 255) * e + 255) >> 8);
}

int CSeparationChannelIF::FilterPixelMask(int s, int d, int e, int I, int sign)
{
    const int d1 = qelsep::Clamp(d - sign * (((s & 255) * I + 255) >> 8));
    return 255 - (((255 - d1) * e + 255) >> 8);
}

int16_t CSeparationChannelIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!src || !dst || !srcRect || !dstRect)
        return kParamErr;
    const TRecord& r = _record;
    const TFrame fr(r.intensity, r.mode, r.contrast, r.spot);
    int64_t plane = r.plane;
    // Only real numbers are shifted: -1 for none would otherwise become 6 and could pass the range
    // test below.
    if (plane >= 0 && r.document)
        plane += 7;
    if (plane < src->loPlane || plane > src->hiPlane)
        return 0;
    const int kind = r.previewKind;
    const int mode = fr.mode;
    const bool acts = (kind == 0 && (mode == 0 || mode == 1 || mode == 2 || mode == 4 || mode == 5)) ||
                      (kind == 1 && (mode == 0 || mode == 1 || mode == 2));
    if (!acts)
        return 0;
    const int64_t slot = plane - src->loPlane;
    // The pixel code reads at slot * p, so slot + 1 planes are asked for.
    return WalkTile(src, dst, srcRect, dstRect, int(slot + 1),
                    [&](const uint8_t* in, int64_t p, int D, int e) {
                        const int s = in[slot * p];
                        if (mode == 0)
                            return kind == 0 ? FilterPixelGray(s, D, e, fr.f, fr.g, fr.I, fr.sI, fr.m)
                                             : FilterPixelMask(s, D, e, fr.I, fr.sI);
                        int from = s;
                        if (mode == 2 || mode == 5)
                            from = 255 - s;
                        else if (mode == 4)
                            from = s != 0 ? 255 : 0;
                        // The selection starts from 255 with f = 255, g = 0 and sign 1, so the
                        // record's contrast and the sign of its intensity do not shape it here;
                        // the level curve still does for grey.
                        const int v = kind == 0 ? FilterPixelGray(from, 255, e, 255, 0, fr.I, 1, fr.m)
                                                : FilterPixelMask(from, 255, e, fr.I, 1);
                        return qelsep::Multiply(D, v);
                    });
}
