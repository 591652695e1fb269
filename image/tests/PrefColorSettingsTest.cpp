// The colour preferences: initial values, working profiles by space, name
// translation, the container form and the cached rendering intents.

#include "ImageTestSupport.h"
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string text(const NString& s)
{
    return s.Data(NString::kEncodingUTF8);
}

uint32_t tag(const char* code)
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint8_t(code[3]);
}

TEST(PrefColorSettings, AFirstInstanceStartsFromTheInitialValues)
{
    imagetest::WithoutColourGlobals noGlobals;
    CStPrefColorSettings::SetBlackPtCompensation(false);
    CStPrefColorSettings::SetRGBWorkingProfile("Changed");
    {
        CStPrefColorSettings prefs;
        NString out("untouched");
        CStPrefColorSettings::GetWorkingProfileBySpace(0, out);
        EXPECT_EQ(text(out), "Generic sRGB Profile");
        out = NString("untouched");
        CStPrefColorSettings::GetWorkingProfileBySpace(1, out);
        EXPECT_EQ(text(out), "untouched");
        CStPrefColorSettings::GetWorkingProfileBySpace(2, out);
        EXPECT_EQ(text(out), "Generic CMYK Profile");
        CStPrefColorSettings::GetWorkingProfileBySpace(4, out);
        EXPECT_EQ(text(out), "Generic Gray Profile");
        EXPECT_TRUE(CStPrefColorSettings::GetBlackPtCompensation());
        EXPECT_FALSE(CStPrefColorSettings::GetPreserveColorNumbers());
        EXPECT_TRUE(CStPrefColorSettings::GetSoftproofWhitePaper());
        const uint8_t intents[16] = {3, 3, 2, 3, 3, 3, 2, 3, 2, 2, 2, 2, 3, 3, 2, 3};
        EXPECT_EQ(std::memcmp(CStPrefColorSettings::RenderingIntents(), intents, 16), 0);
        uint8_t gamut[4];
        CStPrefColorSettings::GetRGBColorGamut(gamut);
        EXPECT_EQ(gamut[0], 0xFF);
        EXPECT_EQ(gamut[1], 0);
        // A second instance changes nothing; the settings outlive the last.
        CStPrefColorSettings::SetLabWorkingProfile("Mine");
        CStPrefColorSettings second;
        CStPrefColorSettings::GetLabWorkingProfile(out);
        EXPECT_EQ(text(out), "Mine");
    }
    NString out;
    CStPrefColorSettings::GetLabWorkingProfile(out);
    EXPECT_EQ(text(out), "Mine");
}

