// The index of installed profiles under a fake platform root.
#include "CmmTestSupport.h"

#include "TempDir.h"
#include "qelCMMTesting.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace cmmtest;

namespace {

std::string asText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> cmykProfile(const char* description)
{
    return OutputProfile(cmsSigCmykData, description,
                         {{0, 0, 0, 0}, {0x1000, 0x2000, 0x3000, 0x4000}, {0xFFFF, 0, 0, 0}});
}

std::vector<uint8_t> sixColourProfile(const char* description)
{
    const std::vector<uint16_t> ink = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666};
    return OutputProfile(cmsSig6colorData, description, {ink, ink, ink});
}

// Three installed files below the system domain of a scratch root, and a
// fresh index.
class InstalledProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        qelCMMTest_ResetIndex();
        char folder[512];
        ASSERT_EQ(qelCMM_GetSystemProfilesFolder(folder, sizeof folder, qelCMM_DomainSystem), 0);
        const std::string sub = std::string(folder).substr(_root.path().string().size() + 1) + "/vendor/";
        _rgb = _root.write(sub + "rgb.icc", asText(RgbProfile(L"Index RGB")));
        _cmyk = _root.write(sub + "cmyk.icc", asText(cmykProfile("Index CMYK")));
        _six = _root.write(sub + "six.icc", asText(sixColourProfile("Index Six")));
        _root.write(sub + "notes.txt", "not a profile");
    }
    void TearDown() override { qelCMMTest_ResetIndex(); }

    qeltest::TempDir _root;
    qeltest::ScopedEnv _env{"QEL_PLATFORM_ROOT", _root.path().string()};
    std::string _rgb, _cmyk, _six;
};

TEST_F(InstalledProfiles, FindsByFileNameNameAndChecksumUnderTheMask)
{
    {
        Profile cmyk(qelCMM_LoadProfileFromFileName("CMYK.ICC", 0x07000081));
        ASSERT_TRUE(cmyk);
        EXPECT_EQ(Info(cmyk.get(), qelCMM_InfoPath), _cmyk);
        EXPECT_EQ(Int(cmyk.get(), qelCMM_InfoSpace), 4);
        Profile rgb(qelCMM_LoadProfileFromFileName("/elsewhere/rgb.icc", 0x07000011));
        ASSERT_TRUE(rgb);
        EXPECT_EQ(Info(rgb.get(), qelCMM_InfoPath), _rgb);
    }
    {
        Profile six(qelCMM_LoadProfileFromName("index six", 0));
        ASSERT_TRUE(six);
        EXPECT_EQ(Int(six.get(), qelCMM_InfoSpace), 6);
        EXPECT_EQ(Int(six.get(), qelCMM_InfoChannels), 6);
    }
    const std::vector<uint8_t> bytes = cmykProfile("Index CMYK");
    uint32_t checksum;
    {
        Profile inMemory(qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size()));
        checksum = qelCMM_ChecksumProfile(inMemory.get());
        // Installed-only: the open copy in memory does not count.
        Profile installed(qelCMM_LoadProfileFromChecksum(checksum, 0x80FFFFF1));
        ASSERT_TRUE(installed);
        EXPECT_EQ(Info(installed.get(), qelCMM_InfoPath), _cmyk);
    }
    EXPECT_EQ(qelCMMTest_IndexScans(), 1);

    // A miss under the mask rescans once, and only once per process.
    EXPECT_EQ(qelCMM_LoadProfileFromFileName("rgb.icc", 0x07000081), nullptr);
    EXPECT_EQ(qelCMMTest_IndexScans(), 2);
    EXPECT_EQ(qelCMM_LoadProfileFromName("Index Nothing", 0), nullptr);
    EXPECT_EQ(qelCMMTest_IndexScans(), 2);
}

TEST_F(InstalledProfiles, StaleEntriesAreReadAgainAndVanishedOnesDropped)
{
    {
        Profile six(qelCMM_LoadProfileFromName("Index Six", 0));
        ASSERT_TRUE(six);
    }
    _root.write(_six.substr(_root.path().string().size() + 1),
                asText(sixColourProfile("Index Six, renamed")));
    {
        Profile renamed(qelCMM_LoadProfileFromName("Index Six, renamed", 0));
        ASSERT_TRUE(renamed);
        EXPECT_EQ(Info(renamed.get(), qelCMM_InfoPath), _six);
    }
    EXPECT_EQ(qelCMMTest_IndexScans(), 1);

    std::filesystem::remove(_rgb);
    EXPECT_EQ(qelCMM_LoadProfileFromFileName("rgb.icc", 0), nullptr);
}

// Runs in a process of its own: the built-ins are made once per process.
bool fallbackCmykWorks()
{
    setenv("QEL_CMM_BUILTIN_CMYK", "/no/such/cmyk.icc", 1);
    Profile cmyk(qelCMM_LoadStandardProfile(7)), srgb(qelCMM_LoadStandardProfile(2));
    qelCMM_Profile list[2] = {srgb.get(), cmyk.get()};
    const int intents[1] = {0};
    Transform t(qelCMM_CreateProfileColorTrans(list, intents, 2, 0, 0, nullptr));
    const uint8_t rgb[6] = {255, 255, 255, 0, 0, 0};
    uint8_t ink[8] = {};
    if (!t || qelCMM_ConvertColors(t.get(), rgb, qelCMM_RGB8, ink, qelCMM_CMYK8, 2, nullptr) != 0)
        return false;
    const bool paperIsBare = ink[0] + ink[1] + ink[2] + ink[3] < 8;
    const bool blackHasInk = ink[7] > 200;
    return Int(cmyk.get(), qelCMM_InfoSpace) == 4 && qelCMM_ChecksumProfile(cmyk.get()) == 0x674A36C3u &&
           Info(cmyk.get(), qelCMM_InfoDescription) == "Euroscale Coated v2" && paperIsBare && blackHasInk;
}

TEST(BuiltinCmyk, FallsBackToAProfileMadeInCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(fallbackCmykWorks() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

} // namespace
