// One print scheme in memory: defaults, kinds, texts and their limits,
// options, working paths, copying, comparing and the stream block; and the
// ink-table comparison and ink-level text of print schemes.

#include "CRipSettings.h"
#include "RipSettingsTestSupport.h"
#include "URipInk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using riptest::Utf8;

// Removes the UTF-8 mark, if there is one, so that results compare with plain literals.
std::string nameOf(const CRipSettings& settings)
{
    std::string name;
    settings.GetName(name);
    return Utf8(name);
}

// Lists the options by index, so the expected vectors below depend on the order of the option
// constants, and a new option changes their length.
std::vector<bool> optionsOf(const CRipSettings& settings)
{
    std::vector<bool> options;
    for (int i = 0; i < CRipSettings::kOptionCount; ++i)
        options.push_back(settings.GetOption(i));
    return options;
}

// Two inks with ids 10 and 11 at positions 0 and 1. The table is emptied first because the struct
// is not initialised on its own; the ids, positions and names of unused entries come from that
// call.
qelTypes::TRipInkColors twoInks()
{
    qelTypes::TRipInkColors table;
    CRipSettings::EmptyInkColors(table);
    table.count = 2;
    for (int i = 0; i < 2; ++i) {
        table.ids[i] = uint8_t(10 + i);
        table.positions[i] = uint8_t(i);
        std::strcpy(table.shortNames[i], i ? "M" : "C");
        std::strcpy(table.longNames[i], i ? "Magenta" : "Cyan");
        table.colors[i][0] = uint8_t(50 * i);
    }
    return table;
}

} // namespace

TEST(RipSettings, NewSchemesHoldTheDefaults)
{
    CRipSettings settings("Press", nullptr);
    EXPECT_EQ(nameOf(settings), "Press");
    EXPECT_EQ(settings.GetChromundVersion(), 1);
    EXPECT_EQ(settings.GetChromundSpace(), 0);
    // Only option 4 starts switched off.
    EXPECT_EQ(optionsOf(settings), (std::vector<bool>{true, true, true, true, false, true}));
    char text[32];
    ASSERT_TRUE(settings.GetOutputFormat(text, sizeof text));
    EXPECT_STREQ(text, "tif");
    ASSERT_TRUE(settings.GetOutputCompressionType(text, sizeof text));
    EXPECT_STREQ(text, "lzw");
    ASSERT_TRUE(settings.GetOutputMultichannelSpace(text, sizeof text));
    EXPECT_STREQ(text, "MULTICHANNEL");
    const qelTypes::TRipInkColors* inks = settings.GetInkColorsAddr();
    EXPECT_EQ(inks->count, 0);
    // Unused ids and positions hold 255, since 0 is a valid position, as the first ink of twoInks
    // shows. Index 31 is the last entry of the table.
    EXPECT_EQ(inks->ids[31], 255);
    EXPECT_EQ(inks->positions[0], 255);
    EXPECT_EQ(settings.GetClassID(), 0x52705365u);
    // The block has a fixed size whatever the scheme contains. SaveToStream fills it and
    // LoadFromStream refuses less, so a changed size means blocks saved earlier no longer fit.
    EXPECT_EQ(settings.GetStreamSize(), 4920u);
}

TEST(RipSettings, KindsMakeTheTwoLocalSchemes)
{
    struct Case {
        int kind;
        const char* name;
        std::vector<bool> options;
    };
    // Compared with the defaults, kind 0 switches options 1 and 2 off and kind 1 switches option 0
    // off. A kind that is not known gives an unnamed scheme with the defaults.
    const Case cases[] = {
        {0, "Local settings", {true, false, false, true, false, true}},
        {1, "Tarvena settings", {false, true, true, true, false, true}},
        {7, "", {true, true, true, true, false, true}},
    };
    for (const Case& c : cases) {
        CRipSettings settings(c.kind, nullptr);
        EXPECT_EQ(nameOf(settings), c.name) << c.kind;
        EXPECT_EQ(optionsOf(settings), c.options) << c.kind;
    }
}

