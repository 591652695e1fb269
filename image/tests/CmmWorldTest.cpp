// Colour-management worlds and the converter that keeps them: the settings
// key, the intent and flag rules, colours in the host encodings, image
// rectangles, the cache of worlds and the conversions without profiles.

#include "CCMMConvertColor.h"
#include "CCMMWorld.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class CmmWorld : public ::testing::Test {
protected:
    qeltest::TempDir root;
    qeltest::ScopedEnv platform{"QEL_PLATFORM_ROOT", root.path().string()};
    CStProfileList list;
    CStPrefColorSettings prefs;
};

// The framework's own answer for one 8-bit colour.
std::vector<uint8_t> direct(const char* from, const char* to, int intent, uint32_t flags, std::vector<uint8_t> in,
                            int inFormat, int outFormat, int outChannels)
{
    qelCMM_Profile p[2] = {qelCMM_LoadProfileFromName(from, 0), qelCMM_LoadProfileFromName(to, 0)};
    qelCMM_Transform t = qelCMM_CreateProfileColorTrans2(p, &intent, 2, flags, 0, 8, 0, nullptr);
    std::vector<uint8_t> out(16, 0);
    EXPECT_EQ(qelCMM_ConvertColors(t, in.data(), inFormat, out.data(), outFormat, 1, nullptr), 0);
    qelCMM_CloseTransform(&t, nullptr);
    qelCMM_CloseProfile(&p[0]);
    qelCMM_CloseProfile(&p[1]);
    out.resize(size_t(outChannels));
    return out;
}

TEST_F(CmmWorld, TheKeyTextHasElevenParts)
{
    const uint8_t gamut[4] = {1, 2, 3, 4};
    EXPECT_EQ(CCMMWorld::KeyText("A", "B", "P", 1, true, true, false, true, true, gamut, 8, 0),
              "A-B-Saturation-black_point_compensation-softproof_active-P-white_paper-no-yes-1,2,3-80");
    EXPECT_EQ(CCMMWorld::KeyText("A", "B", "P", 4, false, false, true, false, false, nullptr, 32, 3),
              "A-B--no-no-Nothing-no-black_ink-no-0,0,0-323");
    EXPECT_NE(CCMMWorld::CreateCRC32("A", "B", nullptr, 2, false, true, false, false, false, nullptr, 8, 0),
              CCMMWorld::CreateCRC32("A", "B", nullptr, 2, false, false, false, false, false, nullptr, 8, 0));
}

TEST_F(CmmWorld, IntentsOutsideTheRangeGiveRelativeAndProofOptionsNeedProofing)
{
    for (short intent : {short(4), short(-1)}) {
        CCMMWorld world("Generic sRGB Profile", "Generic CMYK Profile", nullptr, intent, true, true, true, false,
                        false, nullptr, 8, nullptr);
        EXPECT_EQ(world.GetRenderingIntent(), 2);
        EXPECT_EQ(world.GetFlags(), 1);
        EXPECT_EQ(world.GetCRC32(), CCMMWorld::CreateCRC32("Generic sRGB Profile", "Generic CMYK Profile", nullptr,
                                                           intent, true, true, true, false, false, nullptr, 8, 0));
    }
    CCMMWorld flags("Generic sRGB Profile", "Generic sRGB Profile", "Generic CMYK Profile", 0, true, true, true,
                    true, false, nullptr, 8, nullptr);
    EXPECT_EQ(flags.GetFlags(), 7);
    // Proofing without paper white or black ink on engine 0: source to
    // proof, then proof to destination, two stages.
    CCMMWorld proof("Generic sRGB Profile", "Generic sRGB Profile", "Generic CMYK Profile", 0, false, false, false,
                    true, false, nullptr, 8, nullptr);
    uint8_t c[4] = {200, 30, 40, 0};
    short space = 0;
    EXPECT_EQ(proof.MatchFilterColors(c, &space), 0);
    EXPECT_EQ(proof.StageCount(), 2);
    EXPECT_EQ(space, 0);
    // A missing profile leaves the world without a transform.
    CCMMWorld missing("No Such Profile At All", "Generic CMYK Profile", nullptr, 0, false, false, false, false,
                      false, nullptr, 8, nullptr);
    EXPECT_EQ(missing.MatchFilterColors(c, &space), CCMMWorld::kFailed);
}

