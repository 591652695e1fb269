// The ink schemes of a folder, the registry of print schemes as ink schemes
// with its local settings file, and the print-scheme folder behind the C
// functions.

#include "CStRipSettings.h"
#include "NInkSchemeFolder.h"
#include "RipSettingsTestSupport.h"
#include "Utf8Marked.h"
#include "WRipSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

namespace {

using riptest::Element;
using riptest::InkSet;
using riptest::Scheme;

std::string nameOf(const NInkScheme* scheme)
{
    NString name;
    scheme->AttributeForKey("Name", name);
    return name.Data(NString::kEncodingUTF8);
}

NInkScheme* newScheme(const std::string& text)
{
    return new NInkScheme(text.c_str(), unsigned(text.size()));
}

} // namespace

TEST(InkSchemeFolder, KeepsTheSchemesWithInks)
{
    qeltest::TempDir dir;
    // A folder whose name is not ASCII, as a user's may be.
    dir.write("Tintensätze/upper.XML", Scheme("Upper", InkSet(2)));
    dir.write("Tintensätze/noinks.xml", Scheme("No inks"));
    dir.write("Tintensätze/notes.txt", Scheme("Text", InkSet(1)));
    dir.write("Tintensätze/sub/deeper/lower.xml", Scheme("Lower", InkSet(1)));
    NInkSchemeFolder folder(qeltest::Utf8Marked(dir / "Tintensätze"), 0);
    ASSERT_EQ(folder.Size(), 2u);
    std::set<std::string> names;
    for (auto it = folder.Begin(); it != folder.End(); ++it)
        names.insert(nameOf(*it));
    EXPECT_EQ(names, (std::set<std::string>{"Upper", "Lower"}));
    ASSERT_NE(folder.GetAsName("uPPER"), nullptr);
    EXPECT_EQ(folder.GetAsName("uPPER")->Size(), 2u);
    EXPECT_EQ(folder.GetAsName("No inks"), nullptr);
    EXPECT_EQ(folder.GetAt(2), nullptr);
    EXPECT_FALSE(folder[2].Valid());
    EXPECT_EQ(folder[2].Size(), 0u);
    const NInkScheme copy = folder[0];
    EXPECT_EQ(nameOf(&copy), nameOf(folder.GetAt(0)));
    std::string text;
    folder.Folder(text);
    EXPECT_EQ(text, "\xEF\xBB\xBF" + (dir / "Tintensätze"));

    folder.PushBack(newScheme(Scheme("upper", InkSet(3))));
    EXPECT_EQ(folder.GetAsName("UPPER")->Size(), 2u); // the first of the name
    folder.SetFolder("");
    EXPECT_EQ(folder.Size(), 0u);
    folder.Folder(text);
    EXPECT_EQ(text, "\xEF\xBB\xBF");
    EXPECT_STREQ(NInkSchemeFolder::classNInkSchemeFolder._className, "NInkSchemeFolder");
}

TEST(LocalRipSettings, TheFolderEndsWithTheGenericSchemes)
{
    qeltest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "rip/empty");
    dir.write("rip/full/press.xml", Scheme("Press", "<OutputProfile Filename=\"@sRGB\"/>" + InkSet(2)));
    CStRipSettings registry;
    ASSERT_NE(CStRipSettings::Settings(), nullptr);
    EXPECT_EQ(CStRipSettings::Settings()->Size(), 2u);
    CStRipSettings::SetFolder(qeltest::Utf8Marked(dir / "rip/empty"));
    NInkSchemeFolder* folder = CStRipSettings::Settings();
    ASSERT_EQ(folder->Size(), 2u);
    EXPECT_EQ(nameOf(folder->GetAt(0)), "Generic RGB Inkset");
    EXPECT_EQ(nameOf(folder->GetAt(1)), "Generic CMYK Inkset");
    EXPECT_EQ(folder->GetAt(0)->Size(), 4u);

    CStRipSettings::SetFolder(qeltest::Utf8Marked(dir / "rip/full"));
    ASSERT_EQ(folder->Size(), 3u);
    EXPECT_EQ(nameOf(folder->GetAt(0)), "Press");
    CStRipSettings::AppendSettings(newScheme(Scheme("Added", InkSet(1))));
    EXPECT_NE(folder->GetAsName("added"), nullptr);
}

