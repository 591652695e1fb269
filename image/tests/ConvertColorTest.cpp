// The single-colour converter: its registration, the shortcut, the formula
// table of 8-bit colours, the 16-bit and float forms and the depth changes.

#include "ImageTestSupport.h"
#include "CStConvertColor.h"
#include "UColor16.h"
#include "UColor32.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Bytes = std::array<unsigned char, 4>;

enum : short { RGB = 0, HSB = 1, CMYK = 2, Lab = 3, Gray = 4, HSL = 5, XYZ = 6 };

bool convert(Bytes& c, short from, short to)
{
    return CStConvertColor::ConvertColor(c.data(), from, to, nullptr, nullptr, 2, -1, nullptr, -1, -1, false,
                                         -1, nullptr);
}

TEST(ConvertColor, TheLatestConverterIsTheRegisteredOne)
{
    imagetest::WithoutColourGlobals noGlobals;
    EXPECT_EQ(CStConvertColor::Registered(), nullptr);
    Bytes c = {1, 2, 3, 4};
    // Nothing to do needs no converter.
    EXPECT_TRUE(convert(c, RGB, RGB));
    EXPECT_TRUE(CStConvertColor::ConvertColor(c.data(), CMYK, CMYK, "", nullptr, 0, 0, nullptr, 0, 0, false,
                                              0, nullptr));
    EXPECT_EQ(c, (Bytes{1, 2, 3, 4}));
    // Anything else does.
    EXPECT_FALSE(convert(c, RGB, HSB));
    EXPECT_FALSE(
        CStConvertColor::ConvertColor(c.data(), RGB, RGB, "a", "b", 0, 0, nullptr, 0, 0, false, 0, nullptr));
    EXPECT_FALSE(CStConvertColor::ConvertColor(c.data(), RGB, RGB, nullptr, nullptr, 0, 0, "p", 0, 0, true, 0,
                                               nullptr));
    unsigned short wide[4] = {};
    EXPECT_FALSE(CStConvertColor::ConvertColor8to16(c.data(), wide, RGB));

    {
        CStConvertColor first;
        EXPECT_EQ(CStConvertColor::Registered(), &first);
        {
            CStConvertColor second;
            EXPECT_EQ(CStConvertColor::Registered(), &second);
        }
        // The registered one went: none is left.
        EXPECT_EQ(CStConvertColor::Registered(), nullptr);
        CStConvertColor third;
        {
            CStConvertColor* earlier = new CStConvertColor;
            CStConvertColor latest;
            delete earlier; // not the registered one: the registration stays
            EXPECT_EQ(CStConvertColor::Registered(), &latest);
        }
    }
    EXPECT_EQ(CStConvertColor::Registered(), nullptr);
}

class FormulaConverter : public ::testing::Test {
protected:
    CStConvertColor converter;
};

TEST_F(FormulaConverter, HueOfThePrimaries)
{
    struct Case {
        Bytes rgb;
        Bytes hsb;
    };
    const Case cases[] = {
        {{255, 0, 0, 0}, {0, 255, 255, 0}},    // red: hue 0, not the full circle's 255
        {{255, 0, 64, 0}, {244, 255, 255, 0}}, // a red towards magenta: just short of the circle
        {{0, 255, 0, 0}, {85, 255, 255, 0}},  // green: a third
        {{0, 0, 255, 0}, {170, 255, 255, 0}}, // blue: two thirds
        {{0, 0, 0, 0}, {0, 0, 0, 0}},         // black
        {{90, 90, 90, 0}, {0, 0, 90, 0}},     // a gray: no hue, no saturation
    };
    for (const Case& c : cases) {
        Bytes colour = c.rgb;
        EXPECT_TRUE(convert(colour, RGB, HSB));
        EXPECT_EQ(colour, c.hsb) << int(c.rgb[0]) << " " << int(c.rgb[1]) << " " << int(c.rgb[2]);
    }
    // Hue 255 goes round to red like hue 0.
    Bytes full = {255, 255, 255, 0}, zero = {0, 255, 255, 0};
    EXPECT_TRUE(convert(full, HSB, RGB));
    EXPECT_TRUE(convert(zero, HSB, RGB));
    EXPECT_EQ(full, zero);
    EXPECT_EQ(full, (Bytes{255, 0, 0, 0}));
}

