/*
 * Checks the reading and writing of measures such as "12,5 mm" or "1 1/2 in". The text functions
 * split a measure into a number and a unit, and lengths are converted through points, 72 to the
 * inch; pixels need a resolution as well, and repeats a repeat length. The tests are tables of
 * cases, with the text printed on failure, and the expected values also fix the odd inputs:
 * fractions, unknown units, overflow and NaN.
 */
#include "NString.h"
#include "NUnitConvert.h"
#include "NumericLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using U = NUnitConvert;

TEST(UnitConvert, SeeUnitsNamesTheUnitOfAText)
{
    struct Case {
        const char* text;
        int32_t unit;
    };
    // Case and surrounding blanks do not count, but the name has to match as a whole: "12 mmm" is
    // unknown although it begins with "mm". A text without any name gives kNoUnit, which is a
    // different answer from kUnknownUnit.
    const std::vector<Case> cases = {
        {"12,5 mm", U::kMillimeter},
        {"-3CM", U::kCentimeter},
        {"  2 Inch  ", U::kInch},
        {"4pt", U::kPoint},
        {"4 points", U::kPoint},
        {"10px", U::kPixel},
        {"1 m", U::kMeter},
        {"2 rp", U::kRepeat},
        {"3 r", U::kRepeat},
        {"50%", U::kPercent},
        {"1 pc", U::kPica},
        {"12", U::kNoUnit},
        {"", U::kNoUnit},
        {"   ", U::kNoUnit},
        {"12 furlong", U::kUnknownUnit},
        {"12 mmm", U::kUnknownUnit},
        {"3/4 in", U::kInch},
        {"-1+1/2mm", U::kMillimeter},
        {"3/4", U::kNoUnit},
        // A whole number and a fraction apart: the unit follows both.
        {"1 1/2 in", U::kInch},
        {"1 1/2in", U::kInch},
        {"1 1/2", U::kNoUnit},
        {"2 cm", U::kCentimeter},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U::seeUnits(std::string(c.text)), c.unit) << c.text;
}