TEST(LocalRipSettings, TheLocalSettingsFileIsMadeOnceForTheUser)
{
    qeltest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "rip/schemes");
    const std::string local = dir / "rip/TvexLocalHostRipSetting.xml";
    CStRipSettings registry;
    EXPECT_EQ(CStRipSettings::PathLocalSettings(qeltest::Utf8Marked(dir / "rip/schemes")),
              "\xEF\xBB\xBF" + local);
    {
        const mode_t old = umask(0);
        CStRipSettings::SetLocalFolder(qeltest::Utf8Marked(dir / "rip/schemes"));
        umask(old);
    }
    struct stat info;
    ASSERT_EQ(stat(local.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IWOTH, 0u);
    ASSERT_EQ(CStRipSettings::CountLocalSettings(), 2);
    EXPECT_EQ(nameOf(CStRipSettings::GetLocalSettings("")), "Local settings");
    EXPECT_EQ(nameOf(CStRipSettings::GetLocalSettings(1)), "Tarvena settings");
    EXPECT_EQ(CStRipSettings::GetLocalSettings(2), nullptr);
    EXPECT_EQ(CStRipSettings::GetLocalSettings("nobody"), nullptr);

    std::filesystem::last_write_time(local, std::filesystem::file_time_type::clock::now() -
                                                std::chrono::hours(1));
    const auto written = std::filesystem::last_write_time(local);
    CStRipSettings::SetLocalFolder(qeltest::Utf8Marked(dir / "rip/schemes"));
    EXPECT_EQ(std::filesystem::last_write_time(local), written); // read, not written again
    ASSERT_EQ(CStRipSettings::CountLocalSettings(), 2);
    EXPECT_EQ(nameOf(CStRipSettings::GetLocalSettings("tarvena SETTINGS")), "Tarvena settings");

    dir.write("rip/TvexLocalHostRipSetting.xml", Element("Single"));
    CStRipSettings::SetLocalFolder(qeltest::Utf8Marked(dir / "rip/schemes"));
    ASSERT_EQ(CStRipSettings::CountLocalSettings(), 1);
    EXPECT_EQ(nameOf(CStRipSettings::GetLocalSettings(0)), "Single");
    dir.write("rip/TvexLocalHostRipSetting.xml", "not xml");
    CStRipSettings::SetLocalFolder(qeltest::Utf8Marked(dir / "rip/schemes"));
    ASSERT_EQ(CStRipSettings::CountLocalSettings(), 1);
    EXPECT_EQ(nameOf(CStRipSettings::GetLocalSettings(0)), "Local settings");
}

TEST(RipSettingsHandle, ReadsAFolderOnlyWhenItChanges)
{
    qeltest::TempDir dir;
    dir.write("a/one.xml", Scheme("One"));
    dir.write("b/two.xml", Scheme("Two"));
    void* handle = qel_InitRipSettings();
    ASSERT_NE(handle, nullptr);
    CRipSettingsFolder* folder = static_cast<WRipSettings*>(handle)->GetSettings();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->CountSettings(), 0);
    EXPECT_EQ(qel_LoadRipSettings(handle, qeltest::Utf8Marked(dir / "a").c_str()), 0);
    EXPECT_EQ(folder->CountSettings(), 1);
    dir.write("a/three.xml", Scheme("Three"));
    EXPECT_EQ(qel_LoadRipSettings(handle, qeltest::Utf8Marked(dir / "a").c_str()), 0);
    EXPECT_EQ(folder->CountSettings(), 1); // not read again
    EXPECT_EQ(qel_LoadRipSettings(handle, qeltest::Utf8Marked(dir / "b").c_str()), 0);
    ASSERT_EQ(folder->CountSettings(), 1);
    EXPECT_NE(folder->SearchByName("two", false), nullptr);
    EXPECT_EQ(qel_LoadRipSettings(handle, qeltest::Utf8Marked(dir / "a").c_str()), 0);
    EXPECT_EQ(folder->CountSettings(), 2);

    static_cast<WRipSettings*>(handle)->DisposeRipSettings();
    EXPECT_EQ(static_cast<WRipSettings*>(handle)->GetSettings(), nullptr);
    EXPECT_EQ(qel_LoadRipSettings(handle, qeltest::Utf8Marked(dir / "a").c_str()), 0);
    EXPECT_EQ(static_cast<WRipSettings*>(handle)->GetSettings()->CountSettings(), 2);
    EXPECT_EQ(qel_EndRipSettings(handle), 0);
    EXPECT_EQ(qel_EndRipSettings(nullptr), 0);
    EXPECT_EQ(qel_LoadRipSettings(nullptr, "x"), -1);
}