TEST_F(FormulaConverter, CmykIsStoredInverted)
{
    Bytes white = {255, 255, 255, 7};
    EXPECT_TRUE(convert(white, RGB, CMYK));
    EXPECT_EQ(white, (Bytes{255, 255, 255, 255}));
    EXPECT_TRUE(convert(white, CMYK, RGB));
    EXPECT_EQ(white, (Bytes{255, 255, 255, 255}));
    Bytes black = {0, 0, 0, 0};
    EXPECT_TRUE(convert(black, RGB, CMYK));
    EXPECT_EQ(black, (Bytes{255, 255, 255, 0})); // all the ink in K
    Bytes red = {255, 0, 0, 0};
    EXPECT_TRUE(convert(red, RGB, CMYK));
    EXPECT_EQ(red, (Bytes{255, 0, 0, 255}));
    // CMYK to gray straight from the stored bytes: no ink is white.
    Bytes paper = {255, 255, 255, 255};
    EXPECT_TRUE(convert(paper, CMYK, Gray));
    EXPECT_EQ(paper[0], 255);
}

TEST_F(FormulaConverter, RoutesThroughRgbLeaveTheIntermediateBehind)
{
    // HSL to gray goes through RGB: the gray lands in component 0 and the
    // intermediate green and blue stay.
    Bytes hsl = {0, 255, 127, 9}; // red
    EXPECT_TRUE(convert(hsl, HSL, Gray));
    Bytes viaRgb = {0, 255, 127, 9};
    EXPECT_TRUE(convert(viaRgb, HSL, RGB));
    const Bytes rgb = viaRgb;
    EXPECT_TRUE(convert(viaRgb, RGB, Gray));
    EXPECT_EQ(hsl, viaRgb);
    EXPECT_EQ(hsl[1], rgb[1]);
    EXPECT_EQ(hsl[2], rgb[2]);

    Bytes red = {255, 0, 0, 0};
    EXPECT_TRUE(convert(red, RGB, HSL));
    EXPECT_EQ(red, (Bytes{0, 255, 127, 0}));
    Bytes gray = {255, 255, 255, 0};
    EXPECT_TRUE(convert(gray, RGB, Gray));
    EXPECT_EQ(gray[0], 255);
}

TEST_F(FormulaConverter, LabAndXyz)
{
    Bytes white = {255, 255, 255, 0};
    EXPECT_TRUE(convert(white, RGB, XYZ));
    EXPECT_EQ(white, (Bytes{95, 100, 109, 0}));
    Bytes lab = {255, 255, 255, 0};
    EXPECT_TRUE(convert(lab, RGB, Lab));
    // b is truncated: the sRGB matrix puts white's Z a little above the
    // D65 white's.
    EXPECT_EQ(lab, (Bytes{255, 128, 127, 0}));
    Bytes labWhiteToRgb = {255, 128, 128, 0};
    EXPECT_TRUE(convert(labWhiteToRgb, Lab, RGB));
    EXPECT_EQ(labWhiteToRgb, (Bytes{255, 255, 255, 0}));
    Bytes black = {0, 0, 0, 0};
    EXPECT_TRUE(convert(black, RGB, Lab));
    EXPECT_EQ(black, (Bytes{0, 128, 128, 0}));
    // Lab L, a and b are clamped: an XYZ far outside the white.
    Bytes bright = {0, 255, 0, 0};
    EXPECT_TRUE(convert(bright, XYZ, Lab));
    EXPECT_EQ(bright[0], 255);
    EXPECT_EQ(bright[1], 0);
    EXPECT_EQ(bright[2], 255);
    // Lab white straight to XYZ.
    Bytes labWhite = {255, 128, 128, 0};
    EXPECT_TRUE(convert(labWhite, Lab, XYZ));
    EXPECT_EQ(labWhite, (Bytes{95, 100, 109, 0}));
}

TEST_F(FormulaConverter, RefusedAndUnknownSpaces)
{
    for (short to : {RGB, HSB, CMYK, Lab, HSL, XYZ}) {
        Bytes c = {10, 20, 30, 40};
        EXPECT_FALSE(convert(c, Gray, to)) << to;
    }
    Bytes lab = {100, 128, 128, 0};
    EXPECT_FALSE(convert(lab, Lab, CMYK));
    Bytes c = {10, 20, 30, 40};
    EXPECT_TRUE(convert(c, 7, RGB));
    EXPECT_TRUE(convert(c, RGB, -3));
    EXPECT_EQ(c, (Bytes{10, 20, 30, 40}));
    qelTypes::TImageRect block{};
    EXPECT_FALSE(CStConvertColor::ConvertImage(&block, RGB, CMYK, nullptr, nullptr, 2, -1, nullptr, -1, -1,
                                               false, -1, nullptr));
}