TEST(PrefColorSettings, NamesResolveAndTranslate)
{
    CStPrefColorSettings prefs;
    CStPrefColorSettings::InitPrefColorSettings();
    NString out;
    CStPrefColorSettings::ResolveProfileNames("", 3, out);
    EXPECT_EQ(text(out), "Generic Lab Profile");
    CStPrefColorSettings::ResolveProfileNames("", 5, out);
    EXPECT_EQ(text(out), "");
    CStPrefColorSettings::ResolveProfileNames("Given", 0, out);
    EXPECT_EQ(text(out), "Given");

    const struct {
        const char* host;
        const char* key;
        const char* description;
    } cases[] = {
        {"generic cmyk profile", "@EuroscaleCoated", "Euroscale Coated v2"},
        {"Generic Gray Profile", "@GRAY", "Black Ink - ISO Coated"},
        {"GENERIC SRGB PROFILE", "@sRGB", "sRGB IEC61966-2.1"},
        {"ProPhoto RGB", "@ProPhotoRGB", "ProPhoto RGB"},
        {"Generic Lab Profile", "@CIELAB", "Generic Lab Profile"},
        {"Other", "Other", "Other"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        NString key(c.host), description(c.host);
        CStPrefColorSettings::PS2CMMProfileNames(key);
        CStPrefColorSettings::PS2CMMProfileDesc(description);
        EXPECT_EQ(text(key), c.key) << c.host;
        EXPECT_EQ(text(description), c.description) << c.host;
    }
}

TEST(PrefColorSettings, TheBufferFormNeverWritesPastTheBuffer)
{
    char big[32] = "generic cmyk profile";
    EXPECT_TRUE(CStPrefColorSettings::PS2CMMProfileDesc(big, sizeof big));
    EXPECT_STREQ(big, "Euroscale Coated v2");
    // "Euroscale Coated v2" and its NUL need 20 bytes.
    char guarded[24];
    std::memset(guarded, '#', sizeof guarded);
    std::memcpy(guarded, "Generic CMYK Profile", 20);
    EXPECT_FALSE(CStPrefColorSettings::PS2CMMProfileDesc(guarded, 19));
    EXPECT_EQ(std::string(guarded, 20), "Generic CMYK Profile");
    EXPECT_EQ(guarded[20], '#');
    EXPECT_TRUE(CStPrefColorSettings::PS2CMMProfileDesc(guarded, 20));
    EXPECT_STREQ(guarded, "Euroscale Coated v2");
    EXPECT_FALSE(CStPrefColorSettings::PS2CMMProfileDesc(nullptr, 10));
}

TEST(PrefColorSettings, TheContainerFormRestoresEverySetting)
{
    CStPrefColorSettings prefs;
    CStPrefColorSettings::InitPrefColorSettings();
    CStPrefColorSettings::SetRGBWorkingProfile("My RGB");
    CStPrefColorSettings::SetCMYKWorkingProfile(NString("My CMYK"));
    CStPrefColorSettings::SetPreserveColorNumbers(true);
    CStPrefColorSettings::SetBlackPtCompensation(false);
    CStPrefColorSettings::SetSoftproofProfile("Proof");
    CStPrefColorSettings::SetSoftproofRenderingIntent(0xAB);
    CStPrefColorSettings::SetSoftproofBlackInk(false);
    CStPrefColorSettings::SetShowGamutFromPrinterProfile(true);
    const uint8_t gamut[4] = {0x12, 0x34, 0xCD, 0xEF};
    CStPrefColorSettings::SetRGBColorGamut(gamut);

    CNewDataController memory;
    CDataContainer container(&memory);
    ASSERT_EQ(CStPrefColorSettings::GetSettingsAsContainer(container), 0);
    EXPECT_EQ(container.CountItems(), 17);
    char buffer[300] = {};
    int32_t size = sizeof buffer;
    ASSERT_EQ(container.GetItemIndexed(tag("gClr"), 0, 1, buffer, &size), 0);
    EXPECT_EQ(std::string(buffer, size), "1234CDEF");
    size = sizeof buffer;
    ASSERT_EQ(container.GetItemIndexed(tag("rgMR"), 0, 1, buffer, &size), 0);
    EXPECT_EQ(std::string(buffer, size), "03030203");
    size = sizeof buffer;
    ASSERT_EQ(container.GetItemIndexed(tag("prfR"), 0, 1, buffer, &size), 0);
    EXPECT_EQ(std::string(buffer, size), std::string("AB\0\0\0\0\0\0", 8));
    size = sizeof buffer;
    ASSERT_EQ(container.GetItemIndexed(tag("rgbP"), 0, 1, buffer, &size), 0);
    EXPECT_EQ(size, 256);
    EXPECT_STREQ(buffer, "My RGB");
    size = sizeof buffer;
    ASSERT_EQ(container.GetItemIndexed(tag("pCNm"), 0, 1, buffer, &size), 0);
    EXPECT_EQ(std::string(buffer, size), std::string("Y\0", 2));

    CStPrefColorSettings::InitPrefColorSettings();
    CStPrefColorSettings::SetSoftproofRenderingIntent(0);
    ASSERT_EQ(CStPrefColorSettings::SetSettingsFromContainer(container), 0);
    NString out;
    CStPrefColorSettings::GetRGBWorkingProfile(out);
    EXPECT_EQ(text(out), "My RGB");
    CStPrefColorSettings::GetCMYKWorkingProfile(out);
    EXPECT_EQ(text(out), "My CMYK");
    CStPrefColorSettings::GetSoftproofProfile(out);
    EXPECT_EQ(text(out), "Proof");
    EXPECT_TRUE(CStPrefColorSettings::GetPreserveColorNumbers());
    EXPECT_FALSE(CStPrefColorSettings::GetBlackPtCompensation());
    EXPECT_EQ(CStPrefColorSettings::GetSoftproofRenderingIntent(), 0xAB);
    EXPECT_FALSE(CStPrefColorSettings::GetSoftproofBlackInk());
    EXPECT_TRUE(CStPrefColorSettings::GetShowGamutFromPrinterProfile());
    uint8_t back[4];
    CStPrefColorSettings::GetRGBColorGamut(back);
    EXPECT_EQ(std::memcmp(back, gamut, 4), 0);

    // A flag beginning with a lower-case y reads as true; missing items
    // leave their settings alone.
    CDataContainer flags(&memory);
    flags.AddItem(tag("prWP"), 0, "ProofWhitePaper", "yes", 4, nullptr);
    flags.AddItem(tag("pCNm"), 0, "PreserveColorNumbers", "N", 2, nullptr);
    CStPrefColorSettings::SetSoftproofWhitePaper(false);
    CStPrefColorSettings::SetSettingsFromContainer(flags);
    EXPECT_TRUE(CStPrefColorSettings::GetSoftproofWhitePaper());
    EXPECT_FALSE(CStPrefColorSettings::GetPreserveColorNumbers());
    CStPrefColorSettings::GetRGBWorkingProfile(out);
    EXPECT_EQ(text(out), "My RGB");
}

TEST(PrefColorSettings, IntentsAreCachedUnderTheResolvedNames)
{
    CStProfileList list;
    CStPrefColorSettings prefs;
    CStPrefColorSettings::InitPrefColorSettings();
    const int before = CStPrefColorSettings::FrameworkIntentQueries();
    const int first = CStPrefColorSettings::GetRenderingIntentForConversion(NString("Generic sRGB Profile"), 0,
                                                                            NString("Generic CMYK Profile"), 2);
    const int again = CStPrefColorSettings::GetRenderingIntentForConversion(NString("Generic sRGB Profile"), 0,
                                                                            NString("Generic CMYK Profile"), 2);
    EXPECT_EQ(first, again);
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 3);
    EXPECT_EQ(CStPrefColorSettings::FrameworkIntentQueries(), before + 1);
    // An empty name stands for the working profile: the same key as its name.
    CStPrefColorSettings::GetRenderingIntentForConversion(NString(), 0, NString("Generic CMYK Profile"), 2);
    EXPECT_EQ(CStPrefColorSettings::FrameworkIntentQueries(), before + 1);
    // Once the working profile changes, the empty name is asked afresh.
    CStPrefColorSettings::SetRGBWorkingProfile("ProPhoto RGB");
    CStPrefColorSettings::GetRenderingIntentForConversion(NString(), 0, NString("Generic CMYK Profile"), 2);
    EXPECT_EQ(CStPrefColorSettings::FrameworkIntentQueries(), before + 2);
    CStPrefColorSettings::InitPrefColorSettings();

    const int table[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {7, 2}, {-1, 2}};
    for (const auto& row : table)
        EXPECT_EQ(CStPrefColorSettings::IntentFromFrameworkIndex(row[0]), row[1]) << row[0];
}

TEST(PrefColorSettings, ProfilesOpenByNameOrFromTheSpace)
{
    // A name that is not listed makes the list scan the profile folders.
    qeltest::TempDir root;
    qeltest::ScopedEnv platform("QEL_PLATFORM_ROOT", root.path().string());
    CStProfileList list;
    const struct {
        const char* name;
        int16_t space;
        bool opens;
        uint32_t checksum;
    } cases[] = {
        {"", 0, true, 0}, {"", 2, true, 0}, {"", 3, true, 0}, {"", 4, true, 0x790FCBDE}, {"", 1, false, 0},
        {"Generic CMYK Profile", 0, true, 0x674A36C3}, {"No Such Profile Anywhere", 0, false, 0},
    };
    for (const auto& c : cases) {
        qelCMM_Profile h = CStPrefColorSettings::LoadProfileFromName(c.name, c.space);
        EXPECT_EQ(h != nullptr, c.opens) << c.name << " " << c.space;
        if (h && c.checksum) {
            EXPECT_EQ(qelCMM_ChecksumProfile(h), c.checksum) << c.name;
        }
        qelCMM_CloseProfile(&h);
    }
}

} // namespace
