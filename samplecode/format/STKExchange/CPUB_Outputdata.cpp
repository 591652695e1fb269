/*
 * Computes the derived fields of the output record: the repeats come from the circumference and a
 * size, the focus from the horizontal resolution. Setters with a dependent field store the bounded
 * value first and then read it back through the getters, so the dependent field is worked out from
 * what the record really holds.
 */
#include "CPUB_Outputdata.h"

#include <cmath>

CPUB_Outputdata::CPUB_Outputdata(double widthScreen, double heightScreen, double dropScreen, double resX,
                                 double resY)
{
    _b.SetF64(kWidthScreen, widthScreen);
    _b.SetF64(kHeightScreen, heightScreen);
    _b.SetF64(kDropScreen, dropScreen);
    _b.SetF64(kResX, resX);
    _b.SetF64(kResY, resY);
    // Must come last: the defaults read the screen size and the horizontal resolution back from
    // the record.
    SetDefault();
}

int32_t CPUB_Outputdata::_repeats(double c, double h)
{
    // 640 / 200 + 0.5 = 3.7 gives 3 repeats. The limit is tested on the double, because converting
    // one too large for int32_t is undefined.
    const double n = h > 0 ? c / h + 0.5 : 9999;
    return n >= 9999 ? 9999 : std::max<int32_t>(int32_t(n), 1);
}

// The default repeats divide the circumference by the width on screen, as
// the machines' own files do; the setters divide by a height.
void CPUB_Outputdata::SetDefault()
{
    _b.SetI32(kPresent, 1);
    _b.SetF64(kCircumference, 640.0);
    _b.SetI32(kRepeats, _repeats(640.0, WidthScreen()));
    _b.SetI32(kOutputs, 0);
    _b.SetF64(kOutputWidth, WidthScreen());
    _b.SetF64(kOutputHeight, HeightScreen());
    _b.SetF64(kOutputStart, 0);
    _b.SetF64(kStartDeltaX, 0);
    _b.SetF64(kStartDeltaY, 0);
    _b.SetF64(kCutSpeed, 6.4);
    _calcFocus();
    _b.SetF64(kPower, 500.0);
    _b.SetF64(kPulse, 0);
    _b.SetU16(kRasterType, 2);
    _b.SetI16(kThreshold, -1);
    _b.SetF64(kLines, 27.0);
    _b.SetF64(kAngle, 15.0);
    for (size_t i = 0; i < 20; ++i)
        _b.SetU8(kDotName + i, 0);
    for (int k = 0; k < 256; ++k)
        _b.SetI16(kGradation + 2 * size_t(k), int16_t(255 - k));
    // Zeroes bytes that lie outside the named fields, here and below, so a loaded record leaves
    // nothing behind in them; the gradation ends at 188 + 2 * 256 = 700.
    for (size_t i = 52; i < 64; ++i)
        _b.SetU8(i, 0);
    _b.SetU16(150, 0);
    for (size_t i = 700; i < kSize; ++i)
        _b.SetU8(i, 0);
}

void CPUB_Outputdata::_calcFocus()
{
    // A resolution of 10 gives 125; 2 gives 625, which is held at 500.
    const double n = stk::RoundHalfAway(1000.0 / ResX() * 1.25);
    _b.SetF64(kFocus, n < 10 ? 10.0 : std::min(n, 500.0));
}

void CPUB_Outputdata::SetWidthScreen(double w)
{
    _b.SetF64(kWidthScreen, stk::Clamp(w, 1.0, 100000.0));
    _b.SetF64(kOutputStart, stk::Clamp(OutputStart(), 0.0, WidthScreen()));
}

void CPUB_Outputdata::SetHeightScreen(double h)
{
    _b.SetF64(kHeightScreen, stk::Clamp(h, 1.0, Circumference()));
    _b.SetI32(kRepeats, _repeats(Circumference(), HeightScreen()));
}

void CPUB_Outputdata::SetDropScreen(double d)
{
    d = stk::Clamp(d, 0.0, HeightScreen());
    _b.SetF64(kDropScreen, d == HeightScreen() ? 0.0 : d);
}

void CPUB_Outputdata::SetResX(double r)
{
    _b.SetF64(kResX, stk::Clamp(r, 0.1, 100.0));
    _calcFocus();
}

void CPUB_Outputdata::SetCircumference(double c)
{
    _b.SetF64(kCircumference, stk::Clamp(c, 1.0, 100000.0));
    _b.SetI32(kRepeats, _repeats(Circumference(), OutputHeight()));
}
