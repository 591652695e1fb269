// Folders of print schemes and the process-wide print-scheme list with its
// local settings file.

#include "CList.h"
#include "CStProfileList.h"
#include "CStRipSettingsList.h"
#include "ImageTestSupport.h"
#include "RipSettingsTestSupport.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

using riptest::Element;
using riptest::InkSet;
using riptest::Scheme;
using riptest::Utf8;

// Strips the UTF-8 mark that names may carry, so tests can compare with plain literals. The
// pointer is dereferenced unchecked and must not be null.
std::string nameOf(const CRipSettings* settings)
{
    std::string name;
    settings->GetName(name);
    return Utf8(name);
}

// A set makes the comparison independent of the order in which files are found, but it also hides
// duplicates, so counts have to be checked separately.
std::set<std::string> namesOf(CRipSettingsFolder& folder)
{
    std::set<std::string> names;
    for (int i = 0; i < folder.CountSettings(); ++i)
        names.insert(nameOf(folder.GetSettings(i)));
    return names;
}

// Keeps the process's file mask at a value for the life of the object.
class ScopedMask {
public:
    // umask returns the previous mask while setting the new one, so one call does both. The mask
    // belongs to the whole process, so files created by other threads are affected until the
    // destructor restores it.
    explicit ScopedMask(mode_t mask) : _old(umask(mask)) {}
    ~ScopedMask() { umask(_old); }

private:
    mode_t _old;
};

} // namespace

TEST(RipSettingsFolder, ReadsTheSchemeFilesOfTheFolderAndItsSubFolders)
{
    qeltest::TempDir dir;
    dir.write("schemes/one.xml", Scheme("One", InkSet(2)));
    // The extension is matched without regard to case.
    dir.write("schemes/TWO.XML", Scheme("Two"));
    // The content is a valid scheme, so only the extension can keep it out of the list.
    dir.write("schemes/notes.txt", Scheme("Text"));
    dir.write("schemes/deeper/three.xml", Scheme("Three"));
    dir.write("schemes/broken.xml", "<PrintScheme Name=");
    // Well-formed XML, but a scheme without a name is left out just like the broken file before
    // it.
    dir.write("schemes/unnamed.xml", "<PrintScheme/>");
    CRipSettingsFolder folder(qeltest::Utf8Marked(dir / "schemes").c_str());
    EXPECT_EQ(namesOf(folder), (std::set<std::string>{"One", "Two", "Three"}));
    // Catches a scheme that was added twice, which the set of names cannot show.
    EXPECT_EQ(folder.GetList()->CountItems(), 3);
    CRipSettings* one = folder.SearchByName("ONE", false);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetSuper(), &folder);
    EXPECT_EQ(one->GetInkColorsAddr()->count, 2);
    std::string folderText;
    folder.GetFolder(folderText);
    EXPECT_EQ(Utf8(folderText), dir / "schemes");

    // An empty path empties the list and the stored folder. Pointers taken from the list earlier,
    // such as one, must not be used from here on.
    folder.SetFolder("", nullptr);
    EXPECT_EQ(folder.CountSettings(), 0);
    folder.GetFolder(folderText);
    EXPECT_EQ(Utf8(folderText), "");
}

TEST(RipSettingsFolder, ASchemeWhoseProfileDoesNotOpenIsDropped)
{
    qeltest::TempDir dir;
    riptest::WriteProfile(dir, "schemes/press.icc");
    // A bare file name is looked up beside the scheme file, a name starting with @ is a built-in
    // profile, and a file that cannot be opened costs the whole scheme its place, not just its
    // profile.
    dir.write("schemes/beside.xml", Scheme("Beside", "<OutputProfile Filename=\"press.icc\"/>"));
    dir.write("schemes/builtin.xml", Scheme("Built in", "<OutputProfile Filename=\"@sRGB\"/>"));
    dir.write("schemes/missing.xml", Scheme("Missing", "<OutputProfile Filename=\"gone.icc\"/>"));
    // Constructed before the folder and therefore destroyed after it, so a profile list exists for
    // as long as the folder's schemes hold their profiles.
    CStProfileList profiles;
    CRipSettingsFolder folder(qeltest::Utf8Marked(dir / "schemes").c_str());
    EXPECT_EQ(namesOf(folder), (std::set<std::string>{"Beside", "Built in"}));
    CRipSettings* beside = folder.SearchByName("beside", false);
    ASSERT_NE(beside, nullptr);
    EXPECT_NE(beside->RetainedProfile(), nullptr);
    TProfileDesc descriptor;
    // The scheme gave only "press.icc", while the list is asked with the full path.
    EXPECT_TRUE(CStProfileList::GetProfileItemByFullPath(
        qeltest::Utf8Marked(dir / "schemes/press.icc").c_str(), descriptor, nullptr, false, 16));
}

