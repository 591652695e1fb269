// Ink-level text read back into levels, normalised and converted between
// raw levels and percentages.
#include "URipInk.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

using qelTypes::TRipInkColors;
using qelTypes::TRipInkLevels;

// Checks the text form of ink levels, "C=128|M=20", in both directions. One four-ink table from
// cmyk() serves most tests: String2Levels fills a level record by matching names against it, and
// Levels2String writes such a record out again. StringFormater and StringConvertUnits work on text
// alone, without a table. The std::string results start with a byte order mark, which the parser
// accepts with or without. The remaining checks cover name lookup, comparison of ink tables and
// the byte layout of the two records.
const std::string kBOM = "\xEF\xBB\xBF";

TRipInkColors cmyk()
{
    TRipInkColors inks{};
    inks.count = 4;
    inks.colorSpace = TRipInkColors::kSpaceCMYK;
    const char* names[] = {"C", "M", "Y", "K"};
    for (int i = 0; i < 4; ++i) {
        // Ids 10 to 13 differ from the positions 0 to 3, so a mix-up of id and index would show.
        inks.ids[i] = static_cast<uint8_t>(10 + i);
        std::strcpy(inks.shortNames[i], names[i]);
    }
    return inks;
}

// One text and the level expected for each ink of cmyk(), in table order; an ink the text does not
// set is expected at 0.
struct LevelsCase {
    const char* text;
    uint8_t c, m, y, k;
};

TEST(URipInkText, TextGivesLevelsOfTheInkTable)
{
    const LevelsCase cases[] = {
        {"c=50%|m=255", 128, 255, 0, 0},
        {"", 0, 0, 0, 0},
        {"Cyan=10|K=3", 0, 0, 0, 3}, // a longer name matches no ink
        {"C=12.5|M=7", 0, 7, 0, 0},  // not a whole number
        {"\xEF\xBB\xBF"
         "c=50%|m=255",
         128, 255, 0, 0},
        {"C = 50 %, M = 20", 50, 0, 0, 0}, // the blank ends the value; "%M" names no ink
        {"C=50%, Y=20", 128, 0, 20, 0},
        {"C=300|M=250%|Y=100%", 255, 255, 255, 0}, // beyond the 8-bit level: held at 255
        {"M=7|M=9|x", 0, 9, 0, 0},
    };
    const TRipInkColors inks = cmyk();
    for (const auto& c : cases) {
        TRipInkLevels levels;
        // Filling the record with a non-zero pattern proves that the parser sets the count, ids
        // and unused levels itself instead of relying on a cleared record.
        std::memset(&levels, 0x5A, sizeof levels);
        URipInk::String2Levels(&levels, &inks, std::string(c.text), '|');
        SCOPED_TRACE(c.text);
        EXPECT_EQ(levels.count, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(levels.ids[i], inks.ids[i]);
        EXPECT_EQ(levels.levels[0], c.c);
        EXPECT_EQ(levels.levels[1], c.m);
        EXPECT_EQ(levels.levels[2], c.y);
        EXPECT_EQ(levels.levels[3], c.k);
        for (int i = 4; i < TRipInkLevels::kMaxLevels; ++i)
            EXPECT_EQ(levels.levels[i], 0);
    }
    TRipInkLevels fromC;
    URipInk::String2Levels(&fromC, &inks, "y=10", '|');
    EXPECT_EQ(fromC.levels[2], 10);
}

TEST(URipInkText, NormalisingAndUnitConversionFollowTheTokenRules)
{
    struct Case {
        const char* in;
        const char* formatted;
    } const formats[] = {
        {"C = 50 %, M = 20", "C=50|%M=20"},
        {"C=50%, M=20", "C=50%|M=20"},
        {"C=50M=20", "C=50M|=20"},
        {"C=*|M=*", "C=*M=*"},
        {"", ""},
        {"\xEF\xBB\xBF"
         "C=1;M=2",
         "C=1|M=2"},
    };
    for (const auto& c : formats) {
        std::string out;
        URipInk::StringFormater(out, c.in, '|');
        EXPECT_EQ(out, kBOM + c.formatted) << c.in;
    }

    struct Units {
        const char* in;
        int unit;
        char separator;
        const char* out;
    } const units[] = {
        {"C=128|M=255", URipInk::kUnitPercent, '|', "C=50.2%|M=100%"},
        {"C=50.2%|M=100%", URipInk::kUnitLevels, '|', "C=128|M=255"},
        {"C=50%|M=3|x", URipInk::kUnitLevels, '%', "C=128%M=3"},
        {"C=0|M=51", URipInk::kUnitPercent, '|', "C=0%|M=20%"},
        {"C=128|M=10%", 7, '|', "C=128|M=10%"},
        {"C=400", URipInk::kUnitPercent, '|', "C=100%"},
    };
    for (const auto& c : units) {
        std::string out;
        URipInk::StringConvertUnits(out, c.in, c.unit, c.separator);
        EXPECT_EQ(out, kBOM + c.out) << c.in << " unit " << c.unit;
    }
}

TEST(URipInkText, WrittenLevelsReadBackAndNamesMatchWithoutCase)
{
    const TRipInkColors inks = cmyk();
    EXPECT_EQ(URipInk::GetIndexBySName(&inks, "k"), 3);
    // A name has to match in full, not by its first letter.
    EXPECT_EQ(URipInk::GetIndexBySName(&inks, "CY"), URipInk::kNoInk);
    EXPECT_EQ(URipInk::GetIndexBySName(nullptr, "C"), URipInk::kNoInk);
    // With a count of 0 the blank name slots are not searched, so an empty name finds nothing.
    TRipInkColors empty{};
    EXPECT_EQ(URipInk::GetIndexBySName(&empty, ""), URipInk::kNoInk);

    TRipInkLevels levels{};
    levels.count = 4;
    for (int i = 0; i < 4; ++i)
        levels.ids[i] = inks.ids[i];
    levels.levels[0] = 200;
    levels.levels[3] = 1;
    std::string text;
    URipInk::Levels2String(text, levels, &inks, '|');
    // Inks at level 0 are left out of the text. Reading it back still restores them, because the
    // parser zeroes what the text does not name.
    ASSERT_EQ(text, kBOM + "C=200|K=1");
    TRipInkLevels back{};
    URipInk::String2Levels(&back, &inks, text, '|');
    EXPECT_EQ(0, std::memcmp(back.levels, levels.levels, sizeof levels.levels));
}

} // namespace

