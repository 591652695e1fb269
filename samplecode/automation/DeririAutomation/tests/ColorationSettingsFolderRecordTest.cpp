// The folder of older coloration settings files.
#include "CColorationSettings.h"
#include "CColorationSettingsFolder.h"
#include "TempDir.h"
#include "UXmlColorationSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The buffer starts zeroed, so the returned text ends properly even if GetName writes nothing.
std::string nameOf(CColorationSettings* settings)
{
    char name[CColorationSettings::kNameSize] = {};
    settings->GetName(name, sizeof name);
    return name;
}

class OlderSettingsFolder : public ::testing::Test {
protected:
    // The parent folders are made first because SaveSetting does not create them and would return
    // -43. A failed ASSERT leaves only this helper; the calling test runs on.
    void save(const std::string& file, const std::string& name, int maxInk)
    {
        CColorationSettings s(name.c_str(), nullptr);
        s.SetMaxInk(maxInk);
        fs::create_directories(fs::path(file).parent_path());
        ASSERT_EQ(UXmlColorationSettings::SaveSetting(file, s), 0);
    }
    // A set makes the comparison independent of the order in which the folder is walked. It also
    // hides an entry listed twice, so the test checks the count separately.
    std::set<std::string> listed(CColorationSettingsFolder& folder)
    {
        std::set<std::string> names;
        for (int i = 0; i < folder.CountSettings(); ++i)
            names.insert(nameOf(folder.GetSettings(i)));
        return names;
    }

    qeltest::TempDir dir;
};

TEST_F(OlderSettingsFolder, ListsTheXMLFilesOfTheFolderAndItsSubFolders)
{
    const std::string folder = dir / "settings";
    save(folder + "/A.xml", "A", 1);
    save(folder + "/B.XML", "B", 2);
    save(folder + "/sub/C.xml", "C", 3);
    // D.txt holds a valid record, so only its extension keeps it out of the list; B.XML shows that
    // the case of the extension does not matter.
    save(folder + "/D.txt", "D", 4);
    save(dir / "default.xml", "Default", 99);

    CColorationSettingsFolder settings(folder, dir / "default.xml");
    EXPECT_EQ(listed(settings), (std::set<std::string>{"A", "B", "C"}));
    ASSERT_EQ(settings.GetList()->CountItems(), 3);
    EXPECT_EQ(settings.GetSettings(0)->GetSuper(), &settings);
    EXPECT_EQ(settings.GetDefaultSettings()->GetMaxInk(), 99);
    // The folder comes back with the three bytes of the UTF-8 byte order mark in front. They are
    // there even for an empty folder, so an empty test on this text would fail.
    EXPECT_EQ(settings.GetFolder(), "\xEF\xBB\xBF" + folder);

    settings.SetFolder("");
    EXPECT_EQ(settings.CountSettings(), 0);
    EXPECT_EQ(settings.GetFolder(), "\xEF\xBB\xBF");

    // A file that is no settings file is skipped; the walk goes on.
    const std::string broken = dir / "broken";
    dir.write("broken/a.xml", "not xml");
    CColorationSettings good("Good", nullptr);
    ASSERT_EQ(settings.SaveSettingsFile((fs::path(broken) / "b.xml").string(), good), 0);
    settings.SetFolder(broken);
    ASSERT_EQ(settings.CountSettings(), 1);
    char name[CColorationSettings::kNameSize] = {};
    settings.GetSettings(0)->GetName(name, sizeof name);
    EXPECT_STREQ(name, "Good");
}

TEST_F(OlderSettingsFolder, SavesByNameInsideTheFolder)
{
    const std::string folder = dir / "settings";
    fs::create_directories(folder);
    CColorationSettingsFolder settings(folder, "");
    // With no default file named, saving the defaults succeeds and leaves the folder empty.
    EXPECT_EQ(settings.SaveDefaultSettings(), 0);
    EXPECT_TRUE(fs::is_empty(folder));

    struct Case {
        const char* name;
        // The file name is not the plain record name: "Spring.A" loses the part from its dot, and
        // the name with path parts becomes one file name without separators.
        const char* file;
    } const cases[] = {{"Summer", "Summer.xml"}, {"Spring.A", "Spring.xml"}, {"../../escape", "_..xml"}};
    for (const auto& c : cases) {
        CColorationSettings s(c.name, nullptr);
        ASSERT_EQ(settings.SaveSettingsToFolder(s), 0) << c.name;
        EXPECT_TRUE(fs::exists(fs::path(folder) / c.file)) << c.name;
    }
    // Taken as a path, "../../escape" would climb from settings past the temporary folder to this
    // place.
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape.xml"));
    for (const char* nameless : {"", ".", ".."}) {
        CColorationSettings s(nameless, nullptr);
        EXPECT_EQ(settings.SaveSettingsToFolder(s), -36) << nameless;
    }
    // One file for each of the three cases; the refused names left nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);

    // Saving again replaces the file whole.
    CColorationSettings again("Summer", nullptr);
    again.SetMaxInk(5);
    ASSERT_EQ(settings.SaveSettingsToFolder(again), 0);
    settings.SetFolder(folder);
    // Still three, since the second "Summer" took the place of the first instead of adding a file.
    EXPECT_EQ(settings.CountSettings(), 3);
    CColorationSettings read("", nullptr);
    ASSERT_EQ(settings.LoadSettingsFile((fs::path(folder) / "Summer.xml").string(), read), 0);
    EXPECT_EQ(read.GetMaxInk(), 5);

    const std::string defaultFile = dir / "default.xml";
    CColorationSettingsFolder withDefault("", defaultFile);
    // The default file does not exist yet, but there is still a record to change. The change
    // reaches the disk with SaveDefaultSettings, which a second folder object then proves by
    // reading it.
    withDefault.GetDefaultSettings()->SetMaxInk(42);
    ASSERT_EQ(withDefault.SaveDefaultSettings(), 0);
    CColorationSettingsFolder reread("", defaultFile);
    EXPECT_EQ(reread.GetDefaultSettings()->GetMaxInk(), 42);
}

} // namespace