TEST_F(FormulaConverter, SixteenBitAndFloatColoursGoThroughEightBits)
{
    unsigned short wide[4] = {0xFF12, 0x00FF, 0x0034, 0};
    EXPECT_TRUE(CStConvertColor::ConvertColor(wide, RGB, HSB, nullptr, nullptr, 2, -1, nullptr, -1, -1, false,
                                              -1, nullptr));
    // Through the high bytes 255, 0, 0: pure red, of hue 0.
    EXPECT_EQ(std::vector<unsigned short>(wide, wide + 4),
              (std::vector<unsigned short>{0, 255 * 257, 255 * 257, 0}));

    float rgb[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_TRUE(CStConvertColor::ConvertColor(rgb, RGB, HSB, nullptr, nullptr, 2, -1, nullptr, -1, -1, false,
                                              -1, nullptr));
    EXPECT_FLOAT_EQ(rgb[0], 85.0f / 255.0f);
    EXPECT_FLOAT_EQ(rgb[1], 1.0f);
    EXPECT_FLOAT_EQ(rgb[2], 1.0f);
    float lab[4] = {100.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(CStConvertColor::ConvertColor(lab, Lab, RGB, nullptr, nullptr, 2, -1, nullptr, -1, -1, false,
                                              -1, nullptr));
    EXPECT_FLOAT_EQ(lab[0], 1.0f);
}

TEST_F(FormulaConverter, DepthChanges)
{
    struct Case {
        short space;
        Bytes narrow;
        std::array<unsigned short, 4> wide;
    };
    const Case cases[] = {
        {RGB, {1, 128, 255, 0}, {257, 128 * 257, 65535, 0}},
        {HSB, {180, 255, 0, 0}, {180 * 65535 / 360, 65535, 0, 0}},
        {Lab, {255, 128, 0, 0}, {10000, 0, static_cast<unsigned short>(-12800), 0}},
        {Gray, {255, 0, 0, 0}, {0, 0, 0, 0}},
        {CMYK, {1, 2, 3, 4}, {257, 514, 771, 1028}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        std::array<unsigned short, 4> wide{};
        EXPECT_TRUE(CStConvertColor::ConvertColor8to16(c.narrow.data(), wide.data(), c.space));
        EXPECT_EQ(wide, c.wide);
        Bytes narrow{};
        EXPECT_TRUE(CStConvertColor::ConvertColor16to8(c.wide.data(), narrow.data(), c.space));
        // Hue goes to degrees and back: 180 x 65535 / 360 x 360 / 65535 is 179.
        if (c.space != HSB) {
            EXPECT_EQ(narrow, c.narrow);
        }
    }
    unsigned short gray[4] = {10000, 0, 0, 0};
    Bytes g{};
    EXPECT_TRUE(CStConvertColor::ConvertColor16to8(gray, g.data(), Gray));
    EXPECT_EQ(g[0], 0);

    float lab[4];
    const Bytes labBytes = {255, 0, 255, 0};
    EXPECT_TRUE(CStConvertColor::ConvertColor8to32(labBytes.data(), lab, Lab));
    EXPECT_FLOAT_EQ(lab[0], 100.0f);
    EXPECT_FLOAT_EQ(lab[1], -128.0f);
    EXPECT_FLOAT_EQ(lab[2], 127.0f);
    unsigned short lab16[4] = {};
    EXPECT_TRUE(CStConvertColor::ConvertColor32to16(lab, lab16, Lab));
    EXPECT_EQ(lab16[0], 65535);
    EXPECT_EQ(lab16[1], 0);
    EXPECT_EQ(lab16[2], 65535);
    float back[4];
    EXPECT_TRUE(CStConvertColor::ConvertColor16to32(lab16, back, Lab));
    EXPECT_FLOAT_EQ(back[0], 100.0f);
    EXPECT_FLOAT_EQ(back[1], -128.0f);
}

// Out-of-range floats saturate instead of wrapping (255.6 once gave 0).
TEST_F(FormulaConverter, FloatsToIntegersAreClamped)
{
    struct Case {
        short space;
        std::array<float, 4> in;
        Bytes bytes;
        std::array<unsigned short, 4> words;
    };
    const Case cases[] = {
        {RGB, {255.6f / 255.0f, -0.2f, 0.5f, 0.0f}, {255, 0, 128, 0}, {65535, 0, 32768, 0}},
        {CMYK, {2.0f, -1.0f, 1.0f, 0.0f}, {255, 0, 255, 0}, {65535, 0, 65535, 0}},
        {Lab, {120.0f, -200.0f, 140.0f, 0.0f}, {255, 0, 255, 0}, {65535, 0, 65535, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        Bytes bytes{};
        UColor32::Color32ToColor(c.in.data(), bytes.data(), c.space);
        EXPECT_EQ(bytes, c.bytes);
        std::array<unsigned short, 4> words{};
        UColor32::Color32ToColor16(c.in.data(), words.data(), c.space);
        EXPECT_EQ(words, c.words);
    }
    // Halves round away from zero.
    const float half[4] = {0.5f / 255.0f, 1.5f / 255.0f, 2.5f / 255.0f, 0.0f};
    Bytes rounded{};
    UColor32::Color32ToColor(half, rounded.data(), RGB);
    EXPECT_EQ(rounded, (Bytes{1, 2, 3, 0}));
}

} // namespace
