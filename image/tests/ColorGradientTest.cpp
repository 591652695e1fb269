#include "CStConvertColor.h"
#include "UColor8HSB.h"
#include "UColorGradient.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kSteps = 256;
constexpr short kRGB = 0, kHSB = 1, kCMYK = 2, kLab = 3, kGray = 4;

using Entry = std::array<uint8_t, 4>;

// A 256-entry table with its flags, stops set by index.
struct Table {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(4 * kSteps, 0);
    std::vector<uint8_t> flags = std::vector<uint8_t>(kSteps, 0);
    void stop(int i, Entry e)
    {
        std::copy(e.begin(), e.end(), bytes.begin() + 4 * i);
        flags[i] = 255;
    }
    Entry at(int i) const { return {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]}; }
};

// Restores the process-wide method after a test.
class ColorGradient : public ::testing::Test {
protected:
    void SetUp() override
    {
        UColorGradient::sMethod = 1;
        UColorGradient::sMode = 1;
        UColorGradient::sGamma = 1.0;
    }
    void TearDown() override { SetUp(); }
    CStConvertColor converter;
};

TEST_F(ColorGradient, NativeRampsAndTheStopWalk)
{
    Table two;
    two.stop(0, {0, 0, 0, 0});
    two.stop(255, {255, 255, 255, 255});
    Table stops = two;
    UColorGradient::UpdateGradient(two.bytes.data(), kSteps, kRGB);
    for (int i : {0, 1, 17, 128, 254, 255})
        EXPECT_EQ(two.at(i), (Entry{uint8_t(i), uint8_t(i), uint8_t(i), uint8_t(i)})) << i;
    UColorGradient::UpdateGradient(stops.bytes.data(), stops.flags.data(), kSteps, kRGB);
    EXPECT_EQ(stops.bytes, two.bytes);

    // A last flag of 0 still ends the walk at the last entry, and an inner
    // stop splits the ramp.
    Table open = stops;
    open.flags[255] = 0;
    open.stop(100, {200, 0, 0, 0});
    UColorGradient::UpdateGradient(open.bytes.data(), open.flags.data(), kSteps, kRGB);
    EXPECT_EQ(open.at(100), (Entry{200, 0, 0, 0}));
    EXPECT_EQ(open.at(50)[0], 100);
    EXPECT_EQ(open.at(255), (Entry{255, 255, 255, 255}));
    EXPECT_GT(open.at(200)[1], 0);

    // Two-stop fills of fewer than three entries change nothing.
    uint8_t small[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    UColorGradient::UpdateGradient(small, 2, kRGB);
    EXPECT_EQ(small[0], 1);
    EXPECT_EQ(small[7], 8);
}

TEST_F(ColorGradient, HueTurnsTheShortWay)
{
    UColorGradient::sMethod = 2;
    struct Case {
        uint8_t from, to;
    };
    for (Case c : {Case{250, 5}, Case{5, 250}}) {
        SCOPED_TRACE(int(c.from));
        Table t;
        t.stop(0, {c.from, 255, 255, 0});
        t.stop(255, {c.to, 255, 255, 0});
        UColorGradient::UpdateGradient(t.bytes.data(), kSteps, kHSB);
        const int step = c.from < c.to ? -1 : 1;
        for (int i = 1; i < kSteps; ++i) {
            const int delta = (t.at(i)[0] - t.at(i - 1)[0] + 256) % 256;
            EXPECT_TRUE(delta == 0 || delta == (step + 256) % 256) << i;
        }
        EXPECT_EQ(t.at(255)[0], c.to);
    }
}

TEST_F(ColorGradient, ARampToWhiteKeepsItsHue)
{
    for (int16_t method : {2, 4}) {
        SCOPED_TRACE(method);
        UColorGradient::sMethod = method;
        Table t;
        // Blue to white: without the rule the hue would sweep from blue's
        // two thirds of the circle down to white's 0 through green.
        t.stop(0, {0, 0, 255, 0});
        t.stop(255, {255, 255, 255, 0});
        Table s = t;
        UColorGradient::UpdateGradient(t.bytes.data(), kSteps, kRGB);
        UColorGradient::UpdateGradient(s.bytes.data(), s.flags.data(), kSteps, kRGB);
        for (int i = 1; i < 255; ++i) {
            for (const Table* table : {&t, &s}) {
                const Entry e = table->at(i);
                EXPECT_EQ(e[2], 255) << i;
                EXPECT_EQ(e[0], e[1]) << i; // blue, lighter: no other hue
            }
        }
        EXPECT_GT(t.at(128)[0], 100);
    }
}

TEST_F(ColorGradient, SaturationFollowsTheGammaCurve)
{
    // The integer form: the straight line at gamma 1, zero from a grey start.
    for (int d : {0, 51, 128, 255})
        EXPECT_EQ(UColorGradient::ColorLCHBetween2Colors(200, 50, d, 1.0),
                  std::lround(50 + (200 - 50) * d / 255.0))
            << d;
    EXPECT_EQ(UColorGradient::ColorLCHBetween2Colors(0, 200, 100, 2.0), 0);
    // An end above the start stays defined at any gamma.
    EXPECT_GT(UColorGradient::ColorLCHBetween2Colors(50, 200, 100, 1.5), 50);

    // The float form halfway from red toward grey, gamma 2: 0.75 of the
    // start's saturation.
    float table[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0};
    const uint8_t flags[3] = {255, 0, 255};
    UColorGradient::UpdateGradientHSB32(table, flags, 3, kRGB, 2.0);
    EXPECT_NEAR(table[4], 0.75, 1e-4);          // V halfway from 1 to 0.5
    EXPECT_NEAR(table[5], 0.75 * 0.25, 1e-4);   // V (1 - S), S = 0.75
    EXPECT_NEAR(table[6], table[5], 1e-6);
}

TEST_F(ColorGradient, EqualStopsAreCopiedWithoutConversion)
{
    for (int16_t method : {2, 3, 4}) {
        SCOPED_TRACE(method);
        UColorGradient::sMethod = method;
        Table t;
        t.stop(0, {10, 20, 30, 0});
        t.stop(100, {90, 80, 70, 5});
        t.stop(200, {90, 80, 70, 9});
        t.stop(255, {0, 0, 0, 0});
        UColorGradient::UpdateGradient(t.bytes.data(), t.flags.data(), kSteps, kLab);
        for (int i = 101; i < 200; ++i)
            ASSERT_EQ(t.at(i), (Entry{90, 80, 70, 5})) << i;
    }
}

TEST_F(ColorGradient, StretchKeepsOrMovesTheStops)
{
    Table source;
    source.stop(0, {0, 0, 0, 0});
    source.stop(64, {64, 0, 0, 0});
    source.stop(192, {192, 0, 0, 0});
    source.stop(255, {255, 0, 0, 0});
    Table kept;
    UColorGradient::StretchGradient(source.bytes.data(), source.flags.data(), 0, kept.bytes.data(),
                                    kept.flags.data(), kSteps, kRGB);
    EXPECT_EQ(kept.flags, source.flags);
    EXPECT_EQ(kept.at(64)[0], 64);

    Table moved;
    UColorGradient::StretchGradient(source.bytes.data(), source.flags.data(), 128, moved.bytes.data(),
                                    moved.flags.data(), kSteps, kRGB);
    EXPECT_EQ(moved.flags[128], 255);
    EXPECT_EQ(moved.flags[64], 0);
    EXPECT_EQ(moved.at(128)[0], 192);
    EXPECT_EQ(moved.at(0)[0], 0); // source entry 128 was never filled: 0
    EXPECT_EQ(moved.at(255)[0], 255);
    EXPECT_EQ(moved.at(64)[0], 96);

    UColorGradient::sMethod = 9; // no method: nothing happens
    Table untouched;
    UColorGradient::StretchGradient(source.bytes.data(), source.flags.data(), 0, untouched.bytes.data(),
                                    untouched.flags.data(), kSteps, kRGB);
    EXPECT_EQ(untouched.flags[0], 0);
}

TEST_F(ColorGradient, ConversionTurnsWhiteStopsIntoExactWhite)
{
    Table t;
    t.stop(0, {255, 255, 255, 7});
    t.stop(255, {254, 253, 255, 0});
    UColorGradient::ConvertGradient(t.bytes.data(), t.flags.data(), kSteps, kRGB, kLab, nullptr, nullptr, 0, 0);
    EXPECT_EQ(t.at(0), (Entry{255, 128, 128, 0}));
    EXPECT_EQ(t.at(255), (Entry{255, 128, 128, 0}));
    EXPECT_EQ(t.at(100), (Entry{255, 128, 128, 0}));

    Table cmyk;
    cmyk.stop(0, {255, 255, 255, 255}); // no ink
    cmyk.stop(255, {0, 255, 255, 255}); // full cyan
    UColorGradient::ConvertGradient(cmyk.bytes.data(), cmyk.flags.data(), kSteps, kCMYK, kRGB, nullptr, nullptr,
                                    0, 0);
    EXPECT_EQ(cmyk.at(0), (Entry{255, 255, 255, 0}));
    EXPECT_LT(cmyk.at(255)[0], 50); // cyan has little red

    float f[8] = {1, 1, 1, 1, 0, 1, 1, 1};
    const uint8_t flags[2] = {255, 255};
    UColorGradient::ConvertGradient(f, flags, 2, kCMYK, kLab, nullptr, nullptr, 0, 0);
    EXPECT_EQ(f[0], 100);
    EXPECT_EQ(f[1], 0);
    EXPECT_EQ(f[3], 0);
}

TEST_F(ColorGradient, SmallerOperations)
{
    Table t;
    for (int i = 0; i < kSteps; ++i)
        t.stop(i, {uint8_t(i), uint8_t(255 - i), 77, 255});
    const auto before = t.bytes;
    const uint8_t keep[4] = {255, 255, 255, 255}, clear[4] = {0, 0, 0, 0};
    UColorGradient::MultyplyGradient(t.bytes.data(), kSteps, keep);
    EXPECT_EQ(t.bytes, before);
    UColorGradient::MultyplyGradient(t.bytes.data(), kSteps, clear);
    EXPECT_EQ(t.bytes, std::vector<uint8_t>(4 * kSteps, 0));

    uint8_t flags[6] = {1, 1, 1, 1, 1, 1};
    UColorGradient::DefaultGradientType(flags, 6);
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 6), (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));
    flags[3] = 255;
    int end = -1;
    EXPECT_EQ(UColorGradient::GetSegmentLimits(flags, 6, 0, &end), 3);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(UColorGradient::GetSegmentLimits(flags, 6, 5, &end), 6);
    EXPECT_EQ(end, 5);

    unsigned r = 1, g = 1, b = 1;
    UColor8HSB::CalculateRGB(0, 1, 1, &r, &g, &b);
    EXPECT_EQ((std::array<unsigned, 3>{r, g, b}), (std::array<unsigned, 3>{255, 0, 0}));
    UColor8HSB::CalculateRGB(1, 1, 1, &r, &g, &b);
    EXPECT_EQ((std::array<unsigned, 3>{r, g, b}), (std::array<unsigned, 3>{255, 0, 0}));
    UColor8HSB::CalculateRGB16(0.5f, 0, 0.5f, &r, &g, &b);
    EXPECT_EQ((std::array<unsigned, 3>{r, g, b}), (std::array<unsigned, 3>{32768, 32768, 32768}));

    struct Rgb {
        uint16_t red, green, blue;
    } rgb[5] = {{0, 0, 0}, {}, {}, {}, {255, 255, 255}};
    const uint8_t rgbFlags[5] = {255, 0, 0, 0, 255};
    UColorGradient::UpdateGradientRGB(rgb, rgbFlags, 5);
    EXPECT_EQ(rgb[2].red, 127); // 255 - round(127.5)
}

