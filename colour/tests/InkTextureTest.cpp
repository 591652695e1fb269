#include "ColourCases.h"
#include "NInkColor.h"
#include "NTexture.h"

#include <gtest/gtest.h>

#include <string>

using colourtest::AttributesOf;
using colourtest::ChecksumOf;
using colourtest::ChecksumOfText;
using colourtest::ExpectComparisons;
using colourtest::ObjectOf;
using colourtest::TAttributes;

namespace {

std::string textOf(NXML xml)
{
    return xml.GetAsString(0);
}

TEST(InkColor, NewInkSavesTheDefaultsAndAnInkKeepsWhatItDoesNotKnow)
{
    EXPECT_EQ(textOf(NInkColor().Data()), R"(<Ink ID="0" ShortName="K" LongName="Black" RGB="0,0,0"/>)");

    NInkColor ink = ObjectOf<NInkColor>(R"(<Ink ShortName="C" Position="3"><Lab>50,0,0</Lab></Ink>)");
    EXPECT_EQ(textOf(ink.Data()), R"(<Ink ShortName="C" Position="3" ID="0" LongName="Black" RGB="0,0,0">)"
                                  R"(<Lab>50,0,0</Lab></Ink>)");

    const std::string text = R"(<Ink ID="2" RGB="0,255,255"/>)";
    const NInkColor fromText(text.c_str(), static_cast<unsigned>(text.size()));
    EXPECT_EQ(NInkColor(fromText), ObjectOf<NInkColor>(text));
}

TEST(InkColor, ComparesTheFourTextsExactlyWithDefaultsTakingPart)
{
    ExpectComparisons<NInkColor>({
        {R"(<Ink/>)", R"(<Ink ID="0" ShortName="K" LongName="Black" RGB="0,0,0"/>)", true},
        {R"(<Ink LongName="Cyan"/>)", R"(<Ink LongName="cyan"/>)", false},
        {R"(<Ink Position="1"/>)", R"(<Ink Position="2"/>)", true}, // not an ink's identity
        {R"(<Ink ID="1"/>)", R"(<Ink ID="01"/>)", false},
        {R"(<Ink ShortName="C"/>)", R"(<Ink/>)", false},
        {R"(<Ink RGB="0,0,0"/>)", R"(<Ink RGB="0, 0, 0"/>)", false},
    });
}

TEST(InkColor, ChecksumFeedsTheFourTextsInOrder)
{
    EXPECT_EQ(
        ChecksumOf(ObjectOf<NInkColor>(R"(<Ink ID="4" ShortName="M" LongName="Magenta" RGB="255,0,255"/>)")),
        ChecksumOfText("4MMagenta255,0,255"));
    EXPECT_EQ(ChecksumOf(NInkColor()), ChecksumOfText("0KBlack0,0,0"));
}

TEST(Texture, NewTextureSavesTheDefaults)
{
    NXML saved = NTexture().Data();
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"Path", ""},
                                                {"RepeatMode", "Infinite"},
                                                {"OriginH", "0.0 millimeter"},
                                                {"OriginV", "0.0 millimeter"},
                                                {"Scale", "100.0"}}));
}

TEST(Texture, ComparesEachAttributeInItsOwnWay)
{
    ExpectComparisons<NTexture>({
        {R"(<Texture Path="/Tex/Linen.tif"/>)", R"(<Texture Path="/tex/LINEN.TIF"/>)", true},
        {R"(<Texture RepeatMode="Repeatsize"/>)", R"(<Texture RepeatMode="repeatsize"/>)", false},
        {R"(<Texture OriginH="2.0 Millimeter"/>)", R"(<Texture OriginH="2.0 millimeter"/>)", true},
        {R"(<Texture OriginV="2.0 millimeter"/>)", R"(<Texture OriginV="2 millimeter"/>)", false},
        {R"(<Texture Scale="100"/>)", R"(<Texture/>)", true},
        {R"(<Texture Scale="100"/>)", R"(<Texture Scale="100.5"/>)", false},
        {R"(<Texture Path="/a.tif"/>)", R"(<Texture Path="/b.tif"/>)", false},
    });
}

TEST(Texture, ChecksumFeedsTheFiveTextsInOrder)
{
    EXPECT_EQ(ChecksumOf(ObjectOf<NTexture>(R"(<Texture Path="/t.tif" Scale="50"/>)")),
              ChecksumOfText("/t.tifInfinite0.0 millimeter0.0 millimeter50"));
}

TEST(Texture, RepeatModesByName)
{
    const struct {
        const char* text;
        int mode;
    } fromText[] = {{"Infinite", 0},
                    {"Repeatsize", 1},
                    {"FULLRAPPORT", 2},
                    {"fullrapport", 2},
                    {"Fullrapport", 2},
                    {"Tiled", 0},
                    {"", 0}};
    for (const auto& c : fromText)
        EXPECT_EQ(NTexture::RepeatFromString(c.text), c.mode) << c.text;

    const struct {
        int mode;
        const char* text;
    } toText[] = {{0, "Infinite"}, {1, "Repeatsize"}, {2, "Fullrapport"}, {7, "Infinite"}, {-1, "Infinite"}};
    for (const auto& c : toText)
        EXPECT_EQ(NTexture::RepeatToString(c.mode), c.text) << c.mode;
}

} // namespace
