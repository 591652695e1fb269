/*
 * Opens colour profiles from files and built-in names through NRipCMM, asks for their properties
 * and converts single colours to 8-bit RGB. The owning types TProfile and TTransform hold what the
 * loading and creating calls return, while the queries and conversions take the raw handle from
 * get(). A transform is made once from two profiles and then used for several colours. Null
 * handles are answered with a failure value.
 */
#include "NRipCMM.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(NRipCMM, ProfilesOpenFromUTF8PathsAndBuiltInNamesAndAnswerTheirInformation)
{
    qeltest::TempDir dir;
    // The two escaped bytes are an "é" in UTF-8; a path read in another encoding would not find
    // the file again.
    const std::string path = dir / "R\xC3\xA9seau.icc";
    {
        NRipCMM::TProfile rgb(qelCMM_LoadStandardProfile(NRipCMM::kStandardRGB));
        ASSERT_TRUE(rgb);
        // The path is saved with a UTF-8 byte order mark in front and loaded below without it, so
        // the mark must not become part of the file name.
        ASSERT_EQ(qelCMM_SaveProfileToFile(rgb.get(), ("\xEF\xBB\xBF" + path).c_str()), 0);
    }
    NRipCMM::TProfile saved(NRipCMM::LoadProfile(NPath(path, NString::kEncodingUTF8)));
    ASSERT_TRUE(saved);
    EXPECT_EQ(NRipCMM::Channels(saved.get()), 3);
    EXPECT_EQ(NRipCMM::Space(saved.get()), qelCMM_SpaceRGB);
    const void* bytes = nullptr;
    uint64_t size = 0;
    ASSERT_TRUE(NRipCMM::Bytes(saved.get(), bytes, size));
    EXPECT_GE(size, 128u);
    // An ICC profile starts with a header of 128 bytes that carries the signature "acsp" at byte
    // 36.
    EXPECT_EQ(std::memcmp(static_cast<const char*>(bytes) + 36, "acsp", 4), 0);
    EXPECT_FALSE(NRipCMM::Description(saved.get()).Empty());
    EXPECT_EQ(NRipCMM::FilePath(saved.get()).Data(), path);

    // The "@" marks a built-in profile, so no file of this name is needed.
    NRipCMM::TProfile builtIn(NRipCMM::LoadProfile(NPath("@sRGB")));
    EXPECT_TRUE(builtIn);
    NRipCMM::TProfile second(qelCMM_DuplicateProfile(builtIn.get()));
    EXPECT_TRUE(second);
    EXPECT_FALSE(NRipCMM::LoadProfile(NPath(dir / "missing.icc")));
    EXPECT_FALSE(NRipCMM::LoadProfile(NPath()));
    EXPECT_EQ(NRipCMM::Channels(nullptr), -1);
    EXPECT_TRUE(NRipCMM::FilePath(nullptr).Empty());

    const struct {
        int index;
        int space;
        int channels;
    } standard[] = {{NRipCMM::kStandardLab, qelCMM_SpaceLab, 3},
                    {NRipCMM::kStandardRGB, qelCMM_SpaceRGB, 3},
                    {NRipCMM::kStandardGray, qelCMM_SpaceGray, 1},
                    {NRipCMM::kStandardCMYK, qelCMM_SpaceCMYK, 4}};
    for (const auto& s : standard) {
        NRipCMM::TProfile profile(qelCMM_LoadStandardProfile(s.index));
        ASSERT_TRUE(profile) << s.index;
        EXPECT_EQ(NRipCMM::Space(profile.get()), s.space) << s.index;
        EXPECT_EQ(NRipCMM::Channels(profile.get()), s.channels) << s.index;
    }
}

TEST(NRipCMM, OneColourAtATimeIntoEightBitRGB)
{
    NRipCMM::TTransform direct(qelCMM_CreateDirectColorTrans(nullptr));
    ASSERT_TRUE(direct);
    const uint16_t red16[3] = {65535, 0, 0};
    // Hue 0 with full saturation and brightness is the same pure red as red16.
    const uint16_t redHSB[3] = {0, 65535, 65535};
    const uint16_t white = 65535;
    uint8_t rgb[3] = {};
    ASSERT_TRUE(NRipCMM::ConvertToRGB8(direct.get(), red16, NRipCMM::kRGB16, rgb));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    ASSERT_TRUE(NRipCMM::ConvertToRGB8(direct.get(), redHSB, NRipCMM::kHSB16, rgb));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[2], 0);
    ASSERT_TRUE(NRipCMM::ConvertToRGB8(direct.get(), &white, NRipCMM::kGray16, rgb));
    EXPECT_EQ(rgb[1], 255);

    NRipCMM::TProfile cmyk(qelCMM_LoadStandardProfile(NRipCMM::kStandardCMYK));
    NRipCMM::TProfile lab(qelCMM_LoadStandardProfile(NRipCMM::kStandardLab));
    NRipCMM::TProfile srgb(qelCMM_LoadStandardProfile(NRipCMM::kStandardRGB));
    NRipCMM::TTransform fromCMYK(NRipCMM::ProfileTransform(cmyk.get(), srgb.get(), 2));
    NRipCMM::TTransform fromLab(NRipCMM::ProfileTransform(lab.get(), srgb.get(), 2));
    ASSERT_TRUE(fromCMYK);
    ASSERT_TRUE(fromLab);
    // Zero means no ink, and so nearly white. The limits are loose because the exact result
    // depends on the profiles.
    const uint16_t paper[4] = {0, 0, 0, 0};
    const uint16_t black[4] = {65535, 65535, 65535, 65535};
    ASSERT_TRUE(NRipCMM::ConvertToRGB8(fromCMYK.get(), paper, NRipCMM::kCMYK16, rgb));
    EXPECT_GE(rgb[0], 240);
    ASSERT_TRUE(NRipCMM::ConvertToRGB8(fromCMYK.get(), black, NRipCMM::kCMYK16, rgb));
    EXPECT_LE(rgb[0], 60);
    // Lab is given in its natural units, not scaled to 16 bits: L of 100 with a and b at 0 is
    // white.
    const float lightest[3] = {100, 0, 0};
    ASSERT_TRUE(NRipCMM::ConvertToRGB8(fromLab.get(), lightest, NRipCMM::kLabFloat, rgb));
    EXPECT_GE(rgb[2], 250);

    EXPECT_FALSE(NRipCMM::ConvertToRGB8(nullptr, red16, NRipCMM::kRGB16, rgb));
    EXPECT_EQ(NRipCMM::ProfileTransform(nullptr, srgb.get(), 0), nullptr);
}
