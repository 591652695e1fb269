// The process-wide colour objects of the image framework and the path
// conversions.

#include "CStConvertColor.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "CStRipSettingsList.h"
#include "ImageTestSupport.h"
#include "RipSettingsTestSupport.h"
#include "UPathConversion.h"
#include "Utf8Path.h"
#include "WColorationGlobals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string text(const NString& value)
{
    return value.Data(NString::kEncodingUTF8);
}

struct WorkingProfiles {
    std::string rgb, cmyk, lab;
};

// The getters are static and fill their argument, so this reads the process-wide state and not
// that of one particular globals object.
WorkingProfiles working()
{
    NString rgb, cmyk, lab;
    CStPrefColorSettings::GetRGBWorkingProfile(rgb);
    CStPrefColorSettings::GetCMYKWorkingProfile(cmyk);
    CStPrefColorSettings::GetLabWorkingProfile(lab);
    return {text(rgb), text(cmyk), text(lab)};
}

} // namespace

TEST(ColorationGlobals, OwnTheProcessWideColourObjects)
{
    // The exact counts of 1 and 0 below hold only when nothing else in the process keeps the
    // colour objects alive.
    imagetest::WithoutColourGlobals noGlobals;
    EXPECT_EQ(CStConvertColor::Registered(), nullptr);
    WColorationGlobals* globals = qel_InitColorationGlobals();
    ASSERT_NE(globals, nullptr);
    EXPECT_NE(CStConvertColor::Registered(), nullptr);
    EXPECT_EQ(CStProfileList::RefCount(), 1);
    EXPECT_EQ(CStPrefColorSettings::RefCount(), 1);
    EXPECT_EQ(CStRipSettingsList::RefCount(), 1);
    EXPECT_NE(CStRipSettingsList::Settings(), nullptr);
    qel_EndColorationGlobals(globals);
    EXPECT_EQ(CStConvertColor::Registered(), nullptr);
    EXPECT_EQ(CStProfileList::RefCount(), 0);
    EXPECT_EQ(CStRipSettingsList::Settings(), nullptr);
    // Ending null globals is allowed. The two setters differ on null globals: the working profiles
    // call answers -1, while the folder call answers 0 even with a path.
    qel_EndColorationGlobals(nullptr);
    EXPECT_EQ(qel_WorkingProfilesColorationGlobals(nullptr, nullptr, nullptr, nullptr, nullptr, 0), -1);
    EXPECT_EQ(qel_RipSettingsFolderColorationGlobals(nullptr, "/x"), 0);
}

TEST(ColorationGlobals, WorkingProfilesComeFromNamesOrFiles)
{
    qeltest::TempDir dir;
    WColorationGlobals globals;
    // A known CMYK name is set first so that a call which gives no CMYK profile can be seen to
    // leave it alone.
    CStPrefColorSettings::SetCMYKWorkingProfile("Before");
    // The arguments are RGB name, RGB file, CMYK name and CMYK file. Null and the empty string
    // both count as not given.
    ASSERT_EQ(globals.SetWorkingProfiles(nullptr, "", nullptr, nullptr, 0), 0);
    WorkingProfiles now = working();
    EXPECT_EQ(now.rgb, "Generic sRGB Profile");
    EXPECT_EQ(now.cmyk, "Before");
    EXPECT_EQ(now.lab, "Generic Lab Profile");

    ASSERT_EQ(globals.SetWorkingProfiles("Adobe RGB (1998)", nullptr, "Press CMYK", "", 0), 0);
    now = working();
    EXPECT_EQ(now.rgb, "Adobe RGB (1998)");
    EXPECT_EQ(now.cmyk, "Press CMYK");

    // For a file, the working name is the one in the profile's own descriptor, not the file name.
    // The file also becomes an entry of the profile list, which is looked up by full path below.
    const std::string file = riptest::WriteProfile(dir, "profiles/mine-srgb.icc");
    TProfileDesc descriptor;
    ASSERT_TRUE(CStProfileList::GetProfileFromFile(qeltest::Utf8Marked(file).c_str(), descriptor));
    ASSERT_EQ(globals.SetWorkingProfiles(nullptr, qeltest::Utf8Marked(file).c_str(), nullptr, nullptr, 0), 0);
    EXPECT_EQ(working().rgb, text(descriptor.name));
    TProfileDesc listed;
    EXPECT_TRUE(CStProfileList::GetProfileItemByFullPath(qeltest::Utf8Marked(file).c_str(), listed, nullptr,
                                                         false, CStProfileList::kAllLists));

    CStPrefColorSettings::SetCMYKWorkingProfile("Kept");
    // A name does not make up for a file that cannot be found: the call fails although "Mine" is
    // given, and the CMYK setting stays as it was. The next call shows the same failure for a
    // missing CMYK file.
    EXPECT_EQ(globals.SetWorkingProfiles("Mine", qeltest::Utf8Marked(dir / "none.icc").c_str(), nullptr,
                                         nullptr, 0),
              -1);
    EXPECT_EQ(working().cmyk, "Kept");
    EXPECT_EQ(globals.SetWorkingProfiles(nullptr, nullptr, nullptr,
                                         qeltest::Utf8Marked(dir / "none.icc").c_str(), 0),
              -1);
}

