// The save dialogs' field readings without the toolkit: fractions, the drop
// strings, typed drops and the raster popups' positions.
#include "UStorkFields.h"

#include <gtest/gtest.h>

namespace {

using namespace UStorkFields;

// Packs a fraction as the readings return it, numerator in the upper 16 bits and denominator in
// the lower.
uint32_t Q(int n, int d) { return uint32_t(n) << 16 | uint32_t(d); }

TEST(StorkFields, GetQuebratReadsDigitsOnlyAndBoundsEachHalf)
{
    struct Case {
        const char* text;
        uint32_t expected;
    } cases[] = {
        {"1/2", Q(1, 2)},           {"-3/4", Q(3, 4)},     {"3 / 4", Q(3, 4)},
        {"x/y", Q(0, 0)},           {"7", Q(0, 7)},        {"", Q(0, 0)},
        {"1.5/2", Q(15, 2)},        {"1/2/3", Q(1, 23)},   {"99999/70000", Q(32767, 32767)},
        {"123456789012/1", Q(32767, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetQuebrat(std::string(c.text)), c.expected) << c.text;
        // The second overload takes a string with its length in the first byte, so the same text
        // must give the same fraction both ways.
        std::string pascal(1, char(std::string(c.text).size()));
        pascal += c.text;
        EXPECT_EQ(GetQuebrat(reinterpret_cast<const uint8_t*>(pascal.data())), c.expected) << c.text;
    }
    // The denominator stays positive when read as signed 16 bits.
    EXPECT_EQ(Denominator(GetQuebrat(std::string("1/65535"))), 32767);
}

TEST(StorkFields, DropStringsOfScreenAndPatternDrops)
{
    EXPECT_EQ(ScreenDropString(0, 640), 0);
    EXPECT_EQ(ScreenDropString(640, 640), 0);
    EXPECT_EQ(ScreenDropString(320, 640), 1);
    // The positions 1, 2 and 3 stand for a half, a third and a quarter of the height; -1 means
    // that no entry fits.
    EXPECT_EQ(ScreenDropString(640.0 / 3, 640), 2);
    EXPECT_EQ(ScreenDropString(160, 640), 3);
    EXPECT_EQ(ScreenDropString(100, 640), -1);
    EXPECT_EQ(PatternDropString(0, 1000), 0);
    EXPECT_EQ(PatternDropString(1000, 1000), 0);
    EXPECT_EQ(PatternDropString(500, 1000), 1);
    // A third of 1000 pixels is no whole number, so the cut value 333 has to be recognised as one.
    EXPECT_EQ(PatternDropString(333, 1000), 2);
    EXPECT_EQ(PatternDropString(250, 1000), 3);
    EXPECT_EQ(PatternDropString(125, 1000), -1);
}

TEST(StorkFields, TypedDrops)
{
    // A fraction is taken of the height, 1000 / 3 cut to 333; a plain number is a length times the
    // resolution, 12.5 x 10 = 125.
    EXPECT_EQ(TypedPatternDrop("1/3", 1000, 10), 333u);
    EXPECT_EQ(TypedPatternDrop("12.5", 1000, 10), 125u);
    EXPECT_EQ(TypedPatternDrop("-4", 1000, 10), 0u);
    EXPECT_EQ(TypedPatternDrop("x/y", 1000, 10), 0u);
    EXPECT_EQ(TypedPatternDrop("abc", 1000, 10), 0u);
    // Far too large for 32 bits, so the result stops at the maximum instead of wrapping to a small
    // drop.
    EXPECT_EQ(TypedPatternDrop("1e300", 1000, 10), UINT32_MAX);
    EXPECT_DOUBLE_EQ(TypedScreenDrop("1/2", 640), 320);
    EXPECT_DOUBLE_EQ(TypedScreenDrop("0/2", 640), 0);
    EXPECT_DOUBLE_EQ(TypedScreenDrop("12.25", 640), 12.25);
    EXPECT_DOUBLE_EQ(TypedScreenDrop("-3", 640), 0);
}

TEST(StorkFields, RasterPopupPositions)
{
    EXPECT_EQ(ShapePosition(0, -1), 0);
    // Type 0 has more than one entry, and the threshold decides between them: -1 picks position 0
    // and 120 picks position 2.
    EXPECT_EQ(ShapePosition(0, 120), 2);
    EXPECT_EQ(ShapePosition(1, -1), 3);
    EXPECT_EQ(ShapePosition(2, -1), 4);
    EXPECT_EQ(ShapePosition(6, -1), 8);
    // A type outside the list falls back to position 3, the entry of type 1.
    EXPECT_EQ(ShapePosition(9, -1), 3);
    EXPECT_EQ(TypeOfShapePosition(0), 0);
    EXPECT_EQ(TypeOfShapePosition(4), 2);
    // Other types sit two places further down than their number, so position 8 gives 8 - 2 = 6.
    EXPECT_EQ(TypeOfShapePosition(8), 6);
    EXPECT_EQ(ThresholdPosition(-3), 2);
    EXPECT_EQ(ThresholdPosition(-2), 1);
    // The threshold -1 - p belongs to position p. A real threshold such as 120 shares position 0
    // and therefore does not come back from the position, which yields -1.
    EXPECT_EQ(ThresholdPosition(120), 0);
    EXPECT_EQ(ThresholdOfPosition(0), -1);
    EXPECT_EQ(ThresholdOfPosition(2), -3);
}

} // namespace
