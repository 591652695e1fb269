/*
 * Maintains the SEP record's engraver and plotter settings and the values that follow from them.
 * The bytes are the stored record; _pattern is a bounded copy of its size, drop and resolutions,
 * from which the defaults are computed, so it has to be refreshed after the bytes are replaced.
 * Setters store a bounded value and then recalculate what hangs on it: repeats, height, width,
 * resolution, focus or time. While _raster is null, the size setters also derive a resolution from
 * the new size. Validation corrects nothing and just records its verdicts.
 */
#include "CSTK_SEP_Header.h"

#include <cmath>
#include <cstring>

namespace {
// The integer part of a non-negative time as a 16-bit word, kept in range.
uint16_t Seconds16(double t)
{
    // The negated test also catches NaN, which would pass a plain t <= 0 check and reach the
    // conversion.
    if (!(t > 0))
        return 0;
    return t >= 65535.0 ? uint16_t(65535) : uint16_t(t);
}
} // namespace

CSTK_SEP_Header::CSTK_SEP_Header(uint32_t pixelsX, uint32_t pixelsY, uint32_t drop, float resX, float resY,
                                 TNoDefaults)
{
    _b.SetU32(kPixelX, pixelsX);
    _b.SetU32(kPixelY, pixelsY);
    _b.SetU32(kDrop, drop);
    _b.SetF32(kResX, resX);
    _b.SetF32(kResY, resY);
    _pattern = {pixelsX, pixelsY, drop, resX, resY};
    UpdatePattern();
}

CSTK_SEP_Header::CSTK_SEP_Header(uint32_t pixelsX, uint32_t pixelsY, uint32_t drop, float resX, float resY)
    : CSTK_SEP_Header(pixelsX, pixelsY, drop, resX, resY, TNoDefaults{})
{
    // Runs after the delegated constructor, because the defaults divide by the sizes and
    // resolutions that it put into _pattern.
    CSTK_SEP_Header::SetDefault();
}

CSTK_SEP_Header::CSTK_SEP_Header(const uint8_t* bytes)
{
    _b.Assign(bytes);
    UpdatePattern();
}

void CSTK_SEP_Header::SetHeader(const uint8_t* bytes)
{
    _b.Assign(bytes);
    UpdatePattern();
}

// The pattern keeps usable values whatever a stored record holds, so that
// the defaults and the dialogs never divide by zero.
void CSTK_SEP_Header::UpdatePattern()
{
    _pattern.pixelsX = stk::Clamp<uint32_t>(PixelX(), 1, 100000);
    _pattern.pixelsY = stk::Clamp<uint32_t>(PixelY(), 1, 100000);
    const uint32_t drop = std::min(Drop(), _pattern.pixelsY);
    _pattern.drop = drop == _pattern.pixelsY ? 0 : drop;
    // NaN gets its own test, since comparisons against the limits are false for it and would not
    // bound it.
    const auto res = [](float r) { return std::isnan(r) ? 0.1f : stk::Clamp(r, 0.1f, 100.f); };
    _pattern.resX = res(ResX());
    _pattern.resY = res(ResY());
}

void CSTK_SEP_Header::_setDefaultCommon(uint8_t flags)
{
    for (size_t at : {size_t(kCustomer), size_t(kDate)})
        for (size_t i = 0; i < 20; ++i)
            _b.SetU8(at + i, 0);
    _b.SetF32(kOpenArea, 0);
    for (size_t i = 0; i < 26; ++i)
        _b.SetU8(kRemark + i, 0);
    _b.SetU16(74, 0);
    for (size_t i = 194; i < 204; ++i)
        _b.SetU8(i, 0);
    for (size_t i = 216; i < kSize; ++i)
        _b.SetU8(i, 0);
    _b.SetU8(kFlags, flags);
    _b.SetU8(73, 0);
    _raster = nullptr;
    // The engraver side goes first: it writes the start deltas that ValidatePlotter() checks at
    // the end of the plotter defaults.
    _engraverDefaults();
    _plotterDefaults();
}

void CSTK_SEP_Header::SetDefault()
{
    _b.SetI32(kImagePointer, 0);
    const uint8_t mark[4] = {0x00, 0x00, 0x10, 0x41};
    for (size_t i = 0; i < 4; ++i)
        _b.SetU8(kMark + i, mark[i]);
    _setDefaultCommon(kFlagPreview);
}