TEST(ColorationGlobals, TheRipSettingsFolderLoadsIntoTheSchemeList)
{
    qeltest::TempDir dir;
    dir.write("rip/schemes/press.xml", riptest::Scheme("Press"));
    WColorationGlobals globals;
    ASSERT_EQ(
        qel_RipSettingsFolderColorationGlobals(&globals, qeltest::Utf8Marked(dir / "rip/schemes").c_str()),
        0);
    // The scheme is called "Press" and is found as "press", so with false as second argument the
    // search ignores case.
    ASSERT_NE(CStRipSettingsList::Settings()->SearchByName("press", false), nullptr);
    EXPECT_EQ(CStRipSettingsList::CountLocalSettings(), 1);
    // A null folder succeeds and keeps the schemes already loaded; it does not empty the list.
    EXPECT_EQ(qel_RipSettingsFolderColorationGlobals(&globals, nullptr), 0);
    EXPECT_NE(CStRipSettingsList::Settings()->SearchByName("press", false), nullptr);
}

TEST(PathConversion, ConvertsComponentByComponent)
{
    struct Case {
        const char* what;
        std::string result;
        std::string expected;
    };
    // Paths are compared by component. From /a/b/d to /a/b/c/f the shared part is /a/b, one base
    // component is left and gives one "..", then c/f follows. Doubled and trailing slashes do not
    // count, steps above the root are dropped, and a path with nothing left is the empty string,
    // not "/".
    const Case cases[] = {
        {"relative", UPathConversion::Abs2Rel("/a/b/c/f", "/a/b/d"), "../c/f"},
        {"relative, nothing shared", UPathConversion::Abs2Rel("/x/b/c", "/y/b/d"), "../../x/b/c"},
        {"relative, deeper base", UPathConversion::Abs2Rel("/a", "/a/b"), ".."},
        {"relative, below the base", UPathConversion::Abs2Rel("/a/b/c", "/a/b"), "c"},
        {"relative, equal", UPathConversion::Abs2Rel("/a//b/", "/a/b"), ""},
        {"absolute", UPathConversion::Rel2Abs("../x/y", "/a/b"), "/a/x/y"},
        {"absolute above the root", UPathConversion::Rel2Abs("../../../x", "/a"), "/x"},
        {"absolute, nothing left", UPathConversion::Rel2Abs("..", "/a"), ""},
        {"one level less", UPathConversion::RemoveLevel("/a/b/c"), "/a/b"},
        {"one level less of one", UPathConversion::RemoveLevel("/a"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    const char* path = "a/b/c.tif";
    // The answer points into the caller's own string, here just behind "a/b/", so it lives only as
    // long as that string. Without a slash it is the whole path.
    EXPECT_EQ(UPathConversion::FileNameAddr(path), path + 4);
    EXPECT_EQ(UPathConversion::FileNameAddr("c.tif"), std::string("c.tif"));
}

TEST(PathConversion, BufferFormsNeverWritePastTheBuffer)
{
    char buffer[16];
    // The fill with 'Z' makes untouched bytes recognisable after each call.
    std::memset(buffer, 'Z', sizeof buffer);
    // "/a/x/y" has six characters, so seven bytes are exactly enough with the terminator.
    EXPECT_EQ(UPathConversion::Rel2Abs("../x/y", buffer, 7, "/a/b"), buffer);
    EXPECT_STREQ(buffer, "/a/x/y");
    std::memset(buffer, 'Z', sizeof buffer);
    // With six bytes the terminator has no room. The answer is null and the buffer holds an empty
    // string; the 'Z' at index 1 shows that no part of the path was left there.
    EXPECT_EQ(UPathConversion::Rel2Abs("../x/y", buffer, 6, "/a/b"), nullptr);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[1], 'Z');
    EXPECT_EQ(UPathConversion::Abs2Rel("/a/b/c/f", buffer, 7, "/a/b/d"), buffer);
    EXPECT_STREQ(buffer, "../c/f");
    // The path is still longer than the 16-byte buffer after its last level is removed, so this
    // form also answers null and an empty string.
    EXPECT_EQ(UPathConversion::RemoveLevel("/a/bbbbbbbbbbbbbbbbbbbbbbbb/c", buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "");
    // A single component of 2000 characters must come through whole, which a fixed inner buffer of
    // a smaller size would not allow.
    const std::string longPath = "/" + std::string(2000, 'p') + "/q";
    std::string out(2100, '\0');
    EXPECT_NE(UPathConversion::RemoveLevel(longPath.c_str(), out.data(), out.size()),
              nullptr);
    EXPECT_EQ(std::string(out.c_str()), "/" + std::string(2000, 'p'));
}
