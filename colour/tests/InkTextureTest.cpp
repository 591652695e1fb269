#include "ColourTestSupport.h"
#include "NChecksum.h"
#include "NInkColor.h"
#include "NTexture.h"

#include <gtest/gtest.h>

#include <string>

using colourtest::AttributesOf;
using colourtest::TAttributes;
using colourtest::XmlOf;

namespace {

std::string textOf(NXML xml)
{
    return xml.GetAsString(0);
}

template <typename T> T objectOf(const std::string& text)
{
    NXML element = XmlOf(text);
    return T(element);
}

template <typename T> uint32_t checksumOf(T object)
{
    NChecksum checksum;
    object.UpdateChecksum(&checksum);
    return checksum.Checksum();
}

uint32_t checksumOfText(const std::string& bytes)
{
    NChecksum checksum;
    checksum.Update(bytes);
    return checksum.Checksum();
}

TEST(InkColor, NewInkSavesTheDefaultsAndAnInkKeepsWhatItDoesNotKnow)
{
    NXML fresh = NInkColor().Data();
    EXPECT_EQ(AttributesOf(fresh),
              (TAttributes{{"ID", "0"}, {"ShortName", "K"}, {"LongName", "Black"}, {"RGB", "0,0,0"}}));
    EXPECT_EQ(textOf(fresh), R"(<Ink ID="0" LongName="Black" RGB="0,0,0" ShortName="K"/>)");

    NInkColor ink = objectOf<NInkColor>(R"(<Ink ShortName="C" Position="3"><Lab>50,0,0</Lab></Ink>)");
    NXML saved = ink.Data();
    EXPECT_EQ(
        AttributesOf(saved),
        (TAttributes{
            {"ShortName", "C"}, {"Position", "3"}, {"ID", "0"}, {"LongName", "Black"}, {"RGB", "0,0,0"}}));
    EXPECT_EQ(textOf(saved), R"(<Ink ID="0" LongName="Black" Position="3" RGB="0,0,0" ShortName="C">)"
                             R"(<Lab>50,0,0</Lab></Ink>)");

    const std::string text = R"(<Ink ID="2" RGB="0,255,255"/>)";
    const NInkColor fromText(text.c_str(), static_cast<unsigned>(text.size()));
    EXPECT_EQ(NInkColor(fromText), objectOf<NInkColor>(text));
}

TEST(InkColor, ComparesTheFourTextsExactlyWithDefaultsTakingPart)
{
    const struct {
        const char* first;
        const char* second;
        bool equal;
    } cases[] = {
        {R"(<Ink/>)", R"(<Ink ID="0" ShortName="K" LongName="Black" RGB="0,0,0"/>)", true},
        {R"(<Ink LongName="Cyan"/>)", R"(<Ink LongName="cyan"/>)", false},
        {R"(<Ink Position="1"/>)", R"(<Ink Position="2"/>)", true}, // not an ink's identity
        {R"(<Ink ID="1"/>)", R"(<Ink ID="01"/>)", false},
        {R"(<Ink ShortName="C"/>)", R"(<Ink/>)", false},
        {R"(<Ink RGB="0,0,0"/>)", R"(<Ink RGB="0, 0, 0"/>)", false},
    };
    for (const auto& c : cases) {
        const NInkColor first = objectOf<NInkColor>(c.first);
        const NInkColor second = objectOf<NInkColor>(c.second);
        EXPECT_EQ(first == second, c.equal) << c.first << " " << c.second;
        EXPECT_EQ(first != second, !c.equal) << c.first << " " << c.second;
    }
}

TEST(InkColor, ChecksumFeedsTheFourTextsInOrder)
{
    EXPECT_EQ(
        checksumOf(objectOf<NInkColor>(R"(<Ink ID="4" ShortName="M" LongName="Magenta" RGB="255,0,255"/>)")),
        checksumOfText("4MMagenta255,0,255"));
    EXPECT_EQ(checksumOf(NInkColor()), checksumOfText("0KBlack0,0,0"));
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
    const struct {
        const char* first;
        const char* second;
        bool equal;
    } cases[] = {
        {R"(<Texture Path="/Tex/Linen.tif"/>)", R"(<Texture Path="/tex/LINEN.TIF"/>)", true},
        {R"(<Texture RepeatMode="Repeatsize"/>)", R"(<Texture RepeatMode="repeatsize"/>)", false},
        {R"(<Texture OriginH="2.0 Millimeter"/>)", R"(<Texture OriginH="2.0 millimeter"/>)", true},
        {R"(<Texture OriginV="2.0 millimeter"/>)", R"(<Texture OriginV="2 millimeter"/>)", false},
        {R"(<Texture Scale="100"/>)", R"(<Texture/>)", true},
        {R"(<Texture Scale="100"/>)", R"(<Texture Scale="100.5"/>)", false},
        {R"(<Texture Path="/a.tif"/>)", R"(<Texture Path="/b.tif"/>)", false},
    };
    for (const auto& c : cases) {
        const NTexture first = objectOf<NTexture>(c.first);
        const NTexture second = objectOf<NTexture>(c.second);
        EXPECT_EQ(first == second, c.equal) << c.first << " " << c.second;
        EXPECT_EQ(first != second, !c.equal) << c.first << " " << c.second;
    }
}

TEST(Texture, ChecksumFeedsTheFiveTextsInOrder)
{
    EXPECT_EQ(checksumOf(objectOf<NTexture>(R"(<Texture Path="/t.tif" Scale="50"/>)")),
              checksumOfText("/t.tifInfinite0.0 millimeter0.0 millimeter50"));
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
