// Length texts ("12,5 mm", "1-1/2in", "2 rep") arrive from job tickets and
// settings files; every reader of them must survive any bytes.
#include "NString.h"
#include "NUnitConvert.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int32_t unit = NUnitConvert::seeUnits(text);
    NUnitConvert::getValue(text);
    const double points = NUnitConvert::unit2eps(text, unit);
    NUnitConvert::unit2pix(text, 150, 300);
    NUnitConvert::eps2unit(points, unit, true);
    NUnitConvert::unit2unit(points, 300, unit, NUnitConvert::kPixel);

    const NString tagged(text);
    NUnitConvert::getValue(tagged);
    NUnitConvert::unit2pix(tagged, 150, 300);
    return 0;
}
