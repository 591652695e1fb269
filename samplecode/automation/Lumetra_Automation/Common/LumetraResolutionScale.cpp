#include "LumetraResolutionScale.h"

#include "UUnitConvert.h"

int64_t _scaleValueByResolution(int64_t pixels, double fromResolution, double toResolution)
{
    const double mm = UUnitConvert::Convert(double(pixels), fromResolution, 0, UUnitConvert::kPixels,
                                            UUnitConvert::kMillimetres);
    return int64_t(
        UUnitConvert::Convert(mm, toResolution, 0, UUnitConvert::kMillimetres, UUnitConvert::kPixels));
}