// The converter the interpolation's detours reach, recording what they ask.
class AskedConverter : public CStConvertColor {
public:
    struct TAsked {
        short intent;
        char blackPoint;
        bool proofing;
    };
    std::vector<TAsked> asked;

protected:
    bool CustomConvertColor(unsigned char* colour, short from, short to, const char* sp, const char* dp, short intent,
                            char blackPoint, const char* pp, char paper, char ink, bool proofing, char gamut,
                            const unsigned char* gamutColour) override
    {
        asked.push_back({intent, blackPoint, proofing});
        return CStConvertColor::CustomConvertColor(colour, from, to, sp, dp, intent, blackPoint, pp, paper, ink,
                                                   proofing, gamut, gamutColour);
    }
    bool CustomConvertColor(unsigned short* colour, short from, short to, const char* sp, const char* dp, short intent,
                            char blackPoint, const char* pp, char paper, char ink, bool proofing, char gamut,
                            const unsigned char* gamutColour) override
    {
        asked.push_back({intent, blackPoint, proofing});
        return CStConvertColor::CustomConvertColor(colour, from, to, sp, dp, intent, blackPoint, pp, paper, ink,
                                                   proofing, gamut, gamutColour);
    }
    bool CustomConvertColor(float* colour, short from, short to, const char* sp, const char* dp, short intent,
                            char blackPoint, const char* pp, char paper, char ink, bool proofing, char gamut,
                            const unsigned char* gamutColour) override
    {
        asked.push_back({intent, blackPoint, proofing});
        return CStConvertColor::CustomConvertColor(colour, from, to, sp, dp, intent, blackPoint, pp, paper, ink,
                                                   proofing, gamut, gamutColour);
    }
};

