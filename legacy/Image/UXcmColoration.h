#pragma once

// The XML colorations file of the older model. For now: the unit helpers
// its texture elements use, between the measure units an item keeps its
// texture origins in (MeasureUnits: 0 pixels, 1 points, 2 inches,
// 3 millimetres, 4 centimetres, 5 picas, 6 repeats, 7 metres) and the unit
// codes NUnitConvert names in text (0 mm, 1 cm, 2 m, 3 in, 4 no unit name,
// 5 pixels, 6 points, 7 picas, 8 repeats, 9 percent, -1 none).

#include "CColorationItemEXT.h"

#include <cstdint>
#include <string>

class UXcmColoration {
public:
    UXcmColoration() = delete;

    // -1 for a value outside 0..7.
    static int32_t UnitMeasures2Types(MeasureUnits units);
    // Pixels for 4, for percent and for anything outside 0..8.
    static MeasureUnits UnitTypes2Measures(int32_t types);
    // A number and a unit name in any order and case, blanks ignored; a text
    // without a number gives 0, one without a known unit pixels.
    static void String2ValueUnits(std::string text, double* value, MeasureUnits* units);
    // The value with two decimals, a blank and the unit's name.
    static std::string ValueUnits2String(double value, MeasureUnits units);
};
