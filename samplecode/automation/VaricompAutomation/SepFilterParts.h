#pragma once

// What the separation filters share: the derived values of one pixel pass,
// the ink a selection weight puts into the channel, the tile walk over the
// source planes, the destination channel and the host's pixel mask, the
// selection frame of the preview kinds and combination modes, the making of
// curves and their sampling into tables, the record values every kind
// fills alike, the addition of tables to free-mode curves, the curves'
// place in the streams and the stream parts several kinds have alike.
//
// Channel values: 255 no ink, 0 full ink. Intensities come in percent and
// are used on a 0..255 scale rounded half away from zero. The contrast is
// limited to 0..255 wherever it is taken (the record, the pass), so the
// divisor 255 - contrast is never negative and no table index leaves 0..255.

#include "CImageFilter.h"
#include "CSeparationIF.h"
#include "SeparationStream.h"

#include <cstdint>
#include <cstdlib>

class CCurveBezier;
class CCurveHue256;
class CCurveLevel;
class CCurveSaturation;
class CMarker;
class CMemoryController;

namespace qelsep {

using qelTypes::TChannelMap;
using qelTypes::TImageRect;
using qelTypes::VRect;

// Every channel of a group.
constexpr uint64_t kAllChannels = 0x01FFFFFFFFFFFFFFull;

// Intensities beyond 100 percent act more strongly; this bound keeps every
// product of a pass inside 32 bits.
constexpr int32_t kMaxScaled = 1 << 22;

// Percent to the 0..255 scale, half away from zero (within kMaxScaled).
int32_t Scale255(int32_t percent);
// The holding item's contrast limited to 0..255, 255.0 without an item.
double ContrastOf(char* owner);
// The holding item's spot flag, 0 without an item.
uint8_t SpotOf(char* owner);

// A new curve of the controller reset to `preset` (without values).
template <class Curve> Curve* NewCurve(CMemoryController* controller, int32_t preset)
{
    auto* curve = new Curve(controller);
    curve->Reset(preset, nullptr);
    return curve;
}

// Selection curve sampled at `points` places (0..100 over 0..256); entry i
// of the 256-byte table is 255 - round(v x 255 / 100) (inverted) or
// round(v x 255 / 100).
void SampleSelection(CCurveBezier& curve, int points, uint8_t* table, bool inverted);
// Level curve sampled at 256 places over 0..255: entry 255 - x holds the
// low byte of the curve's value at x (places it does not reach keep the
// identity).
void SampleLevel(CCurveBezier& curve, uint8_t* table);

// The record values every kind fills alike: the preview kind `data` points
// to (null reads 0), the intensity already on its scale, the combination
// mode, the level table, and the holding item's contrast and spot flag.
template <class Record>
void FillRecord(Record& record, const void* data, int32_t intensity, int32_t mode, CCurveBezier& level,
                char* owner)
{
    record.previewKind = data ? *static_cast<const int32_t*>(data) : 0;
    record.intensity = intensity;
    record.mode = mode;
    SampleLevel(level, record.level);
    // A contrast outside 0..255 would make the weights' divisor negative
    // and index past the tables.
    record.contrast = ContrastOf(owner);
    record.spot = SpotOf(owner);
}

// Adds factor x the bytes (count limited to 0..257) to the table of a
// curve in free mode, each entry held to 0..255, and rebuilds its points
// with `rebuild`; a curve in another mode or null bytes leave it alone.
void AddToFreeCurve(CCurveBezier& curve, const uint8_t* bytes, int count, int factor, int32_t rebuild);

// The source map of the selection filters: every composite and
// transparency channel (and alpha with `alpha`), count -1; source mode 3.
void SelectionSource(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect, bool alpha);

// Derived values of one pass over a tile.
struct TFrame {
    int I;    // |intensity| on 0..255
    int sI;   // its sign, +1 for 0
    int m;    // spot modulus: 255 with the spot flag, else 1
    int f;    // 255 - contrast, 0..255
    int g;    // f / 2
    int mode; // combination mode, 1 and 2 exchanged for a negative intensity
    TFrame(int32_t intensity, int32_t mode, double contrast, uint8_t spot);
};

inline int Mul(int a, int b)
{
    return (a * b + 255) >> 8;
}
inline int Clamp(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
// The ink of selection weight w (0..255) taken into the channel value d:
// d less sign x w x I on 0..255, made a multiple of the spot modulus m
// (m >= 2; the mask preview passes 1), then weighted by the pixel mask e.
inline int Ink(int w, int d, int e, int I, int sI, int m = 1)
{
    int v = Clamp(d - sI * ((w * I + 255) >> 8));
    if (m >= 2)
        v -= v % m;
    return 255 - Mul(255 - v, e);
}
// "Multiply": ink stays where the channel and v both hold it.
inline int Multiply(int D, int v)
{
    return 255 - Mul(255 - D, 255 - v);
}

// The selection frame: preview kind 0 with gray(d, f, g, sign), kind 1
// with mask(d, sign); mode 0 merges into D, modes 1 and 2 compute the
// selection on paper (f 255, g 0, sign +1) and multiply it in (mode 2
// scales it by the intensity first). The caller has checked kind and mode.
template <class Gray, class Mask>
inline int Select(const TFrame& fr, int previewKind, int D, Gray gray, Mask mask)
{
    int v;
    if (previewKind == 0) {
        if (fr.mode == 0)
            return gray(D, fr.f, fr.g, fr.sI);
        v = gray(255, 255, 0, 1);
    } else {
        if (fr.mode == 0)
            return mask(D, fr.sI);
        v = mask(255, 1);
    }
    if (fr.mode == 1)
        return Multiply(D, v);
    return 255 - Mul(255 - D, Clamp(v + fr.I - 255));
}

// Walks the destination rectangle (one plane) row by row with the source
// pixel at the same place of the source rectangle and its mask value (255
// without a mask); pixel(in, planeStep, D, e) answers the new value.
// -50 when a block or rectangle is missing, the source has fewer than
// `planes` planes or the destination none; 0 otherwise.
template <class Pixel>
int16_t WalkTile(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect, int planes, Pixel pixel)
{
    if (!src || !dst || !srcRect || !dstRect || !src->data || !dst->data)
        return CImageFilter::kParamErr;
    const int64_t rows = int64_t(dstRect->bottom) - dstRect->top;
    const int64_t cols = int64_t(dstRect->right) - dstRect->left;
    if (rows <= 0 || cols <= 0)
        return 0;
    if (int64_t(src->hiPlane) - src->loPlane + 1 < planes || dst->hiPlane < dst->loPlane)
        return CImageFilter::kParamErr;
    const auto* mask = static_cast<const CSeparationIF::TPixelMask*>(src->masks);
    if (mask && !mask->maskData)
        mask = nullptr;
    const int64_t p = src->planeBytes;
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* in = static_cast<const uint8_t*>(src->data) + (srcRect->top + y) * src->rowBytes +
                            srcRect->left * src->colBytes;
        uint8_t* out = static_cast<uint8_t*>(dst->data) + (dstRect->top + y) * dst->rowBytes +
                       dstRect->left * dst->colBytes;
        // The mask is addressed by its own steps: its rows and columns need
        // not be laid out as the source's.
        const uint8_t* e = mask ? mask->maskData + (srcRect->top + y) * int64_t(mask->rowBytes) +
                                      srcRect->left * int64_t(mask->colBytes)
                                : nullptr;
        for (int64_t x = 0; x < cols; ++x, in += src->colBytes, out += dst->colBytes) {
            const int ev = e ? *e : 255;
            if (e)
                e += mask->colBytes;
            *out = static_cast<uint8_t>(pixel(in, p, int(*out), ev));
        }
    }
    return 0;
}

// The pass of the selection filters: one of another preview kind than 0
// and 1 or another mode than 0..2 leaves the tile and answers 0 (-50 when a
// block or rectangle is missing); the others walk it with WalkTile.
template <class Pixel>
int16_t SelectTile(const TFrame& fr, int previewKind, TImageRect* src, TImageRect* dst, VRect* srcRect,
                   VRect* dstRect, int planes, Pixel pixel)
{
    if ((previewKind != 0 && previewKind != 1) || fr.mode < 0 || fr.mode > 2)
        return src && dst && srcRect && dstRect ? 0 : CImageFilter::kParamErr;
    return WalkTile(src, dst, srcRect, dstRect, planes, pixel);
}

// The automatic updates' step: the curve gets `preset` with the five
// values (null none), its weight table is recalculated over `points`
// places (0..100 over 0..256), and a curve in free mode then gets
// `freePreset`, which rebuilds its points from that table.
void ResetCurve(CCurveBezier& curve, int32_t preset, const int32_t* values, int points, int32_t freePreset);

// A curve's own stream at the cursor.
int16_t WriteCurve(TStreamOut& out, CCurveBezier& curve);
// Reads a curve's stream into `curve` and moves past it.
int16_t ReadCurve(TStreamIn& in, CCurveBezier& curve);

// A curve's mode and add lock (1 locked, 0 not) as two words.
void WriteModeLock(TStreamOut& out, CCurveBezier& curve);
// Gives a curve the mode and add lock read from a stream (lock non-zero
// locks).
void TakeModeLock(CCurveBezier& curve, int32_t mode, int32_t lock);

// The part of the hue kinds (hue, saturation and brightness or lightness)
// after the base part: version 0x20000, intensity, the hue, middle
// (brightness or lightness), level and saturation curves, the mode and add
// lock of the hue, middle and saturation curves, the mark word, 996 zero
// bytes.
int16_t WriteHueKind(TStreamOut& out, int32_t intensity, CCurveBezier& hue, CCurveBezier& middle,
                     CCurveBezier& level, CCurveBezier& saturation, const CMarker& marker);
// Reads that part of `version` into the values and curves, whole or not at
// all. Versions 0 and 0x10000 hold no saturation curve, modes, locks or
// mark: those keep their values. Middle is CCurveBright or CCurveLight.
template <class Middle>
int16_t ReadHueKind(TStreamIn& in, int32_t version, int32_t& intensity, CCurveHue256& hue, Middle& middle,
                    CCurveLevel& level, CCurveSaturation& saturation, CMarker& marker);

// The close of the single-curve kinds' streams: the level curve, the mark
// word and 1020 zero bytes.
int16_t WriteLevelTail(TStreamOut& out, CCurveBezier& level, int32_t mark);
// Reads that close into `level` and `mark`; kShortStream or the curve's
// error when it does not read whole.
int16_t ReadLevelTail(TStreamIn& in, CCurveBezier& level, int32_t& mark);

} // namespace qelsep