TEST(RipSettingsFolder, SchemesStartAsCopiesOfTheTemplate)
{
    qeltest::TempDir dir;
    dir.write("schemes/plain.xml", Scheme("Plain"));
    dir.write("schemes/own.xml",
              Scheme("Own", "<JobSettings><ProcessingOptions><CopySource>yes</CopySource></ProcessingOptions>"
                            "</JobSettings>"));
    // "Plain" says nothing about CopySource, so its answer must come from this template. "Own"
    // says yes, and the file's value wins over the copied one.
    CRipSettings templ(CRipSettings::kLocalSettings, nullptr);
    // Starts without a folder so that the schemes are first read by SetFolder, which is given the
    // template.
    CRipSettingsFolder folder("");
    folder.SetFolder(qeltest::Utf8Marked(dir / "schemes").c_str(), &templ);
    ASSERT_EQ(folder.CountSettings(), 2);
    EXPECT_FALSE(folder.SearchByName("plain", false)->GetOption(CRipSettings::kCopySource));
    EXPECT_TRUE(folder.SearchByName("own", false)->GetOption(CRipSettings::kCopySource));
    // The name is taken from the file, not from the template.
    EXPECT_EQ(nameOf(folder.SearchByName("plain", false)), "Plain");
}

TEST(RipSettingsFolder, SavedSchemesStayInTheFolder)
{
    qeltest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "schemes");
    CRipSettingsFolder folder(qeltest::Utf8Marked(dir / "schemes").c_str());
    // Used unchanged as a file name, this would climb from schemes past the temporary folder and
    // land in its parent.
    CRipSettings settings("../../escape", nullptr);
    ASSERT_EQ(folder.SaveSettingsToFolder(settings), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.xml"));
    // Each slash becomes an underscore while the dots stay, so the name can no longer change the
    // folder.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "schemes" / ".._.._escape.xml"));
    CRipSettings plain("Press", nullptr);
    ASSERT_EQ(folder.SaveSettingsToFolder(plain), 0);
    // Setting the same folder again reads the files back, so the names checked next come from
    // disk. The scheme keeps its original name inside the file; only the file name was altered.
    folder.SetFolder(qeltest::Utf8Marked(dir / "schemes").c_str(), nullptr);
    EXPECT_EQ(namesOf(folder), (std::set<std::string>{"../../escape", "Press"}));
}

TEST(RipSettingsList, SharesTheGenericSchemesAndTheFolder)
{
    qeltest::TempDir dir;
    // The scheme bears the name of a built-in one on purpose, so the searches below can tell which
    // of the two is found. The folder sits one level down because the local settings file is
    // placed beside it and should stay within the temporary folder.
    dir.write("rip/schemes/generic.xml", Scheme("Generic RGB Inkset", InkSet(1)));
    imagetest::WithoutColourGlobals noGlobals;
    {
        CStRipSettingsList first;
        CStRipSettingsList second;
        // Instances only count references to one shared state, which is why everything else is
        // called on the class.
        EXPECT_EQ(CStRipSettingsList::RefCount(), 2);
        CRipSettings* rgb = CStRipSettingsList::GenericRGB();
        ASSERT_NE(rgb, nullptr);
        const qelTypes::TRipInkColors& inks = *rgb->GetInkColorsAddr();
        EXPECT_EQ(inks.count, 4);
        EXPECT_EQ(inks.colorSpace, 0);
        EXPECT_STREQ(inks.longNames[1], "Magenta");
        // Colour space 0 uses three bytes per ink, colour space 2 below uses four.
        EXPECT_EQ(std::vector<int>(inks.colors[0], inks.colors[0] + 3), (std::vector<int>{0, 181, 255}));
        const qelTypes::TRipInkColors& cmyk = *CStRipSettingsList::GenericCMYK()->GetInkColorsAddr();
        EXPECT_EQ(cmyk.colorSpace, 2);
        EXPECT_EQ(std::vector<int>(cmyk.colors[3], cmyk.colors[3] + 4), (std::vector<int>{0, 0, 0, 255}));
        std::string text;
        CStRipSettingsList::GenericCMYK()->GetProfileName(text);
        EXPECT_EQ(Utf8(text), "@EuroscaleCoated");

        CStRipSettingsList::SetFolder(qeltest::Utf8Marked(dir / "rip/schemes").c_str(), true);
        CRipSettingsFolder* folder = CStRipSettingsList::Settings();
        ASSERT_EQ(folder->CountSettings(), 1);
        // With true the built-in schemes are searched too and win over a folder scheme of the same
        // name; with false only the folder is searched. Case is ignored either way.
        EXPECT_EQ(folder->SearchByName("generic rgb inkset", true), rgb);
        EXPECT_EQ(folder->SearchByName("generic rgb inkset", false), folder->GetSettings(0));
        EXPECT_EQ(folder->SearchByName("generic cmyk inkset", false), nullptr);
        EXPECT_EQ(folder->SearchByName("generic cmyk inkset", true), CStRipSettingsList::GenericCMYK());
    }
    // Leaving the block destroys both instances, and the last one takes the shared folder and the
    // local schemes with it.
    EXPECT_EQ(CStRipSettingsList::RefCount(), 0);
    EXPECT_EQ(CStRipSettingsList::Settings(), nullptr);
    EXPECT_EQ(CStRipSettingsList::CountLocalSettings(), 0);
    CStRipSettingsList::SetFolder(qeltest::Utf8Marked(dir / "rip/schemes").c_str(),
                                  true); // no instance: nothing
    EXPECT_EQ(CStRipSettingsList::CountLocalSettings(), 0);
}

