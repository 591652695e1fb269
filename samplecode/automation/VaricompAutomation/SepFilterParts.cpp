/*
 * Turns intensities, contrasts and curves into the bounded integers and 256-byte tables that the
 * pixel passes read, and moves curves and fixed-size tails to and from a stream. Sampling goes
 * through CCurveBezier::Calculate, which also refreshes the curve's weight table. The stream
 * functions come in pairs whose field order and byte counts must match, and a curve's non-zero
 * result ends the part at once. Nothing is kept between calls; what changes is the caller's
 * curves, tables and stream cursor.
 */
#include "SepFilterParts.h"

#include "CCurveBezier.h"
#include "CCurveKinds.h"
#include "CMarker.h"
#include "CSeparationItem.h"

#include <algorithm>
#include <cstring>
#include <vector>

using qelTypes::VPoint;

namespace qelsep {

// Half is added away from zero before the cast cuts the fraction off: 50 percent gives 127.5, then
// 128.0, so 128, and -50 gives -128. The limit is applied while the value is still a double, since
// casting one outside int32_t is undefined.
int32_t Scale255(int32_t percent)
{
    const double scaled = percent * 255.0 / 100.0;
    const double rounded = percent < 0 ? scaled - 0.5 : scaled + 0.5;
    return static_cast<int32_t>(std::clamp(rounded, -double(kMaxScaled), double(kMaxScaled)));
}

// Without an item the 255.0 becomes f = 0 in TFrame.
double ContrastOf(char* owner)
{
    auto* item = reinterpret_cast<CSeparationItem*>(owner);
    return item ? std::clamp(item->GetContrast(), 0, 255) : 255.0;
}

uint8_t SpotOf(char* owner)
{
    auto* item = reinterpret_cast<CSeparationItem*>(owner);
    return item ? item->GetSpotColor() : 0;
}

void SampleSelection(CCurveBezier& curve, int points, uint8_t* table, bool inverted)
{
    VPoint samples[CCurveBezier::kTableSize];
    // The points are thrown away; the call is made for the weight table it leaves in the curve,
    // which the loop below reads.
    curve.Calculate(samples, std::min(points, CCurveBezier::kTableSize), uint8_t(1), VRect{0, 0, 100, 256},
                    1.0f, 1.0f);
    // The curve's weight table is the inverted form.
    const uint8_t* weights = curve.GetTable();
    for (int i = 0; i < 256; ++i)
        table[i] = inverted ? weights[i] : static_cast<uint8_t>(255 - weights[i]);
}

void SampleLevel(CCurveBezier& curve, uint8_t* table)
{
    VPoint points[256];
    // Each point starts at the identity: for i = 10 the seed is 245, so table[245] reads 245 if
    // Calculate leaves that point alone.
    for (int i = 0; i < 256; ++i)
        points[i] = VPoint{255 - i, i};
    curve.Calculate(points, 256, uint8_t(1), VRect{0, 0, 255, 255}, 1.0f, 1.0f);
    for (int i = 0; i < 256; ++i)
        table[255 - i] = static_cast<uint8_t>(points[i].v & 0xFF);
}

// A negative factor subtracts. Clamp works on the int sum before the narrowing, so 200 + 2 x 40
// ends at 255 instead of wrapping to 24.
void AddToFreeCurve(CCurveBezier& curve, const uint8_t* bytes, int count, int factor, int32_t rebuild)
{
    if (curve.GetMode() != CCurve::kModeFree || !bytes)
        return;
    count = std::clamp(count, 0, CCurveBezier::kTableSize);
    uint8_t* table = curve.GetTable();
    for (int j = 0; j < count; ++j)
        table[j] = static_cast<uint8_t>(Clamp(table[j] + factor * bytes[j]));
    // Has to follow the loop, because the rebuild takes the curve's points from the table just
    // written.
    curve.Reset(rebuild, nullptr);
}

void SelectionSource(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect, bool alpha)
{
    if (srcRect && dstRect)
        *srcRect = *dstRect;
    if (srcMap) {
        // Clearing first leaves the fields not set below at 0, including extra when alpha is
        // false.
        std::memset(srcMap, 0, sizeof *srcMap);
        srcMap->mode = -1;
        srcMap->composite = kAllChannels;
        srcMap->transparency = kAllChannels;
        if (alpha)
            srcMap->extra = kAllChannels;
    }
    if (srcMode)
        *srcMode = 3;
}

TFrame::TFrame(int32_t intensity, int32_t combination, double contrast, uint8_t spot)
{
    // A record may come from anywhere: the products of the pass stay in range.
    const int32_t scaled = std::clamp(intensity, -kMaxScaled, kMaxScaled);
    // The clamp comes first so that abs never meets INT32_MIN, whose magnitude does not fit an
    // int. At the bound, 4194304 x 255 = 1069547520 is still below 2^31.
    I = std::abs(scaled);
    sI = scaled < 0 ? -1 : 1;
    m = spot ? 255 : 1;
    const double c = contrast >= 0.0 ? (contrast <= 255.0 ? contrast : 255.0) : 0.0; // NaN reads as 0
    // The fraction of the contrast is dropped: 100.7 gives f = 155 and g = 77.
    f = 255 - static_cast<int>(c);
    g = f / 2;
    mode = combination;
    if (scaled < 0 && (mode == 1 || mode == 2))
        mode = 3 - mode;
}

void ResetCurve(CCurveBezier& curve, int32_t preset, const int32_t* values, int points, int32_t freePreset)
{
    curve.Reset(preset, values);
    VPoint samples[CCurveBezier::kTableSize];
    // Only the refreshed weight table is wanted, and it must be there before freePreset rebuilds
    // the points from it.
    curve.Calculate(samples, std::min(points, CCurveBezier::kTableSize), uint8_t(1), VRect{0, 0, 100, 256},
                    1.0f, 1.0f);
    if (curve.GetMode() == CCurve::kModeFree)
        curve.Reset(freePreset, nullptr);
}

int16_t WriteCurve(TStreamOut& out, CCurveBezier& curve)
{
    int n = 0;
    const int16_t result = curve.SaveToStreamOffset(out.Cursor(), &n);
    // The cursor moves by the reported count whatever the result is; ReadCurve moves only on
    // success.
    out.Advance(size_t(n));
    return result;
}

int16_t ReadCurve(TStreamIn& in, CCurveBezier& curve)
{
    int n = 0;
    const int16_t result = curve.LoadFromStreamOffset(in.Cursor(), in.Left(), &n);
    if (result != 0)
        return result;
    in.Skip(n);
    return 0;
}

void WriteModeLock(TStreamOut& out, CCurveBezier& curve)
{
    out.I32(curve.GetMode());
    out.I32(curve.IsLockedAdd() ? 1 : 0);
}

void TakeModeLock(CCurveBezier& curve, int32_t mode, int32_t lock)
{
    curve.SetMode(mode);
    if (lock)
        curve.LockAdd();
    else
        curve.UnLockAdd();
}

// Behind the curves stand three mode and lock pairs and the mark, 7 x 4 = 28 bytes, which with the
// 996 zeros make a 1024-byte tail. The level curve has no pair. When a curve fails, what was
// written before it stays in the stream.
int16_t WriteHueKind(TStreamOut& out, int32_t intensity, CCurveBezier& hue, CCurveBezier& middle,
                     CCurveBezier& level, CCurveBezier& saturation, const CMarker& marker)
{
    out.I32(0x20000);
    out.I32(intensity);
    for (CCurveBezier* c : {&hue, &middle, &level, &saturation})
        if (const int16_t result = WriteCurve(out, *c))
            return result;
    for (CCurveBezier* c : {&hue, &middle, &saturation})
        WriteModeLock(out, *c);
    out.I32(marker.GetMark());
    out.Zeros(996);
    return 0;
}

// The version comes from the caller, so the cursor must already stand at the intensity. A failure
// leaves the caller's values alone but does not move the cursor back.
template <class Middle>
int16_t ReadHueKind(TStreamIn& in, int32_t version, int32_t& intensity, CCurveHue256& hue, Middle& middle,
                    CCurveLevel& level, CCurveSaturation& saturation, CMarker& marker)
{
    if (!in.Has(4))
        return kShortStream;
    const int32_t readIntensity = in.I32();
    // Curves are read into copies and taken only when the whole part reads.
    CCurveHue256 readHue(hue);
    Middle readMiddle(middle);
    CCurveLevel readLevel(level);
    CCurveSaturation readSaturation(saturation);
    std::vector<CCurveBezier*> curves = {&readHue, &readMiddle, &readLevel};
    if (version == 0x20000)
        curves.push_back(&readSaturation);
    for (CCurveBezier* c : curves)
        if (const int16_t result = ReadCurve(in, *c))
            return result;
    int32_t modes[3][2] = {};
    int32_t mark = 0;
    if (version == 0x20000) {
        if (!in.Has(7 * 4))
            return kShortStream;
        for (auto& m : modes) {
            m[0] = in.I32();
            m[1] = in.I32();
        }
        mark = in.I32();
    }
    // This is the last test that can fail; the caller's objects are changed only below it.
    if (!in.Has(996))
        return kShortStream;
    in.Skip(996);

    intensity = readIntensity;
    hue = readHue;
    middle = readMiddle;
    level = readLevel;
    if (version == 0x20000) {
        saturation = readSaturation;
        // Modes and locks go on after the curve assignments, so the stream's words have the last
        // say. The order must be the writer's: hue, middle, saturation.
        CCurveBezier* withModes[3] = {&hue, &middle, &saturation};
        for (int i = 0; i < 3; ++i)
            TakeModeLock(*withModes[i], modes[i][0], modes[i][1]);
        marker.SetMark(mark);
    }
    return 0;
}

// The template's body is in this source file, so each Middle type used elsewhere needs an
// instantiation here to link.
template int16_t ReadHueKind<CCurveBright>(TStreamIn&, int32_t, int32_t&, CCurveHue256&, CCurveBright&,
                                           CCurveLevel&, CCurveSaturation&, CMarker&);
template int16_t ReadHueKind<CCurveLight>(TStreamIn&, int32_t, int32_t&, CCurveHue256&, CCurveLight&,
                                          CCurveLevel&, CCurveSaturation&, CMarker&);

int16_t WriteLevelTail(TStreamOut& out, CCurveBezier& level, int32_t mark)
{
    if (const int16_t result = WriteCurve(out, level))
        return result;
    out.I32(mark);
    out.Zeros(1020);
    return 0;
}

// The curve is read in place, without a copy: if the tail after it is short, level has already
// been read while mark keeps its value.
int16_t ReadLevelTail(TStreamIn& in, CCurveBezier& level, int32_t& mark)
{
    if (const int16_t result = ReadCurve(in, level))
        return result;
    if (!in.Has(4 + 1020))
        return kShortStream;
    mark = in.I32();
    in.Skip(1020);
    return 0;
}

} // namespace qelsep
