#include "MulticolorationPagSetupSettings.h"

#include "CStPrefFileXML.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

namespace U = UMulticolorationPagSetupSettings;

TEST(MulticolorationSettings, UnitWordsAreReadInMacRomanWhateverTheirCase)
{
    const struct {
        std::string word;
        int32_t unit;
    } cases[] = {
        {"pix", 0},       {"P\x92XEL", 0}, {"p\x92xels", 0},      {"Pt", 1},     {"puntos", 1},  {"PUL", 2},
        {"pulgadas", 2},  {"Inch", 2},     {"mm", 3},             {"CM", 4},     {"pc", 5},      {"Picas", 5},
        {"r", 6},         {"rep", 6},      {"Repeticiones", 6},   {"m", 7},      {"METROS", 7},
        // Not in the table: the UTF-8 form of the accent, a near word, a word too long.
        {"p\xc3\xadxel", 0}, {"mms", 0},   {std::string(256, 'm'), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U::UnitFromWord(c.word), c.unit) << c.word.substr(0, 20);
    // The accent's byte is what tells "píxels" from an unknown word: lower-casing
    // leaves the byte 0x92 alone rather than folding it.
    EXPECT_EQ(U::UnitFromWord("Repeticiones\x92"), 0);
}

TEST(MulticolorationSettings, UnitsAreWrittenAsTheirShortWords)
{
    const char* expected[] = {"pix", "pt", "inch", "mm", "cm", "pica", "rep", "m"};
    for (int32_t unit = 0; unit < 8; ++unit) {
        EXPECT_STREQ(U::WordFromUnit(unit), expected[unit]);
        EXPECT_EQ(U::UnitFromWord(U::WordFromUnit(unit)), unit);
    }
    EXPECT_STREQ(U::WordFromUnit(8), "pix");
    EXPECT_STREQ(U::WordFromUnit(-1), "pix");
    EXPECT_EQ(U::ResUnitFromWord("ppcm"), 1);
    EXPECT_EQ(U::ResUnitFromWord("dpis"), 0);
    EXPECT_EQ(U::ResUnitFromWord("PPCM"), 0);
    EXPECT_STREQ(U::WordFromResUnit(1), "ppcm");
    EXPECT_STREQ(U::WordFromResUnit(0), "dpis");
    EXPECT_STREQ(U::WordFromResUnit(7), "dpis");
}

TEST(MulticolorationSettings, DefaultsFollowTheExportSetupAndTheDocument)
{
    // A setup of one repeat across and half a repeat down, turned, of a
    // 600 x 300 pixel design at 300 pixels per inch (2 x 1 inches).
    TExportColorationConfig setup;
    setup.width = 1.0;
    setup.height = 0.5;
    setup.rotated = 1;
    const auto s = U::Defaults(TSheetDocument{600, 300, 300}, setup);
    EXPECT_NEAR(s.widthSize, 50.8, 1e-9);
    EXPECT_NEAR(s.heightSize, 12.7, 1e-9);
    EXPECT_TRUE(s.horizontal);
    EXPECT_EQ(s.resolution, 300);
    EXPECT_NEAR(s.sampleWidthSize, 50.8, 1e-9);
    EXPECT_NEAR(s.sampleHeightSize, 25.4, 1e-9);
    EXPECT_EQ(s.samplesH, 1);
    EXPECT_EQ(s.sampleSizeMode, 1);
    EXPECT_EQ(s.position, 3);
    EXPECT_EQ(s.justification, 1);
    EXPECT_EQ(s.scale, 1.0);
}

TEST(MulticolorationSettings, ClampBringsOutsideValuesIntoRange)
{
    TMulticolorationPagSetupSettings fallback;
    fallback.widthSize = 210;
    fallback.sampleScale = 0.5;
    TMulticolorationPagSetupSettings s = fallback;
    s.samplesH = 0;
    s.samplesV = 1000;
    s.widthUnits = -3;
    s.sampleHeightUnits = 12;
    s.resUnits = 5;
    s.position = 0;
    s.justification = 9;
    s.sampleSizeMode = 7;
    s.widthSize = std::numeric_limits<double>::quiet_NaN();
    s.heightSize = -1;
    s.sampleScale = 0;
    s.scale = std::numeric_limits<double>::infinity();
    s.separationHSize = -2; // a negative gap overlaps samples, which is allowed
    s.sampleOriginVPos = std::numeric_limits<double>::infinity();
    U::Clamp(s, fallback);
    EXPECT_EQ(s.samplesH, 1);
    EXPECT_EQ(s.samplesV, 100);
    EXPECT_EQ(s.widthUnits, 0);
    EXPECT_EQ(s.sampleHeightUnits, 7);
    EXPECT_EQ(s.resUnits, 1);
    EXPECT_EQ(s.position, 1);
    EXPECT_EQ(s.justification, 3);
    EXPECT_EQ(s.sampleSizeMode, 3);
    EXPECT_EQ(s.widthSize, 210);
    EXPECT_EQ(s.heightSize, fallback.heightSize);
    EXPECT_EQ(s.sampleScale, 0.5);
    EXPECT_EQ(s.scale, 1.0);
    EXPECT_EQ(s.separationHSize, -2);
    EXPECT_EQ(s.sampleOriginVPos, 0);
}

class MulticolorationPreferences : public ::testing::Test {
protected:
    qeltest::TempDir dir;
    std::string file = (dir.path() / "prefs.xprf").string();
};

TEST_F(MulticolorationPreferences, WrittenSettingsReadBackAndMissingKeysKeepTheDefaults)
{
    TMulticolorationPagSetupSettings written;
    written.adjustMode = true;
    written.widthUnits = 5;
    written.heightUnits = 6;
    written.widthSize = 12.5;
    written.heightSize = 3;
    written.resUnits = 1;
    written.resolution = 118.11;
    written.horizontal = true;
    written.multicoloration = true;
    written.samplesH = 4;
    written.samplesV = 3;
    written.sampleScale = 0.75;
    written.separationHUnits = 7;
    written.separationHSize = 0.01;
    written.sampleOriginVUnits = 0;
    written.sampleOriginVPos = 12;
    written.sampleSizeMode = 3;
    written.sampleWidthSize = 40;
    written.sampleHeightSize = 30;
    written.sampleFilled = true;
    written.exportSamples = true;
    written.scale = 0.5;
    written.position = 4;
    written.justification = 2;
    written.compactSamples = 1;
    written.backOutOfSamples = 1;
    {
        CStPrefFileXML prefs{NPath(file)};
        ASSERT_TRUE(U::WritePreferences(written));
        char word[256] = {0};
        ASSERT_TRUE(CStPrefFileXML::GetCString("Multicoloration.DocumentConfig.widthUnits", word, 0, sizeof word));
        EXPECT_STREQ(word, "pica");
        ASSERT_TRUE(CStPrefFileXML::GetCString("Multicoloration.DocumentConfig.resUnits", word, 0, sizeof word));
        EXPECT_STREQ(word, "ppcm");
    }
    CStPrefFileXML prefs{NPath(file)};
    TMulticolorationPagSetupSettings read;
    U::ReadPreferences(read, TSheetDocument{});
    EXPECT_EQ(read, written);

    // Only the keys present override; a stored count of 0 is raised to 1.
    ASSERT_TRUE(CStPrefFileXML::RemoveKey("Multicoloration.ColorationsConfig.sampleScale"));
    ASSERT_TRUE(CStPrefFileXML::SetInt32("Multicoloration.ColorationsConfig.samplesH", 0));
    ASSERT_TRUE(CStPrefFileXML::SetString("Multicoloration.DocumentConfig.heightUnits", "Pulgadas"));
    TMulticolorationPagSetupSettings again;
    again.sampleScale = 2;
    U::ReadPreferences(again, TSheetDocument{});
    EXPECT_EQ(again.sampleScale, 2);
    EXPECT_EQ(again.samplesH, 1);
    EXPECT_EQ(again.heightUnits, 2);
}

TEST_F(MulticolorationPreferences, ADefaultSizeKeepsItsLengthInTheUnitRead)
{
    CStPrefFileXML prefs{NPath(file)};
    ASSERT_TRUE(CStPrefFileXML::SetString("Multicoloration.ColorationsConfig.sampleWidthUnits", "pix"));
    ASSERT_TRUE(CStPrefFileXML::SetString("Multicoloration.ColorationsConfig.sampleHeightUnits", "cm"));
    ASSERT_TRUE(CStPrefFileXML::SetString("Multicoloration.DocumentConfig.resUnits", "ppcm"));
    const TSheetDocument document{600, 300, 254};
    auto s = U::Defaults(document, TExportColorationConfig{});
    U::ReadPreferences(s, document);
    EXPECT_EQ(s.sampleWidthUnits, 0);
    EXPECT_NEAR(s.sampleWidthSize, 600, 1e-9);
    EXPECT_NEAR(s.sampleHeightSize, 300 / 254.0 * 2.54, 1e-9);
    EXPECT_NEAR(s.resolution, 100, 1e-9);
}

TEST_F(MulticolorationPreferences, AccentedUnitWordsAreComparedInMacRoman)
{
    CStPrefFileXML prefs{NPath(file)};
    // Stored as UTF-8 text, read back in Mac Roman: "í" becomes 0x92.
    ASSERT_TRUE(CStPrefFileXML::SetString("Multicoloration.ColorationsConfig.sampleWidthUnits", "P\xc3\xadxels"));
    ASSERT_TRUE(CStPrefFileXML::SetString("Multicoloration.ColorationsConfig.sampleHeightUnits", "puntos"));
    TMulticolorationPagSetupSettings read;
    U::ReadPreferences(read, TSheetDocument{});
    EXPECT_EQ(read.sampleWidthUnits, 0);
    EXPECT_EQ(read.sampleHeightUnits, 1);
}

} // namespace