TEST(RipSettings, OutputTextsAndOptionsKeepTheirLimits)
{
    CRipSettings settings("Press", nullptr);
    // The format field holds 15 bytes and a zero, the multichannel space 31 and a zero. Longer
    // text is refused, not cut.
    EXPECT_FALSE(settings.SetOutputFormat("sixteen-bytes-xx"));
    EXPECT_TRUE(settings.SetOutputFormat("fifteen-bytes-x"));
    EXPECT_FALSE(settings.SetOutputMultichannelSpace(std::string(32, 'M').c_str()));
    EXPECT_TRUE(settings.SetOutputMultichannelSpace(std::string(31, 'M').c_str()));
    char text[16];
    EXPECT_FALSE(settings.GetOutputFormat(text, 15)); // no room for the zero
    ASSERT_TRUE(settings.GetOutputFormat(text, 16));
    EXPECT_STREQ(text, "fifteen-bytes-x");
    // A refused text leaves the stored one as it was, which the next read confirms.
    EXPECT_FALSE(settings.SetOutputFormat(std::string(40, 'x').c_str()));
    ASSERT_TRUE(settings.GetOutputFormat(text, 16));
    EXPECT_STREQ(text, "fifteen-bytes-x");

    EXPECT_FALSE(settings.GetOption(6));
    // An index outside 0 to 5 reads as false and cannot be set, so a false from GetOption alone
    // does not prove that the option exists.
    EXPECT_FALSE(settings.GetOption(-1));
    EXPECT_FALSE(settings.SetOption(6, true));
    EXPECT_TRUE(settings.SetOption(4, true));
    EXPECT_TRUE(settings.GetOption(4));
}

TEST(RipSettings, ConfigurationBuffersHoldTheMarkAndTheZero)
{
    CRipSettings settings("Press", nullptr);
    settings.SetChromundBaseConfig("CHM_PARAM_CMYK"); // 14 bytes
    settings.SetChromundExtraParams("MAXINK=300;");   // 11 bytes
    char buffer[32];
    std::memset(buffer, 'Z', sizeof buffer);
    // The buffer needs the text, three bytes of UTF-8 mark and the zero: 14 + 3 + 1 = 18. At 17
    // the call fails and leaves the buffer untouched, which the Z shows.
    EXPECT_FALSE(settings.GetChromundBaseConfig(buffer, 14 + 3));
    EXPECT_EQ(buffer[0], 'Z');
    ASSERT_TRUE(settings.GetChromundBaseConfig(buffer, 14 + 4));
    // The literal is split because a hex escape takes in all hex digits that follow; without the
    // break, the C of CHM would become part of \xBF.
    EXPECT_STREQ(buffer, "\xEF\xBB\xBF" "CHM_PARAM_CMYK");
    EXPECT_FALSE(settings.GetChromundExtraParams(buffer, 11 + 3));
    ASSERT_TRUE(settings.GetChromundExtraParams(buffer, 11 + 4));
    EXPECT_STREQ(buffer, "\xEF\xBB\xBF" "MAXINK=300;");
    std::string text;
    settings.GetChromundBaseConfig(text);
    EXPECT_EQ(text, "\xEF\xBB\xBF" "CHM_PARAM_CMYK");
}

TEST(RipSettings, WorkingPathsAreFoundByIndexAndName)
{
    CRipSettings settings("Press", nullptr);
    settings.AddWorkingPath("$Out", "/jobs/out", 5, false);
    // A second path of the same name is kept, not merged: it counts and can be reached by index,
    // but a search by name finds the first one added.
    settings.AddWorkingPath("$Out", "/jobs/second", 7, true);
    ASSERT_EQ(settings.CountWorkingPaths(), 2);
    std::string name, url;
    // Either output may be null when the caller wants only the other.
    ASSERT_TRUE(settings.GetWorkingPath(1L, &name, nullptr));
    EXPECT_EQ(Utf8(name), "$Out");
    EXPECT_TRUE(settings.GetWorkingPath(0L, nullptr, &url));
    EXPECT_EQ(Utf8(url), "/jobs/out");
    EXPECT_FALSE(settings.GetWorkingPath(2L, &name, &url));
    // Both start with values other than the expected 5 and false, so outputs left unwritten are
    // noticed.
    int32_t timeout = 0;
    bool create = true;
    ASSERT_TRUE(settings.GetWorkingPath("$Out", &url, &timeout, &create));
    EXPECT_EQ(Utf8(url), "/jobs/out");
    EXPECT_EQ(timeout, 5);
    EXPECT_FALSE(create);
    EXPECT_FALSE(settings.GetWorkingPath("$In", &url, nullptr, nullptr));
}

