/*
 * Fills the raster record with its defaults and bounds the dot shape and threshold before they are
 * stored.
 */
#include "CGRT_Rasterdata.h"

void CGRT_Rasterdata::SetDefault()
{
    _b.Clear();
    static const char kStart[] = "RSTDATEN";
    for (size_t i = 0; i < 8; ++i)
        _b.SetU8(kStartText + i, uint8_t(kStart[i]));
    _b.SetI16(kType, 1);
    _b.SetI16(kThreshold, -1);
    _b.SetF32(kSize_, 27.f);
    _b.SetF32(kAngle, 15.f);
    _b.SetF32(kResX, 10.f);
    _b.SetF32(kResY, 10.f);
    // The curve falls from 255 to 0 over 101 entries; the integer division truncates, so k = 50
    // stores 255 - 127 = 128.
    for (int k = 0; k <= 100; ++k)
        _b.SetI16(kGraph + 2 * size_t(k), int16_t(255 - (255 * k) / 100));
}

void CGRT_Rasterdata::SetType(int16_t type)
{
    _b.SetI16(kType, stk::Clamp<int16_t>(type, 0, 6));
    if (Type() != 0 && Threshold() > 0)
        _b.SetI16(kThreshold, -1);
}

void CGRT_Rasterdata::SetThreshold(int16_t threshold)
{
    _b.SetI16(kThreshold, threshold < 0 ? threshold : std::min<int16_t>(threshold, 255));
}
