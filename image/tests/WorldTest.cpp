#include "ImageTestSupport.h"

#include "QelText.h"
#include "qelCMM.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangoft2.h>

#include <string>
#include <vector>

namespace {

uint32_t workingChecksum(int slot)
{
    qelCMM_Profile profile = qelCMM_GetWorkingProfile(slot);
    const uint32_t checksum = qelCMM_ChecksumProfile(profile);
    qelCMM_CloseProfile(&profile);
    return checksum;
}

uint32_t builtInChecksum(const char* key)
{
    return imagetest::ProfileChecksum(key);
}

// Whether the configuration holds the file among its application fonts.
bool holdsApplicationFont(FcConfig* config, const std::string& file)
{
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) == FcResultMatch &&
            file == reinterpret_cast<const char*>(path))
            return true;
    }
    return false;
}

// Restarts the world with another budget for one test.
void restart(unsigned long budget)
{
    QelVips::Terminate();
    QelVips::InitWorld(1024, budget, 0);
}

TEST(World, SplitsTheBudgetAndSetsTheCacheLimits)
{
    restart(0x20000000);
    EXPECT_EQ(QelVips::GetMaxMemory(), long(int32_t(0x20000000 * 0.4)));
    EXPECT_EQ(QelVips::GetGlobalMemory(), long(int32_t(0x20000000 * 0.6)));
    EXPECT_EQ(vips_cache_get_max(), 10000);
    EXPECT_EQ(vips_cache_get_max_mem(), size_t(QelVips::GetMaxMemory()));
    EXPECT_EQ(vips_cache_get_max_files(), 1024);
    EXPECT_NE(qel_global_lock, nullptr);
}

// A budget of 4 GiB and more is split whole: before, it was held to
// 2^31 - 1 bytes, and a MaxMemory of 8192 MiB capped decodes at 2 GiB.
TEST(World, SplitsABudgetPastThirtyTwoBitsWhole)
{
    restart(0x200000000ul); // 8 GiB
    EXPECT_EQ(QelVips::GetMaxMemory(), 3435973836L);   // x 0.4, truncated
    EXPECT_EQ(QelVips::GetGlobalMemory(), 5153960755L); // x 0.6, truncated
    EXPECT_EQ(QelVips::GetEngineMemory(), 0x200000000L);
}

TEST(World, StartsOnceUntilTerminated)
{
    restart(1000);
    QelVips::InitWorld(1024, 5000, 0);
    EXPECT_EQ(QelVips::GetMaxMemory(), 400);
    restart(5000);
    EXPECT_EQ(QelVips::GetMaxMemory(), 2000);
    EXPECT_EQ(QelVips::GetGlobalMemory(), 3000);
}

TEST(World, TerminateFreesTheLockAndTheFontConfiguration)
{
    restart(1000);
    QelVips::Terminate();
    EXPECT_EQ(qel_global_lock, nullptr);
    QelVips::InitWorld(1024, 1000, 0);
    EXPECT_NE(qel_global_lock, nullptr);
}

TEST(World, KeepsAnEmptyPrivateFontConfiguration)
{
    auto* engine = static_cast<FcConfig*>(qel_text_fcConfigGetCurrent());
    ASSERT_NE(engine, nullptr);
    FcStrList* dirs = FcConfigGetFontDirs(engine);
    EXPECT_EQ(FcStrListNext(dirs), nullptr);
    FcStrListDone(dirs);
    FcFontSet* system = FcConfigGetFonts(engine, FcSetSystem);
    EXPECT_TRUE(!system || system->nfont == 0);
}

// The toolkits draw every window's text through the process's current
// configuration: after the engine's start a font map over it (as GTK's is)
// still finds the system's fonts and draws a label with no box glyph.
TEST(World, LeavesTheProcessFontConfigurationToTheToolkits)
{
    restart(1000);
    FcConfig* current = FcConfigGetCurrent();
    EXPECT_NE(static_cast<void*>(current), qel_text_fcConfigGetCurrent());
    FcFontSet* system = FcConfigGetFonts(current, FcSetSystem);
    ASSERT_NE(system, nullptr);
    EXPECT_GT(system->nfont, 0);

    PangoFontMap* map = pango_ft2_font_map_new(); // over the current configuration
    PangoContext* context = pango_font_map_create_context(map);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string("Sans 12");
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, "Queue is active", -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    EXPECT_GT(width, 0);
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0);
    PangoFont* font = pango_font_map_load_font(map, context, description);
    ASSERT_NE(font, nullptr);
    PangoFontDescription* found = pango_font_describe(font);
    EXPECT_STRNE(pango_font_description_get_family(found), "");
    pango_font_description_free(found);
    g_object_unref(font);
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
}

