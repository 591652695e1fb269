#include "LumetraResolutionScale.h"

#include "UUnitConvert.h"

#include <cmath>

int64_t _scaleValueByResolution(int64_t pixels, double fromResolution, double toResolution)
{
    const double mm = UUnitConvert::Convert(double(pixels), fromResolution, 0, UUnitConvert::kPixels,
                                            UUnitConvert::kMillimetres);
    // Rounded, not cut: a length that comes back as 5999.9999 is 6000 pixels.
    return std::llround(
        UUnitConvert::Convert(mm, toResolution, 0, UUnitConvert::kMillimetres, UUnitConvert::kPixels));
}