void CSTK_SEP_Header::_engraverDefaults()
{
    _b.SetU16(kEngrStatus, 0);
    _b.SetU16(kEngrOK, 1);
    _b.SetF32(kCircumference, 640.f);
    const float patternHeight = float(_pattern.pixelsY) / _pattern.resY;
    // A 2000-pixel pattern at 10 per unit is 200 high: 640 / 200 + 0.5 = 3.7 gives 3 repeats. The
    // clamp also turns 0 into 1 for patterns much taller than the circumference.
    const uint32_t repeats = stk::Clamp<uint32_t>(uint32_t(640.f / patternHeight + 0.5f), 1, 9999);
    _b.SetU32(kRepeats, repeats);
    // The height is stretched so that whole repeats close the circumference: 640 / 3 = 213.33, a
    // scale of 1.0667. The width takes the same scale to keep the proportions, so 1000 pixels at
    // 10 become 106.67 instead of 100.
    const float height = 640.f / float(repeats);
    _b.SetF32(kHeightScreen, height);
    _screenScale = double(height) / double(patternHeight);
    _b.SetF32(kWidthScreen, float(double(_pattern.pixelsX) / _pattern.resX * _screenScale));
    _engraveResFromWidth();
    _b.SetF32(kOutputWidth, 1600.f);
    _b.SetF32(kEngrStart, 0);
    _b.SetF32(kCutSpeed, 6.4f);
    _b.SetF32(kLaserPower, 500.f);
    _b.SetU16(kEngrMode, 2);
    CalcEngravingFocus();
    // Reads the circumference, cut speed, mode and resolution back from the record, so it has to
    // follow the lines that store them.
    CalcEngravingTime();
    _b.SetF32(kStartDeltaX, 0);
    _b.SetF32(kStartDeltaY, 0);
    _b.SetF32(kPulseLength, 0);
    ValidateEngraver();
}

void CSTK_SEP_Header::_plotterDefaults()
{
    _b.SetU16(kPlotStatus, 0);
    _b.SetU16(kPlotOK, 1);
    const float heightFilm = float(_pattern.pixelsY) / _pattern.resY;
    const float widthFilm = float(_pattern.pixelsX) / _pattern.resX;
    _b.SetF32(kHeightFilm, heightFilm);
    _b.SetF32(kWidthFilm, widthFilm);
    // Bounded separately from the pattern's own resolution: a pattern at 100 per unit is plotted
    // at 80.
    _b.SetF32(kPlotResX, stk::Clamp(float(PixelX()) / widthFilm, 5.f, 80.f));
    CalcPlotFocus();
    _b.SetF32(kPlotHeight, heightFilm);
    _b.SetF32(kPlotWidth, widthFilm);
    _b.SetF32(kPlotStart, 0);
    _b.SetF32(kPlotPower, 100.f);
    _b.SetF32(kPlotSpeed, 18.f);
    _b.SetU16(kPlotMode, 1);
    CalcPlotFocus();
    CalcPlotTime();
    ValidatePlotter();
}

void CSTK_SEP_Header::_engraveResFromWidth()
{
    _b.SetF32(kEngrResX, stk::Clamp(float(PixelX()) / WidthOnScreen(), 5.f, 80.f));
    CalcEngravingFocus();
}

void CSTK_SEP_Header::SetRasterData(const CGRT_Rasterdata*)
{
    _raster = nullptr;
}

void CSTK_SEP_Header::CalcEngravingFocus()
{
    // A resolution of 10 gives 125; the result is a whole number held between 10 and 500.
    const double n = stk::RoundHalfAway(1000.0 / EngraveResX() * 1.25);
    _b.SetF32(kEngrFocus, n < 10 ? 10.f : float(std::min(n, 500.0)));
}

void CSTK_SEP_Header::CalcPlotFocus()
{
    // Not rounded, unlike the engraving focus. Resolutions from 80 down to 5 give 15.625 to 250,
    // so the limits act only on resolutions outside that range.
    _b.SetF32(kPlotFocus, stk::Clamp(float(1000.0 / PlotResX() * 1.25), 15.f, 250.f));
}