// The detours of the interpolation (through HSB or Lab) leave the
// rendering intent and the black-point compensation to the colour
// preferences (-1 each) and proof nothing, at every depth.
TEST_F(ColorGradient, TheDetoursConvertWithTheDefaultIntentAndBlackPoint)
{
    for (int16_t method : {2, 3}) {
        SCOPED_TRACE(method);
        UColorGradient::sMethod = method;
        AskedConverter recording;
        Table cmyk;
        cmyk.stop(0, {0, 255, 255, 255});
        cmyk.stop(255, {255, 255, 0, 255});
        UColorGradient::UpdateGradient(cmyk.bytes.data(), cmyk.flags.data(), kSteps, kCMYK);
        std::vector<uint16_t> wide(4 * 3, 0);
        wide[0] = 65535;
        wide[8 + 2] = 65535;
        const uint8_t flags[3] = {255, 0, 255};
        UColorGradient::UpdateGradient(wide.data(), flags, 3, kCMYK);
        float floats[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
        UColorGradient::UpdateGradient(floats, flags, 3, kCMYK);
        ASSERT_FALSE(recording.asked.empty());
        for (const AskedConverter::TAsked& a : recording.asked) {
            EXPECT_EQ(a.intent, -1);
            EXPECT_EQ(a.blackPoint, -1);
            EXPECT_FALSE(a.proofing);
        }
    }
}

TEST_F(ColorGradient, GrayAndLabUnderTheHuePreservingMethod)
{
    UColorGradient::sMethod = 4;
    Table native;
    native.stop(0, {0, 0, 0, 0});
    native.stop(255, {255, 0, 0, 0});
    Table gray = native;
    UColorGradient::UpdateGradient(gray.bytes.data(), gray.flags.data(), kSteps, kGray);
    UColorGradient::UpdateGradientNative(native.bytes.data(), native.flags.data(), kSteps, kGray);
    EXPECT_EQ(gray.bytes, native.bytes);

    // Between two saturated Lab colours a quarter circle apart, the chroma
    // points past the a axis's range halfway: a is held at its end of the
    // scale instead of wrapping round.
    uint8_t lab[12] = {128, 255, 255, 0, 0, 0, 0, 0, 128, 255, 1, 0};
    const uint8_t flags[3] = {255, 0, 255};
    UColorGradient::UpdateGradient(lab, flags, 3, kLab);
    EXPECT_EQ(lab[4], 128);
    EXPECT_EQ(lab[5], 255);
    EXPECT_EQ(lab[6], 128);
}

} // namespace

// Colours between two colours: the position runs from the second colour (0)
// to the first (steps - 1), rounding half away from zero.

TEST_F(ColorGradient, FourByteColoursBetweenTwoColours)
{
    const uint8_t first[4] = {0, 100, 200, 255}, second[4] = {255, 255, 255, 255};
    struct Case {
        int position, steps;
        uint8_t out[4];
    } cases[] = {
        {0, 256, {255, 255, 255, 255}},
        {255, 256, {0, 100, 200, 255}},
        {127, 256, {128, 178, 228, 255}}, // 255 - 127, 255 - 77.2, 255 - 27.4
        {1, 3, {127, 177, 227, 255}},     // halves rounded away from zero: 255 - 128, 255 - 78, 255 - 28
        {5, 1, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        uint8_t out[4];
        UColorGradient::ColorBetween2Colors(first, second, c.position, out, c.steps);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(out[k], c.out[k]) << c.position << "/" << c.steps << " component " << k;
    }
}