namespace {

TEST(URipInkText, RecordsKeepTheirStoredLayout)
{
    // Both records are copied whole into containers, files and documents.
    EXPECT_EQ(sizeof(TRipInkLevels), 66u);
    EXPECT_EQ(offsetof(TRipInkLevels, ids), 2u);
    EXPECT_EQ(offsetof(TRipInkLevels, levels), 34u);
    // The offsets leave 128 bytes for short names, 2048 for long names, 128 for colours and 32 for
    // positions, which ends at 2372.
    EXPECT_EQ(sizeof(TRipInkColors), 2372u);
    EXPECT_EQ(offsetof(TRipInkColors, colorSpace), 2u);
    EXPECT_EQ(offsetof(TRipInkColors, ids), 4u);
    EXPECT_EQ(offsetof(TRipInkColors, shortNames), 36u);
    EXPECT_EQ(offsetof(TRipInkColors, longNames), 164u);
    EXPECT_EQ(offsetof(TRipInkColors, colors), 2212u);
    EXPECT_EQ(offsetof(TRipInkColors, positions), 2340u);
}

TEST(URipInkText, AnotherSeparatorAndPercentagesRoundHalfAway)
{
    const TRipInkColors inks = cmyk();
    struct Case {
        const char* text;
        char separator;
        uint8_t c, m, y, k;
    } const cases[] = {
        {"C = 50%, M=20", ',', 128, 20, 0, 0},
        {"K=10", ',', 0, 0, 0, 10},
        {"X=10", ',', 0, 0, 0, 0},     // no ink of that name
        {"C=1%|M=0.2%", '|', 3, 1, 0, 0}, // 2.55 and 0.51 round half away from zero
        {"C=0.196%", '|', 0, 0, 0, 0},    // 0.4998 rounds down
    };
    for (const Case& c : cases) {
        TRipInkLevels levels{};
        URipInk::String2Levels(&levels, &inks, c.text, c.separator);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(levels.levels[0], c.c);
        EXPECT_EQ(levels.levels[1], c.m);
        EXPECT_EQ(levels.levels[2], c.y);
        EXPECT_EQ(levels.levels[3], c.k);
    }
    // Without a set of inks nothing is matched and no ink is in use.
    TRipInkLevels none;
    // The pattern shows that a null table still clears the count and the levels.
    std::memset(&none, 0x33, sizeof none);
    URipInk::String2Levels(&none, nullptr, "C=10", '|');
    EXPECT_EQ(none.count, 0);
    for (uint8_t level : none.levels)
        EXPECT_EQ(level, 0);
}

TEST(URipInkText, TextIsWholeOrEmptyAndKindsCount)
{
    const TRipInkColors inks = cmyk();
    TRipInkLevels levels{};
    levels.count = 4;
    for (int i = 0; i < 4; ++i)
        levels.ids[i] = inks.ids[i];
    std::string text;
    URipInk::Levels2String(text, levels, &inks, '|');
    EXPECT_EQ(text, kBOM); // every level 0
    levels.levels[0] = 128;
    levels.levels[2] = 255;
    URipInk::Levels2String(text, levels, &inks, '|');
    EXPECT_EQ(text, kBOM + "C=128|Y=255");
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // The text has 11 characters and needs a twelfth byte for its terminator. At 11 the result is
    // empty rather than cut short; this overload also writes no byte order mark.
    URipInk::Levels2String(buffer, 11, levels, &inks, '|'); // the text's own length
    EXPECT_STREQ(buffer, "");
    URipInk::Levels2String(buffer, 12, levels, &inks, '|');
    EXPECT_STREQ(buffer, "C=128|Y=255");

    TRipInkColors other = inks;
    EXPECT_TRUE(URipInk::IsEqual(inks, other));
    // Index 3 is the last of the four inks in use, so the comparison must reach the end of the
    // table.
    other.positions[3] = 1; // the last byte of an ink
    EXPECT_FALSE(URipInk::IsEqual(inks, other));
    TRipInkColors a{}, b{};
    a.colorSpace = b.colorSpace = 3;
    // The ids differ, but with a count of 0 no ink is in use.
    b.ids[0] = 9;
    EXPECT_TRUE(URipInk::IsEqual(a, b)); // no inks: nothing else compared
}

} // namespace