void CSTK_SEP_Header::CalcEngravingTime()
{
    double t = Circumference() / (double(CutSpeed()) * 1000.0) * (double(PixelX()) * EngraveResX() + 0.5);
    if (EngravingMode() == 0 || EngravingMode() == 3)
        t *= 2.5;
    _b.SetU16(kEngrTime, std::max<uint16_t>(Seconds16(t), 30));
}

void CSTK_SEP_Header::CalcPlotTime()
{
    double t = (double(PlotWidth()) * PlotResX() + 0.5) / PlotSpeed();
    if (PlottingMode() == 0 || PlottingMode() == 2)
        t *= 1.5;
    const uint16_t s = std::max<uint16_t>(Seconds16(t), 30);
    // Stores whole minutes, rounded half up. Width 1000, resolution 40, speed 18 and mode 1 give
    // 2222 seconds, hence 37. The floor of 30 seconds makes 1 the smallest result.
    _b.SetU16(kPlotTime, uint16_t(double(s) / 60.0 + 0.5));
}

void CSTK_SEP_Header::SetCustomer(const uint8_t* bytes20)
{
    for (size_t i = 0; i < 20; ++i)
        _b.SetU8(kCustomer + i, bytes20[i]);
}

void CSTK_SEP_Header::SetDate(const uint8_t* bytes20)
{
    for (size_t i = 0; i < 20; ++i)
        _b.SetU8(kDate + i, bytes20[i]);
}

void CSTK_SEP_Header::SetDrop(uint32_t v)
{
    v = std::min<uint32_t>(v, 100000);
    // A shift by the full pattern height lands on the pattern itself, so it is stored as no drop;
    // PixelY has to be set beforehand.
    _b.SetU32(kDrop, v == PixelY() ? 0 : v);
}

void CSTK_SEP_Header::SetResX(float r)
{
    _b.SetF32(kResX, stk::Clamp(r, 0.1f, 100.f));
    CalcPlotTime();
}

// The drop in pixels belongs to the image, not to its size on the screen or
// the film: the height setters leave it as it is.
void CSTK_SEP_Header::SetRepeats(uint32_t n)
{
    n = stk::Clamp<uint32_t>(n, 1, 9999);
    // Taken before the new height is stored, because the ratio of the two scales the width. Going
    // from 3 to 4 repeats at 640 changes the height from 213.33 to 160 and a width of 106.67 to
    // 80.
    const float oldHeight = HeightOnScreen();
    _b.SetU32(kRepeats, n);
    const float height = Circumference() / float(n);
    _b.SetF32(kHeightScreen, height);
    // A loaded record may hold a zero height; the width then stays as it is and nothing is divided
    // by zero.
    if (oldHeight > 0)
        _b.SetF32(kWidthScreen, stk::Clamp(WidthOnScreen() * (height / oldHeight), 0.1f, 6000.f));
    if (!_raster)
        _engraveResFromWidth();
}

void CSTK_SEP_Header::SetCircumference(float c)
{
    _b.SetF32(kCircumference, stk::Clamp(c, 100.f, 1200.f));
    // Without a usable height the pattern is taken to fill the circumference once, which gives 1
    // repeat.
    const float height = HeightOnScreen() > 0 ? HeightOnScreen() : Circumference();
    // Rounds to the repeat count that best keeps the height: 800 / 213.33 + 0.5 = 4.25 gives 4.
    // SetRepeats() then fits height and width to that count.
    const double n = double(Circumference()) / height + 0.5;
    SetRepeats(n >= 9999 ? 9999u : uint32_t(n));
    CalcEngravingTime();
}

void CSTK_SEP_Header::SetWidthOnScreen(float w)
{
    _b.SetF32(kWidthScreen, stk::Clamp(w, 0.1f, 6000.f));
    if (!_raster)
        _engraveResFromWidth();
    // Puts the start through its own setter again, so that the setter's rules apply after the
    // width has changed.
    SetEngravingStart(EngravingStart());
}

