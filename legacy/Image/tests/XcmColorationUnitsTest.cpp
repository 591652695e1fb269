/*
 * Checks two pairs of static UXcmColoration conversions, with no fixture or shared state: unit
 * numbers against type codes, and text with a unit suffix against a value and its unit number.
 */
#include "UXcmColoration.h"

#include <gtest/gtest.h>

#include <string>

TEST(XcmColorationUnits, TheTwoEnumerationsMap)
{
    // The index is the unit number: unit 3 gives type 0, and type 0 gives 3 back. Type 4 has no
    // unit.
    const int32_t types[] = {5, 6, 3, 0, 1, 7, 8, 2};
    for (MeasureUnits m = 0; m < 8; ++m) {
        EXPECT_EQ(UXcmColoration::UnitMeasures2Types(m), types[m]) << m;
        EXPECT_EQ(UXcmColoration::UnitTypes2Measures(types[m]), m) << m;
    }
    EXPECT_EQ(UXcmColoration::UnitMeasures2Types(8), -1);
    EXPECT_EQ(UXcmColoration::UnitTypes2Measures(4), 0u);
    EXPECT_EQ(UXcmColoration::UnitTypes2Measures(9), 0u);
    EXPECT_EQ(UXcmColoration::UnitTypes2Measures(-1), 0u);
}

TEST(XcmColorationUnits, ValuesWithUnitsAreRead)
{
    struct Case {
        const char* text;
        double value;
        MeasureUnits units;
    };
    const Case cases[] = {{"12.50 mm", 12.5, 3}, {"3in", 3.0, 2},   {"7 PT", 7.0, 1},
                          {"42", 42.0, 0},       {"-0.5 cm", -0.5, 4}, {"50 %", 50.0, 0},
                          {"mm", 0.0, 3},        {"4 furlongs", 4.0, 0}};
    for (const Case& c : cases) {
        double value = -1;
        // Neither start value is an expected result, so an output left unwritten fails, even for
        // "mm", which must store 0.0.
        MeasureUnits units = 99;
        UXcmColoration::String2ValueUnits(c.text, &value, &units);
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(units, c.units) << c.text;
    }
    // Picas go out with their name and come back.
    double value = 0;
    MeasureUnits units = 0;
    UXcmColoration::String2ValueUnits(UXcmColoration::ValueUnits2String(1.5, 5), &value, &units);
    EXPECT_DOUBLE_EQ(value, 1.5);
    EXPECT_EQ(units, 5u);
}
