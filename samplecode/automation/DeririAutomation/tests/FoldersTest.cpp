/*
 * Checks the functions that name, and on request make, the folders for colorations and the paths
 * of the information files. Each test runs on a fixture that points QEL_PLATFORM_ROOT at its own
 * temporary folder, so the user's documents are looked up below it. Folder paths come back with
 * the byte order mark in front and a slash at the end, and an empty string means that no folder
 * could be named or made. The preference object must exist before the template path can be read
 * from it.
 */
#include "ColorationsFolders.h"

#include "CStPrefFileXML.h"
#include "ColorationsPrefKeys.h"
#include "NPath.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

const std::string kBOM = "\xEF\xBB\xBF";

class ColorationsFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before each test body, because the functions under test look the root up through the
        // environment.
        _env = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root.path().string());
    }
    fs::path documents() const { return _root.path() / "home/Documents"; }
    qeltest::TempDir _root;
    // Declared after _root and therefore destroyed before it, so the variable does not outlive the
    // folder it names.
    std::unique_ptr<qeltest::ScopedEnv> _env;
};

TEST_F(ColorationsFolders, TheAutorestoreFolderIsMadeWithItsParents)
{
    const std::string path = GetColorationsAutorestoreFolderPath(kBOM + "Pavona", "Autosave", true);
    const fs::path want = documents() / "Pavona/Autosave";
    EXPECT_EQ(path, kBOM + want.string() + "/");
    EXPECT_TRUE(fs::is_directory(want));
}

TEST_F(ColorationsFolders, TheDocumentFolderIsNamedButNotMade)
{
    struct Case {
        const char* title;
        const char* folder;
    } cases[] = {{"Design 12.psd", "Design 12"},
                 {"Design", "Design"},
                 {"a/b:c.psd", "a_b_c"},
                 {"Caf\xC3\xA9.tif", "Caf\xC3\xA9"}};
    for (const Case& c : cases) {
        // With the flags true and false the parent folders are made but the document's own is only
        // named. The title loses its extension, and "/" and ":" become "_": "a/b:c.psd" gives
        // "a_b_c".
        const std::string path = GetColorationsDocumentsFileFolderPath(kBOM + "Pavona", "Colorations",
                                                                       kBOM + c.title, true, false);
        const fs::path want = documents() / "Pavona/Colorations" / c.folder;
        EXPECT_EQ(path, kBOM + want.string() + "/") << c.title;
        EXPECT_TRUE(fs::is_directory(documents() / "Pavona/Colorations"));
        EXPECT_FALSE(fs::exists(want)) << c.title;
    }
    // The last flag now makes the document's folder too, and a title without the mark is accepted.
    const std::string made =
        GetColorationsDocumentsFileFolderPath(kBOM + "Pavona", "Colorations", "Design.psd", true, true);
    EXPECT_TRUE(fs::is_directory(documents() / "Pavona/Colorations/Design"));
    EXPECT_EQ(made.back(), '/');
}

TEST_F(ColorationsFolders, TitlesThatNameNoFolderGiveNothing)
{
    // Without their extension "...psd" leaves ".." and "..psd" leaves ".", which would name the
    // parent or the folder itself. The flags ask for the folder to be made, so a wrong answer
    // would show on disk.
    for (const char* title : {"", ".", "..", "...psd", "..psd"}) {
        EXPECT_EQ(GetColorationsDocumentsFileFolderPath("Pavona", "Colorations", title, true, true), "")
            << title;
        EXPECT_EQ(
            GetColorationsSharedDocumentsFileFolderPath("Quorvex Software", "Colorations", title, true, true),
            "")
            << title;
    }
    // Nothing was made above the documents' folder.
    EXPECT_TRUE(fs::is_empty(documents() / "Pavona/Colorations"));
}

TEST_F(ColorationsFolders, SharedFolderAndInformationFiles)
{
    const std::string shared = GetColorationsSharedDocumentsFileFolderPath(
        kBOM + "Quorvex Software", "Colorations", "Design.psd", true, false);
    ASSERT_FALSE(shared.empty());
    EXPECT_EQ(shared.substr(0, 3), kBOM);
    EXPECT_TRUE(shared.ends_with("/Quorvex Software/Colorations/Design/"));
    // The path ends in a slash, so the first parent_path only drops the empty last part. The
    // second climbs from "Design" to "Colorations", which must exist while "Design" must not.
    EXPECT_TRUE(fs::is_directory(fs::path(shared.substr(3)).parent_path().parent_path()));
    EXPECT_FALSE(fs::exists(shared.substr(3)));

    const std::string idata = GetIDataFilePath("Quorvex Software");
    EXPECT_EQ(idata, kBOM + (_root.path() / "home/.config/Quorvex Software/TvexIDataSys.prf").string());
    EXPECT_FALSE(fs::exists(idata.substr(3)));
}

TEST_F(ColorationsFolders, AFolderThatCannotBeMadeGivesNothing)
{
    fs::create_directories(documents());
    // A regular file takes the place of the product's folder, so creation fails at the first
    // level.
    std::ofstream(documents() / "Pavona") << "a file where the folder should be";
    EXPECT_EQ(GetColorationsAutorestoreFolderPath("Pavona", "Autosave", true), "");
    EXPECT_EQ(GetColorationsDocumentsFileFolderPath("Pavona", "Colorations", "Design.psd", true, false), "");
}

TEST_F(ColorationsFolders, TheTemplateComesFromThePreference)
{
    const fs::path file = _root.path() / "prefs.xprf";
    // The static SetString and the template lookup work on this object's file, so it has to stay
    // alive until the end of the test.
    CStPrefFileXML prefs{NPath(file.string())};
    // An unset preference gives an empty path without a mark; once set, the stored path comes back
    // with the mark added.
    EXPECT_EQ(GetIDataTemplateFilePath(), "");
    ASSERT_TRUE(CStPrefFileXML::SetString(kIDataLayoutPathPrefStr, "/layouts/info.lyt"));
    EXPECT_EQ(GetIDataTemplateFilePath(), kBOM + "/layouts/info.lyt");
}

} // namespace