TEST(RipSettings, CopyKeepsTheNameAndComparisonIgnoresIt)
{
    CRipSettings source("Source", nullptr);
    source.SetProfileName("Press Profile");
    source.SetChromundExtraParams("MAXINK=280;");
    source.SetInkColors(twoInks());
    source.SetOption(CRipSettings::kCopySource, false);
    source.AddWorkingPath("$Out", "/out", 10, true);
    source.SetFilePath("/schemes/source.xml");

    CRipSettings copy("Copy", nullptr);
    // Assignment copies the contents but leaves the target's identity alone: its name stays, and
    // the source's file path is not taken over. Comparison ignores both, so the two are equal
    // although they differ there.
    copy = source;
    EXPECT_EQ(nameOf(copy), "Copy");
    EXPECT_EQ(copy.CountWorkingPaths(), 1);
    std::string path;
    copy.GetFilePath(path);
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(copy == source);

    // Copying from a template at construction follows the same rule, with the name given here.
    CRipSettings templated("Templated", source, nullptr);
    EXPECT_EQ(nameOf(templated), "Templated");
    EXPECT_TRUE(templated == source);

    // The profile name is compared without regard to case.
    copy.SetProfileName("PRESS PROFILE");
    EXPECT_TRUE(copy == source);
    copy.SetOption(CRipSettings::kLogColoFiles, true);
    EXPECT_FALSE(copy == source);
    // Takes back the changed option, so the next difference can come from the ink table alone.
    copy = source;
    // The address gives direct access to the scheme's own table, so writing through it changes the
    // scheme.
    copy.GetInkColorsAddr()->colors[1][0] = 1;
    EXPECT_FALSE(copy == source);
}

TEST(RipSettings, TheStreamBlockTravelsWhole)
{
    CRipSettings source("Press A", nullptr);
    source.SetProfileName("Press Profile");
    source.SetProfileFileName("press.icc");
    source.SetChromundBaseConfig("CHM_PARAM_CMYK");
    source.SetChromundExtraParams("MAXINK=300;");
    source.SetInkColors(twoInks());
    // Filled with x so that the zero expected in the last byte proves the block is written to its
    // end.
    std::vector<char> block(source.GetStreamSize(), 'x');
    ASSERT_EQ(source.SaveToStream(block.data()), 0);
    EXPECT_EQ(std::vector<char>(block.begin(), block.begin() + 4), (std::vector<char>{0, 1, 0, 0}));
    EXPECT_EQ(block.back(), 0);

    CRipSettings read("", nullptr);
    // One byte too few is refused with -19 before anything is taken over, so the name is still
    // empty.
    EXPECT_EQ(read.LoadFromStream(block.data(), long(block.size()) - 1), -19);
    EXPECT_EQ(nameOf(read), "");
    ASSERT_EQ(read.LoadFromStream(block.data(), long(block.size())), 0);
    // The name needs its own check because == ignores it.
    EXPECT_EQ(nameOf(read), "Press A");
    EXPECT_TRUE(read == source);

    // A damaged block: texts without a zero end within their fields, an ink
    // count beyond the table is clamped.
    std::memset(block.data() + 4, 'N', 320);
    // 0x7000 is 28672, far beyond the 32 entries of the table. The count lies at byte 4 + 960 +
    // 512 = 1476 of the block, so a change of layout has to be followed here.
    int16_t count = int16_t(0x7000);
    std::memcpy(block.data() + 4 + 960 + 512, &count, 2);
    ASSERT_EQ(read.LoadFromStream(block.data(), long(block.size())), 0);
    // The name field is 320 bytes without a closing zero, so reading must stop at the field's end
    // and not run into the next one.
    EXPECT_EQ(nameOf(read), std::string(320, 'N'));
    EXPECT_EQ(read.GetInkColorsAddr()->count, 32);
}