TEST(UnitConvert, GetValueKeepsTheNumberBeforeTheFirstUnitName)
{
    struct Case {
        const char* text;
        const char* value;
    };
    // Blanks inside the number are dropped, so " - 1 0 in" reads as -10, and a decimal comma
    // becomes a point.
    const std::vector<Case> cases = {
        {"12,5 MM", "12.5"},
        // "r" stands before "rp" in the table and matches at the same place.
        {"2 rp", "2"},
        {" - 1 0 in", "-10"},
        {"7 points", "7"},
        // Without a unit name the lower-cased text comes back with the same
        // decimal comma as a text with a unit.
        {"12,5", "12.5"},
        {"AB", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U::getValue(std::string(c.text)), c.value) << c.text;
}

TEST(UnitConvert, Unit2EpsScalesTheNumberToPoints)
{
    struct Case {
        const char* text;
        int32_t defaultUnit;
        double points;
    };
    // The default unit applies only to a text that names none: "10" with inches gives 10 * 72 =
    // 720. The factor 2.834645669291339 is 72 / 25.4, the points in a millimeter. A sign in front
    // covers the whole number and the fraction together, so "-1+1/2 in" is -1.5 * 72 = -108, while
    // the hyphen in "1-1/2in" only joins the two and gives 108. A division by zero or a second
    // slash makes the value 0. Percent and pica are not scaled.
    const std::vector<Case> cases = {
        {"25.4 mm", U::kNoUnit, 72},
        {"1 in", U::kNoUnit, 72},
        {"2.54cm", U::kNoUnit, 72},
        {"1 m", U::kNoUnit, 2834.645669291339},
        {"10", U::kInch, 720},
        {"12,5", U::kMillimeter, 12.5 * 2.834645669291339},
        {"10", U::kTwelveInches, 8640},
        {"10", U::kNoUnit, 10},
        {"5 %", U::kNoUnit, 5},
        {"3 pica", U::kNoUnit, 3},
        // An unknown unit leaves the number unscaled, whatever the default.
        {"3 mmm", U::kInch, 3},
        {"abc mm", U::kNoUnit, 0},
        {"", U::kInch, 0},
        {"3/4 in", U::kNoUnit, 54},
        {"1-1/2in", U::kNoUnit, 108},
        {"-1+1/2 in", U::kNoUnit, -108},
        {"1/0 in", U::kNoUnit, 0},
        {"1/2/3 in", U::kNoUnit, 0},
        // A whole number followed by a fraction is their sum, in the unit
        // that follows them.
        {"1 1/2 in", U::kNoUnit, 108},
        {"1 1/2in", U::kNoUnit, 108},
        {"-1 1/2 in", U::kNoUnit, -108},
        {"1 1/2", U::kInch, 108},
        {"2 cm", U::kNoUnit, 20 * 2.834645669291339},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(U::unit2eps(std::string(c.text), c.defaultUnit), c.points) << c.text;
    // EXPECT_DOUBLE_EQ above tolerates a few units in the last place, but this comparison is
    // exact. The order of the factors therefore matters, as another order may round differently.
    EXPECT_EQ(U::unit2eps(std::string("1 m"), U::kNoUnit), 100 * 2.834645669291339 * 10);
}

TEST(UnitConvert, Unit2PixRoundsHalfAwayFromZero)
{
    struct Case {
        const char* text;
        double repeat;
        double resolution;
        int32_t pixels;
    };
    // A repeat is multiplied by the repeat length and ignores the resolution: "2 rep" gives 2 *
    // 150 = 300. A bare number counts as points, so "72" at 150 per inch is 150 pixels. "2.5 px"
    // gives 3, where rounding to even would give 2. Results beyond the range of int32_t stop at
    // its limits instead of wrapping.
    const std::vector<Case> cases = {
        {"1 in", 0, 300, 300},
        {"2 rep", 150, 72, 300},
        {"-1.5 px", 0, 300, -2},
        {"2.5 px", 0, 300, 3},
        {"72", 0, 150, 150},
        {"0.5 r", 3, 300, 2},
        {"1 mm", 0, 254, 10},
        {"99999999999 in", 0, 300, INT32_MAX},
        {"-99999999999 in", 0, 300, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U::unit2pix(std::string(c.text), c.repeat, c.resolution), c.pixels) << c.text;
}

TEST(UnitConvert, Unit2UnitGoesThroughPoints)
{
    // The second argument is the resolution in pixels per inch: 300 pixels at 300 make one inch.
    // It only matters when one side is pixels, so the other cases pass 0.
    EXPECT_DOUBLE_EQ(U::unit2unit(300, 300, U::kPixel, U::kInch), 1);
    EXPECT_DOUBLE_EQ(U::unit2unit(1, 96, U::kInch, U::kPixel), 96);
    EXPECT_NEAR(U::unit2unit(25.4, 0, U::kMillimeter, U::kInch), 1, 1e-12);
    EXPECT_NEAR(U::unit2unit(1, 0, U::kMeter, U::kCentimeter), 100, 1e-9);
    EXPECT_NEAR(U::unit2unit(72, 0, U::kPoint, U::kMillimeter), 25.4, 1e-12);
    EXPECT_DOUBLE_EQ(U::unit2unit(1, 0, U::kTwelveInches, U::kInch), 12);
    EXPECT_DOUBLE_EQ(U::unit2unit(0.5, 1, U::kInch, U::kPixel), 1); // 0.5 rounds away from zero
    // Neither unit has a scale, so the number passes through unchanged.
    EXPECT_DOUBLE_EQ(U::unit2unit(7, 0, U::kPercent, U::kPica), 7);

    // Values of this size come back as they are, without any conversion: 1e51 inches at 300 would
    // otherwise be 3e53 pixels. NaN also passes through.
    EXPECT_EQ(U::unit2unit(1e51, 300, U::kInch, U::kPixel), 1e51);
    EXPECT_EQ(U::unit2unit(-2e60, 300, U::kInch, U::kMillimeter), -2e60);
    EXPECT_TRUE(std::isnan(U::unit2unit(std::nan(""), 300, U::kInch, U::kPixel)));
}

TEST(UnitConvert, Eps2UnitWritesTheUnitsDecimalsAndName)
{
    struct Case {
        double points;
        int32_t unit;
        bool withName;
        const char* text;
    };
    // The unit decides the number of decimals: three for inches, one for millimeters, two for
    // centimeters and meters, none for points. So 7200 points are 100 inches or 2.54 meters, and
    // 12.4 points become "12". The unit of twelve inches has no name, which leaves the blank at
    // the end of "1.000 ". Huge values give the infinity text without a unit name even when one is
    // asked for, and NaN gives the negative form.
    const std::vector<Case> cases = {
        {72, U::kInch, false, "1.000"},
        {72, U::kInch, true, "1.000 inch"},
        {72, U::kMillimeter, false, "25.4"},
        {72, U::kCentimeter, true, "2.54 centimeter"},
        {7200, U::kMeter, false, "2.54"},
        {864, U::kTwelveInches, false, "1.000"},
        {864, U::kTwelveInches, true, "1.000 "},
        {12.4, U::kPoint, true, "12 point"},
        {1e60, U::kInch, false, "#1.INF"},
        {-1e51, U::kInch, true, "-#1.INF"},
        {std::numeric_limits<double>::quiet_NaN(), U::kInch, false, "-#1.INF"},
    };
    // The text is stored and read back: a point in the user's locale of a
    // decimal comma too (a Qt program takes it from the environment).
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        const qeltest::NumericLocale numbers(locale);
        // Stops the test if the locale could not be set, as the cases would then say nothing about
        // a decimal comma.
        ASSERT_TRUE(numbers.Set()) << "the locale " << locale << " (locales-all)";
        for (const Case& c : cases)
            EXPECT_EQ(U::eps2unit(c.points, c.unit, c.withName), c.text)
                << c.points << " in " << c.unit << ", " << locale;
    }
}

TEST(UnitConvert, UnitNamesLongAndShort)
{
    struct Case {
        int32_t unit;
        const char* name;
        const char* shortName;
    };
    // The short name written for a repeat is "rep", although "r" and "rp" are read as well. The
    // unit of twelve inches, no unit and an unlisted number such as 42 all give empty names.
    const std::vector<Case> cases = {
        {U::kMillimeter, "millimeter", "mm"},
        {U::kCentimeter, "centimeter", "cm"},
        {U::kMeter, "meter", "m"},
        {U::kInch, "inch", "in"},
        {U::kTwelveInches, "", ""},
        {U::kPixel, "pixels", "px"},
        {U::kPoint, "point", "pt"},
        {U::kPica, "pica", "pc"},
        {U::kRepeat, "repeat", "rep"},
        {U::kPercent, "%", "%"},
        {U::kNoUnit, "", ""},
        {42, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U::unitName(c.unit), c.name) << c.unit;
        EXPECT_EQ(U::unitShortName(c.unit), c.shortName) << c.unit;
    }
}

TEST(UnitConvert, StringFormsReadTheTextInMacRoman)
{
    // A UTF-8 text whose unit is preceded by a non-ASCII mark reads the same
    // as its Mac Roman form.
    const NString utf8(std::string("12,5 mm"), 4);
    EXPECT_EQ(U::seeUnits(utf8), U::kMillimeter);
    EXPECT_DOUBLE_EQ(U::unit2eps(utf8, U::kNoUnit), 12.5 * 2.834645669291339);
    EXPECT_EQ(U::unit2pix(NString(std::string("1 in"), 4), 0, 300), 300);

    // The value comes back in the encoding of the text it was taken from, so é is again the two
    // bytes C3 A9, while the blanks around it are gone.
    const NString value = U::getValue(NString(std::string("3 \xC3\xA9 in"), 4));
    EXPECT_EQ(value.Encoding(), 4);
    EXPECT_EQ(value.Data(), "3\xC3\xA9");
}

} // namespace