TEST_F(CmmWorld, ColoursComeBackInTheHostEncoding)
{
    CCMMWorld world("Generic sRGB Profile", "Generic CMYK Profile", nullptr, 0, false, false, false, false, false,
                    nullptr, 8, nullptr);
    uint8_t c[4] = {250, 120, 10, 0};
    short space = 0;
    ASSERT_EQ(world.MatchFilterColors(c, &space), 0);
    EXPECT_EQ(space, 2);
    const std::vector<uint8_t> icc = direct("@sRGB", "@EuroscaleCoated", 0, 0, {250, 120, 10}, 8, 11, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(c[k], 255 - icc[size_t(k)]) << k;
    // And back: host CMYK in, RGB out.
    CCMMWorld back("Generic CMYK Profile", "Generic sRGB Profile", nullptr, 0, false, false, false, false, false,
                   nullptr, 8, nullptr);
    uint8_t white[4] = {255, 255, 255, 255};
    space = 2;
    ASSERT_EQ(back.MatchFilterColors(white, &space), 0);
    EXPECT_EQ(space, 0);
    EXPECT_GT(white[0], 230);
}

TEST_F(CmmWorld, RectanglesConvertInPlace)
{
    const int w = 3, h = 2;
    std::vector<uint8_t> pixels(w * h * 4, 0);
    for (int i = 0; i < w * h; ++i) {
        pixels[i * 4 + 0] = uint8_t(40 * i);
        pixels[i * 4 + 1] = uint8_t(200 - 30 * i);
        pixels[i * 4 + 2] = 90;
    }
    const std::vector<uint8_t> original = pixels;
    qelTypes::TImageRect rect{};
    rect.version = 3;
    rect.depth = 8;
    rect.bounds = {0, 0, h, w};
    rect.loPlane = 0;
    rect.hiPlane = 3;
    rect.colBytes = 4;
    rect.rowBytes = 4 * w;
    rect.planeBytes = 1;
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        rect.planeMap[i] = int16_t(i);
    rect.data = pixels.data();
    CCMMWorld world("Generic sRGB Profile", "Generic CMYK Profile", nullptr, 1, false, false, false, false, false,
                    nullptr, 8, nullptr);
    ASSERT_EQ(world.MatchTImageRect(&rect), 0);
    for (int i = 0; i < w * h; ++i) {
        const std::vector<uint8_t> icc =
            direct("@sRGB", "@EuroscaleCoated", 1, 0,
                   {original[i * 4], original[i * 4 + 1], original[i * 4 + 2]}, 8, 11, 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(pixels[i * 4 + k], 255 - icc[size_t(k)]) << i << " " << k;
    }
}

TEST_F(CmmWorld, TheConverterKeepsOneWorldPerSettings)
{
    CCMMConvertColor converter;
    ASSERT_EQ(CStConvertColor::Registered(), &converter);
    unsigned char c[4] = {250, 120, 10, 0};
    ASSERT_TRUE(CStConvertColor::ConvertColor(c, 0, 2, "", "Generic CMYK Profile", 0, 0, nullptr, -1, -1, false,
                                              -1, nullptr));
    unsigned char again[4] = {250, 120, 10, 0};
    ASSERT_TRUE(CStConvertColor::ConvertColor(again, 0, 2, "Generic sRGB Profile", "", 0, 0, nullptr, -1, -1,
                                              false, -1, nullptr));
    EXPECT_EQ(converter.CountWorlds(), 1);
    EXPECT_EQ(std::vector<uint8_t>(c, c + 4), std::vector<uint8_t>(again, again + 4));
    // Another option, engine or depth: another world.
    ASSERT_TRUE(CStConvertColor::ConvertColor(again, 0, 2, "", "", 0, 1, nullptr, -1, -1, false, -1, nullptr));
    EXPECT_EQ(converter.CountWorlds(), 2);
    // 16-bit colours convert through floats, in the float world.
    unsigned short wide[4] = {64250, 30840, 2570, 0};
    ASSERT_TRUE(CStConvertColor::ConvertColor(wide, 0, 2, "", "", 0, 0, nullptr, -1, -1, false, -1, nullptr));
    EXPECT_EQ(converter.CountWorlds(), 2);
    CCMMConvertColor::SetCurrentEngine(5);
    unsigned char more[4] = {250, 120, 10, 0};
    ASSERT_TRUE(CStConvertColor::ConvertColor(more, 0, 2, "", "", 0, 0, nullptr, -1, -1, false, -1, nullptr));
    CCMMConvertColor::SetCurrentEngine(0);
    EXPECT_EQ(converter.CountWorlds(), 3);
    // The 8-bit answer is the framework's through floats.
    const std::vector<uint8_t> icc = direct("@sRGB", "@EuroscaleCoated", 0, 0, {250, 120, 10}, 8, 11, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(c[k], 255 - icc[size_t(k)], 1) << k;
}

TEST_F(CmmWorld, SpacesWithoutProfilesUseTheFormulas)
{
    CCMMConvertColor converter;
    // Red to HSB: hue 0, full saturation and brightness.
    float red[4] = {1, 0, 0, 0};
    ASSERT_TRUE(CStConvertColor::ConvertColor(red, 0, 1, "", "", 0, 0, nullptr, -1, -1, false, -1, nullptr));
    EXPECT_NEAR(red[0], 0, 1e-4);
    EXPECT_NEAR(red[1], 1, 1e-4);
    EXPECT_NEAR(red[2], 1, 1e-4);
    EXPECT_EQ(converter.CountWorlds(), 0);
    // Host CMYK (1 is no ink) without a destination profile: paper white
    // comes out at full brightness, not as full ink.
    float paper[4] = {1, 1, 1, 1};
    ASSERT_TRUE(CStConvertColor::ConvertColor(paper, 2, 1, "", "", 0, 0, nullptr, -1, -1, false, -1, nullptr));
    EXPECT_NEAR(paper[1], 0, 1e-4);
    EXPECT_NEAR(paper[2], 1, 1e-4);
    EXPECT_EQ(converter.CountWorlds(), 0);
    // Depth changes within a space.
    unsigned char in[4] = {255, 128, 0, 0};
    unsigned short out[4] = {};
    ASSERT_TRUE(CStConvertColor::ConvertColor8to16(in, out, 0));
    EXPECT_EQ(out[0], 65535);
    EXPECT_EQ(out[1], 128 * 257);
    EXPECT_EQ(CCMMWorld::CMMStandardName2Index("@ProPhotoRGB"), 4);
    EXPECT_EQ(CCMMWorld::CMMStandardName2Index("@GRAY"), -1);
    const int spaces[][2] = {{0, 0}, {1, 9}, {2, 4}, {3, 2}, {4, 1}, {5, 10}, {6, 11}, {7, -1}};
    for (const auto& s : spaces) {
        EXPECT_EQ(CCMMWorld::PS2CMMColorSpace(s[0]), s[1]);
        if (s[1] >= 0) {
            EXPECT_EQ(CCMMWorld::CMM2PSColorSpace(s[1]), s[0]);
        }
    }
}

// A profile the caller names must open: one that does not fails the
// conversion, whether a world would have converted or the formulas, where
// a profile that opens is passed over by the formulas.
TEST_F(CmmWorld, ANamedProfileThatDoesNotOpenFails)
{
    CCMMConvertColor converter;
    struct Case {
        short from, to;
        const char *source, *destination;
        bool converts;
    };
    const Case cases[] = {
        {0, 1, "No Such Profile", "", false},               // RGB to HSB: the formulas
        {1, 0, "", "No Such Profile", false},               // HSB to RGB: the formulas
        {0, 2, "No Such Profile", "", false},               // RGB to CMYK: a world
        {0, 2, "", "No Such Profile", false},               // RGB to CMYK: a world
        {0, 1, "Generic sRGB Profile", "", true},           // the formulas, the profile opens
        {0, 2, "Generic sRGB Profile", "", true},           // a world
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
        float f[4] = {1, 0, 0, 0};
        EXPECT_EQ(CStConvertColor::ConvertColor(f, c.from, c.to, c.source, c.destination, 0, 0, nullptr, -1, -1,
                                                false, -1, nullptr),
                  c.converts);
        unsigned char b[4] = {255, 0, 0, 0};
        EXPECT_EQ(CStConvertColor::ConvertColor(b, c.from, c.to, c.source, c.destination, 0, 0, nullptr, -1, -1,
                                                false, -1, nullptr),
                  c.converts);
    }
    // A soft proof through a proofing profile that does not open fails too.
    float f[4] = {1, 0, 0, 0};
    EXPECT_FALSE(CStConvertColor::ConvertColor(f, 0, 1, "", "", 0, 0, "No Such Profile", -1, -1, true, -1,
                                               nullptr));
}

} // namespace