TEST(RipInk, TablesCompareOnTheBytesTheirKindUses)
{
    const qelTypes::TRipInkColors base = twoInks();
    struct Case {
        const char* what;
        void (*change)(qelTypes::TRipInkColors&);
        bool equal;
    };
    // Each change touches one field of a fresh copy. Only the first two entries count, so entry 5
    // may differ, and with the table's default colour space only three colour bytes matter.
    const Case cases[] = {
        {"same", [](qelTypes::TRipInkColors&) {}, true},
        {"count", [](qelTypes::TRipInkColors& t) { t.count = 1; }, false},
        {"kind", [](qelTypes::TRipInkColors& t) { t.colorSpace = 2; }, false},
        {"id", [](qelTypes::TRipInkColors& t) { t.ids[1] = 0; }, false},
        {"short name", [](qelTypes::TRipInkColors& t) { t.shortNames[0][0] = 'X'; }, false},
        {"long name", [](qelTypes::TRipInkColors& t) { t.longNames[1][1] = 'X'; }, false},
        {"position", [](qelTypes::TRipInkColors& t) { t.positions[0] = 9; }, false},
        {"third colour byte", [](qelTypes::TRipInkColors& t) { t.colors[0][2] = 9; }, false},
        {"RGB ignores the fourth byte", [](qelTypes::TRipInkColors& t) { t.colors[0][3] = 9; }, true},
        {"an unused entry", [](qelTypes::TRipInkColors& t) { t.ids[5] = 1; }, true},
    };
    for (const Case& c : cases) {
        qelTypes::TRipInkColors other = base;
        c.change(other);
        EXPECT_EQ(URipInk::IsEqual(base, other), c.equal) << c.what;
    }
    qelTypes::TRipInkColors cmyk = base, other = base;
    // Colour space 2 uses the fourth byte as well, so the difference that was ignored above now
    // counts.
    cmyk.colorSpace = other.colorSpace = 2;
    other.colors[0][3] = 9;
    EXPECT_FALSE(URipInk::IsEqual(cmyk, other));
    // For a colour space that is not known, no colour bytes are compared, so the tables are equal
    // although bytes 0 and 3 of the first ink differ.
    cmyk.colorSpace = other.colorSpace = 9;
    other.colors[0][0] = 9;
    EXPECT_TRUE(URipInk::IsEqual(cmyk, other));
}

TEST(RipInk, LevelsBecomeTextOfKnownInks)
{
    const qelTypes::TRipInkColors inks = twoInks();
    qelTypes::TRipInkLevels levels{};
    levels.count = 3;
    levels.ids[0] = 11, levels.levels[0] = 128; // M
    levels.ids[1] = 10, levels.levels[1] = 0;   // C, no level
    levels.ids[2] = 99, levels.levels[2] = 40;  // not an ink of the table
    std::string text;
    // Text follows the order of the levels, not of the table. Levels of 0 and unknown ids are
    // skipped together with their separator.
    URipInk::Levels2String(text, levels, &inks, '|');
    EXPECT_EQ(text, "\xEF\xBB\xBF" "M=128");
    levels.levels[1] = 7;
    char buffer[256];
    URipInk::Levels2String(buffer, sizeof buffer, levels, &inks, '|');
    EXPECT_STREQ(buffer, "M=128|C=7");
    // "M=128|C=7" has nine characters and needs ten bytes with the zero. When it does not fit, the
    // buffer gets an empty string, never a shortened list. Unlike the string variant, the buffer
    // variant writes no mark.
    URipInk::Levels2String(buffer, 9, levels, &inks, '|');
    EXPECT_STREQ(buffer, "");
    // Without a table no id can be named, so only the mark remains.
    URipInk::Levels2String(text, levels, nullptr, '|');
    EXPECT_EQ(text, "\xEF\xBB\xBF");
}