TEST(World, ApplicationFontsComeAndGoForTheEnginesTextOnly)
{
    const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    void* engine = qel_text_fcConfigGetCurrent();
    ASSERT_EQ(qel_text_addfontfile(engine, dejaVu), 0);
    EXPECT_TRUE(holdsApplicationFont(static_cast<FcConfig*>(engine), dejaVu));
    EXPECT_FALSE(holdsApplicationFont(FcConfigGetCurrent(), dejaVu));

    void* map = qel_text_newfmap();
    VipsImage* out = vips_image_new();
    ASSERT_EQ(qel_text(out, "Hi", "DejaVu Sans 12", 0, 0, map, 72, 72), 0) << imagetest::TakeVipsError();
    EXPECT_GT(vips_image_get_width(out), 0);
    g_object_unref(out);
    qel_text_deletefmap(&map);

    qel_text_fcConfigFontClear(engine);
    EXPECT_FALSE(holdsApplicationFont(static_cast<FcConfig*>(engine), dejaVu));
}

TEST(World, TerminateGivesUpTheFontConfiguration)
{
    const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    QelVips::Terminate();
    EXPECT_EQ(qel_text_fcConfigGetCurrent(), nullptr);
    // A null configuration would be Fontconfig's current one: refused.
    EXPECT_EQ(qel_text_addfontfile(nullptr, dejaVu), -1);
    EXPECT_NE(imagetest::TakeVipsError().find("qel_text"), std::string::npos);
    EXPECT_FALSE(holdsApplicationFont(FcConfigGetCurrent(), dejaVu));
    QelVips::InitWorld(1024, 1000, 0);
    EXPECT_NE(qel_text_fcConfigGetCurrent(), nullptr);
}

TEST(World, SetMaxMemoryKeepsSixtyFourBitsAndLeavesTheCacheLimit)
{
    restart(1000);
    const size_t cacheLimit = vips_cache_get_max_mem();
    QelVips::SetMaxMemory(0x190000000ul);
    EXPECT_EQ(QelVips::GetMaxMemory(), 0x190000000L);
    QelVips::SetMaxMemory(12345);
    EXPECT_EQ(QelVips::GetMaxMemory(), 12345);
    EXPECT_EQ(vips_cache_get_max_mem(), cacheLimit);
}

