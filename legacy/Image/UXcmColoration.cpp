/*
 * Translates between the measure units an item keeps and the unit codes NUnitConvert names, to
 * read and write a number with its unit as text.
 */
#include "UXcmColoration.h"

#include "NString.h"
#include "NUnitConvert.h"

#include <cstdio>

int32_t UXcmColoration::UnitMeasures2Types(MeasureUnits units)
{
    // Must stay the inverse of kMeasures below: unit 2 gives code 3, and kMeasures[3] is 2 again.
    static const int32_t kTypes[8] = {5, 6, 3, 0, 1, 7, 8, 2};
    return units < 8 ? kTypes[units] : -1;
}

MeasureUnits UXcmColoration::UnitTypes2Measures(int32_t types)
{
    static const MeasureUnits kMeasures[9] = {3, 4, 7, 2, 0, 0, 1, 5, 6};
    return static_cast<uint32_t>(types) < 9 ? kMeasures[types] : 0;
}

void UXcmColoration::String2ValueUnits(std::string text, double* value, MeasureUnits* units)
{
    // "12.50 mm" splits into "12.50" and "mm", which is code 0 and so unit 3.
    std::string number, unit;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.')
            number += c;
        else if (c != ' ')
            unit += c;
    }
    *value = NString::DoubleValue(number);
    const int32_t seen = NUnitConvert::seeUnits(unit);
    *units = seen < 0 ? 0 : UnitTypes2Measures(seen);
}

std::string UXcmColoration::ValueUnits2String(double value, MeasureUnits units)
{
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", value);
    return std::string(number) + " " + NUnitConvert::unitName(UnitMeasures2Types(units));
}