void CSTK_SEP_Header::SetHeightOnScreen(float h)
{
    const float c = Circumference();
    h = stk::Clamp(h, 0.1f, c);
    const double n = double(c) / h;
    // Truncates where SetCircumference() rounds, so the stored height does not fall below the
    // requested one: 250 on 640 gives 2.56, hence 2 repeats of 320.
    const uint32_t repeats = n >= 9999 ? 9999u : std::max<uint32_t>(uint32_t(n), 1);
    _b.SetU32(kRepeats, repeats);
    _b.SetF32(kHeightScreen, c / float(repeats));
    if (!_raster)
        SetResY(float(PixelY()) / HeightOnScreen());
}

void CSTK_SEP_Header::SetEngraveResX(float r)
{
    _b.SetF32(kEngrResX, stk::Clamp(r, 5.f, 80.f));
    CalcEngravingFocus();
}

void CSTK_SEP_Header::SetCutSpeed(float s)
{
    _b.SetF32(kCutSpeed, stk::Clamp(s, 0.05f, 25.f));
    CalcEngravingTime();
}

void CSTK_SEP_Header::SetHeightOnFilm(float h)
{
    _b.SetF32(kHeightFilm, stk::Clamp(h, 0.1f, 6000.f));
    CalcPlotFocus();
}

void CSTK_SEP_Header::SetWidthOnFilm(float w)
{
    _b.SetF32(kWidthFilm, stk::Clamp(w, 0.1f, 6000.f));
    // Spreads the same pixels over the new width; the focus depends on this resolution and so
    // comes after it.
    _b.SetF32(kPlotResX, float(PixelX()) / WidthOnFilm());
    CalcPlotFocus();
}

void CSTK_SEP_Header::SetPlotResX(float r)
{
    _b.SetF32(kPlotResX, stk::Clamp(r, 5.f, 80.f));
    CalcPlotFocus();
}

void CSTK_SEP_Header::SetPlotWidth(float w)
{
    _b.SetF32(kPlotWidth, stk::Clamp(w, 0.f, 6000.f));
    CalcPlotTime();
}

void CSTK_SEP_Header::SetPlotSpeed(float s)
{
    _b.SetF32(kPlotSpeed, stk::Clamp(s, 1.f, 25.f));
    CalcPlotTime();
}

void CSTK_SEP_Header::SetPreviewPtr(uint32_t p)
{
    _b.SetU32(kPreviewPtr, p);
    // A zero pointer means there is no preview, so the flag follows the pointer.
    SetPreview(p != 0);
}

namespace {
bool In(float v, float lo, float hi)
{
    // Both ends are inclusive, and NaN fails the comparisons, so a NaN field makes its section
    // invalid.
    return v >= lo && v <= hi;
}
} // namespace

void CSTK_SEP_Header::ValidateEngraver()
{
    const bool ok = In(WidthOnScreen(), 0.1f, 6000.f) && In(HeightOnScreen(), 0.1f, 3000.f) &&
                    Drop() <= 100000 && Repeats() >= 1 && Repeats() <= 9999 &&
                    In(EngravingStart(), 0.f, 6000.f) && In(OutputWidth(), 0.f, 6000.f) &&
                    In(CutSpeed(), 0.05f, 25.f) && In(EngravingFocus(), 10.f, 500.f) &&
                    In(LaserPower(), 1.f, 1000.f) && In(PulseLength(), 0.f, 300.f);
    SetEngrDataOK(ok);
}

void CSTK_SEP_Header::ValidatePlotter()
{
    const bool ok = In(WidthOnFilm(), 0.1f, 6000.f) && In(HeightOnFilm(), 0.1f, 6000.f) && Drop() <= 100000 &&
                    In(PlotWidth(), 0.f, 6000.f) && In(PlotHeight(), 0.f, 6000.f) &&
                    In(PlotStart(), 0.f, 6000.f) && In(StartDeltaX(), -2000.f, 2000.f) &&
                    In(StartDeltaY(), 0.f, 1000.f) && In(PlotPower(), 0.f, 255.f) &&
                    In(PlotSpeed(), 1.f, 25.f) && In(PlotFocus(), 15.f, 250.f);
    SetPlotDataOK(ok);
}

void CSTK_SEP_Header::Validate()
{
    ValidateEngraver();
    ValidatePlotter();
    // Marks that the checks have run, not that they passed; the outcomes are reported separately
    // for engraver and plotter.
    _flag(kFlagValidated, true);
}
