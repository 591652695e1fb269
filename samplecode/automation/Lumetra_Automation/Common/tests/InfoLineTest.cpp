/*
 * Checks the info line that lumetrainfo::Build makes from a measured and a real length, how
 * CutUtf8 shortens text, and the scale a preview button picks for a port. Build fetches labels,
 * unit names and number format through callbacks, so the helpers here decide the expected text.
 */
#include "LumetraInfoText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Unit ids count from 17000: a length with unit 2 asks for 17002 and gets "unit2".
std::string StringOf(int32_t id)
{
    if (id == 16030)
        return "Measured:";
    if (id == 16031)
        return "Real:";
    return "unit" + std::to_string(id - 17000);
}

std::string ThreeDecimals(float v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", double(v));
    return b;
}

TEST(InfoLine, LengthsWithThreeDecimalsTheirUnitsAndDashesForZero)
{
    // The expected texts start with the three-byte UTF-8 byte order mark. A length of zero shows
    // dashes and no unit name.
    struct Case {
        TLumetraLengths lengths;
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0, 72}, "\xEF\xBB\xBFMeasured:  --     Real:  -- "},
        {{12.5, 2, 0, 0, 72}, "\xEF\xBB\xBFMeasured: 12.500 unit2    Real:  -- "},
        {{0, 0, 3.25, 3, 72}, "\xEF\xBB\xBFMeasured:  --     Real: 3.250 unit3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lumetrainfo::Build(c.lengths, StringOf, ThreeDecimals), c.text);
}

TEST(InfoLine, StringListTextsAreCutAtACharacterBoundary)
{
    // 200 two-byte characters: 400 bytes, cut to 254 (127 whole characters).
    std::string longLabel;
    for (int i = 0; i < 200; ++i)
        longLabel += "\xC3\xA9";
    const std::string text = lumetrainfo::Build(
        TLumetraLengths{0, 0, 0, 0, 0}, [&](int32_t id) { return id == 16030 ? longLabel : std::string("x"); },
        ThreeDecimals);
    // Offset 3 skips the byte order mark.
    EXPECT_EQ(text.substr(3, 254), longLabel.substr(0, 254));
    EXPECT_EQ(text.substr(3 + 254, 5), "  -- ");
    // The last character takes three bytes, so a limit of 4 would split it and it is dropped
    // whole; 5 bytes hold it.
    EXPECT_EQ(lumetrainfo::CutUtf8("ab\xE2\x82\xAC", 4), "ab");
    EXPECT_EQ(lumetrainfo::CutUtf8("ab\xE2\x82\xAC", 5), "ab\xE2\x82\xAC");
    EXPECT_EQ(lumetrainfo::CutUtf8("abc", 2), "ab");
}

} // namespace

#include "PreviewButtonPane.h"

namespace {

TEST(PreviewButton, PortsFitByTheirLongerSideAndLargeScalesAreOne)
{
    using qelTypes::VRect;
    // 40-pixel button framed: a 36-pixel target.
    const VRect target{2, 2, 38, 38};
    // The scale is 36 over the longer side: 36 / 100 here, 36 / 90 next. An empty port has no side
    // to divide by and gets 1.
    EXPECT_DOUBLE_EQ(PreviewButtonPane::PreviewScale(target, VRect{0, 0, 50, 100}), 0.36);
    EXPECT_DOUBLE_EQ(PreviewButtonPane::PreviewScale(target, VRect{0, 0, 90, 60}), 0.4);
    EXPECT_DOUBLE_EQ(PreviewButtonPane::PreviewScale(target, VRect{0, 0, 2, 2}), 1.0) << "18 is above 10";
    EXPECT_DOUBLE_EQ(PreviewButtonPane::PreviewScale(target, VRect{0, 0, 0, 0}), 1.0);
}

} // namespace