TEST(RipSettingsList, MakesTheLocalSettingsFileForTheUserAlone)
{
    qeltest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "rip/schemes");
    const std::string local = dir / "rip/TvexLocalHostRipSetting.xml";
    CStRipSettingsList list;
    EXPECT_EQ(CStRipSettingsList::PathLocalSettings(qeltest::Utf8Marked(dir / "rip/schemes").c_str()),
              "\xEF\xBB\xBF" + local);
    // A trailing slash must not shift the result one level: the file still goes beside the schemes
    // folder, not inside it.
    EXPECT_EQ(CStRipSettingsList::PathLocalSettings(qeltest::Utf8Marked(dir / "rip/schemes/").c_str()),
              "\xEF\xBB\xBF" + local);
    {
        ScopedMask open(0); // even a mask that lets everyone write
        CStRipSettingsList::SetFolder(qeltest::Utf8Marked(dir / "rip/schemes").c_str(), true);
    }
    struct stat info;
    ASSERT_EQ(stat(local.c_str(), &info), 0);
    // With a mask of 0 nothing is removed by the system, so the missing write permission for
    // others has to come from the mode the file is created with.
    EXPECT_EQ(info.st_mode & S_IWOTH, 0u);
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);
    // A newly made file holds both local schemes, in this order. Lookup by index answers null out
    // of range, and lookup by name ignores case and answers null for an empty name.
    ASSERT_EQ(CStRipSettingsList::CountLocalSettings(), 2);
    EXPECT_EQ(nameOf(CStRipSettingsList::GetLocalSettings(0)), "Local settings");
    EXPECT_EQ(nameOf(CStRipSettingsList::GetLocalSettings(1)), "Tarvena settings");
    EXPECT_EQ(CStRipSettingsList::GetLocalSettings(2), nullptr);
    EXPECT_EQ(CStRipSettingsList::GetLocalSettings(-1), nullptr);
    EXPECT_EQ(CStRipSettingsList::GetLocalSettings(""), nullptr);
    EXPECT_EQ(CStRipSettingsList::GetLocalSettings("TARVENA SETTINGS"), CStRipSettingsList::GetLocalSettings(1));

    // A file that is there is read, not made again; one local scheme always exists.
    dir.write("rip/TvexLocalHostRipSetting.xml", "<HostSettings>" + Element("Mine") + "</HostSettings>");
    // Owner may read and write, others may write; the file is still read, as the name "Mine"
    // shows.
    chmod(local.c_str(), 0602);
    CStRipSettingsList::SetFolder(qeltest::Utf8Marked(dir / "rip/schemes").c_str(), true);
    // Setting the folder again replaces the local schemes instead of adding to the two from
    // before.
    ASSERT_EQ(CStRipSettingsList::CountLocalSettings(), 1);
    EXPECT_EQ(nameOf(CStRipSettingsList::GetLocalSettings(0)), "Mine");
    dir.write("rip/TvexLocalHostRipSetting.xml", "<HostSettings");
    CStRipSettingsList::SetFolder(qeltest::Utf8Marked(dir / "rip/schemes").c_str(), true);
    // A file that cannot be parsed yields the single fallback scheme, not the pair that a missing
    // file gets.
    ASSERT_EQ(CStRipSettingsList::CountLocalSettings(), 1);
    EXPECT_EQ(nameOf(CStRipSettingsList::GetLocalSettings(0)), "Local settings");
}