TEST(World, InstallsTheBuiltInWorkingProfilesWhenNoneAreGiven)
{
    EXPECT_EQ(QelVips::InitWorkingProfiles(nullptr, nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(workingChecksum(0), builtInChecksum("@sRGB"));
    EXPECT_EQ(workingChecksum(4), builtInChecksum("@EuroscaleCoated"));
    EXPECT_EQ(workingChecksum(2), builtInChecksum("@CIELAB"));
}

TEST(World, WorkingProfilesComeFromFilesThenNames)
{
    EXPECT_EQ(QelVips::InitWorkingProfiles("Generic sRGB Profile", "@ProPhotoRGB", "", "", "", 0), 0);
    EXPECT_EQ(workingChecksum(0), builtInChecksum("@ProPhotoRGB"));
    EXPECT_EQ(QelVips::InitWorkingProfiles("@ProPhotoRGB", nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(workingChecksum(0), builtInChecksum("@ProPhotoRGB"));
    QelVips::Terminate();
    EXPECT_EQ(workingChecksum(0), builtInChecksum("@sRGB")); // the slot is cleared: its default answers
    QelVips::InitWorld(1024, 1000, 0);
}

TEST(World, AnUnreadableProfileFileFallsBackAndReportsFailure)
{
    EXPECT_EQ(QelVips::InitWorkingProfiles(nullptr, "/nonexistent/rgb.icc", nullptr, nullptr, nullptr, 0), -1);
    EXPECT_EQ(workingChecksum(0), builtInChecksum("@sRGB"));
}

TEST(World, WorkingProfilesNeedTheColourGlobals)
{
    qel_globalSettings_free();
    EXPECT_EQ(QelVips::InitWorkingProfiles(nullptr, nullptr, nullptr, nullptr, nullptr, 0), -1);
    qel_load_globalSettings();
    EXPECT_EQ(QelVips::InitWorkingProfiles(nullptr, nullptr, nullptr, nullptr, nullptr, 0), 0);
}

TEST(World, KnowsTheExtensionsItWritesAndReads)
{
    for (const char* e : {"v", "vips", "jpg", "JPEG", "png", "tif", "TIFF", "psd", "PSB", "ppm"}) {
        EXPECT_TRUE(QelVips::IsSupportedWriteEncoder(e)) << e;
        EXPECT_TRUE(QelVips::IsSupportedReadEncoder(e)) << e;
    }
    for (const char* e : {"pdf", "EPS", "ai", "PS"}) {
        EXPECT_FALSE(QelVips::IsSupportedWriteEncoder(e)) << e;
        EXPECT_TRUE(QelVips::IsSupportedReadEncoder(e)) << e;
    }
    for (const char* e : {"Tif", ".tif", "", "gif", "tiff "}) {
        EXPECT_FALSE(QelVips::IsSupportedWriteEncoder(e)) << e;
        EXPECT_FALSE(QelVips::IsSupportedReadEncoder(e)) << e;
    }
}

TEST(World, GivesTheTypeCodeOfAColourTypeAndDepth)
{
    struct Case {
        int interpretation, bits, expected;
    };
    const std::vector<Case> cases = {
        {22, 16, 25}, {22, 8, 22}, {17, 32, -1}, {17, 16, 25}, {25, 8, 17}, {15, 32, 15}, {0, 7, 0},
        {16, 16, 16}, {1, 16, 26},  {26, 8, 1},  {13, 16, 21}, {21, 8, 13}, {21, 12, -1}, {28, 8, -1},
        {18, 8, -1},  {-1, 8, -1},  {2, 8, -1},  {20, 16, -1}, {24, 1, 24}, {10, 8, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QelVips::GetType(c.interpretation, c.bits), c.expected) << c.interpretation << "/" << c.bits;
}

TEST(World, ReportsTheInterfaceVersion)
{
    EXPECT_STREQ(qel_version_string(), "8.7.5-Tue Aug 20 09:20:16 UTC 2019");
    EXPECT_EQ(qel_version(0), 8);
    EXPECT_EQ(qel_version(1), 7);
    EXPECT_EQ(qel_version(2), 5);
    for (int bad : {3, -1}) {
        EXPECT_EQ(qel_version(bad), -1);
        EXPECT_EQ(imagetest::TakeVipsError(), "im_version: flag not 0,1,2\n");
    }
}

TEST(Base64, WritesTheLineFormOfLibvips)
{
    struct Case {
        std::string data, text;
    };
    const std::vector<Case> cases = {
        {"", "\n"},
        {"abc", "\nYWJj\n"},
        {"a", "\nYQ==\n"},
        {"ab", "\nYWI=\n"},
        {std::string("\0\xff", 2), "\nAP8=\n"},
    };
    for (const Case& c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(QelVips::Encode64(c.data, text), int(c.text.size()));
        EXPECT_EQ(text, c.text);
    }
    std::string text;
    QelVips::Encode64(std::string(57, 'A'), text); // exactly one full line
    EXPECT_EQ(text.size(), 78u);
    EXPECT_EQ(text.front(), '\n');
    EXPECT_EQ(text.back(), '\n');
    QelVips::Encode64(std::string(58, 'A'), text); // a full line and four characters
    EXPECT_EQ(text.size(), 1u + 76 + 1 + 4 + 1);
    EXPECT_EQ(text[77], '\n');
}

TEST(Base64, DecodesSkippingCharactersOutsideTheAlphabet)
{
    std::string data = "unchanged";
    EXPECT_EQ(QelVips::Decode64("\nYWJj\n", data), 3);
    EXPECT_EQ(data, "abc");
    EXPECT_EQ(QelVips::Decode64(" Y W\nJ=j = ", data), 3);
    EXPECT_EQ(data, "abc");
    const std::string bytes = "settings <xml/> with \xc3\xa9 and more than one line of text, 0123456789 abcdefghij";
    std::string text;
    QelVips::Encode64(bytes, text);
    EXPECT_EQ(QelVips::Decode64(text, data), int(bytes.size()));
    EXPECT_EQ(data, bytes);
}

TEST(Base64, DecodedTextEndsAtTheFirstZeroByte)
{
    std::string data;
    EXPECT_EQ(QelVips::Decode64("YQBi", data), 1); // "a", 0, "b"
    EXPECT_EQ(data, "a");
}

TEST(Base64, RefusesTooMuchDataAndLeavesTheOutput)
{
    std::string text = "unchanged";
    EXPECT_EQ(QelVips::Encode64(std::string(0x9FFFFF * 30 / 44 + 1, 'x'), text), 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(imagetest::TakeVipsError(), "vips__b64_encode: too much data\n");

    std::string data = "unchanged";
    EXPECT_EQ(QelVips::Decode64(std::string(0x2800000 / 3 + 1, 'Q'), data), 0);
    EXPECT_EQ(data, "unchanged");
    EXPECT_EQ(imagetest::TakeVipsError(), "vips__b64_decode: too much data\n");
}

TEST(Base64, TheCFormsAreFreedWithGFree)
{
    char* text = qel_encoder64(reinterpret_cast<const unsigned char*>("abc"), 3);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "\nYWJj\n");
    unsigned char* bytes = qel_decoder64(text, 0);
    ASSERT_NE(bytes, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "abc");
    g_free(text);
    g_free(bytes);
}

} // namespace
