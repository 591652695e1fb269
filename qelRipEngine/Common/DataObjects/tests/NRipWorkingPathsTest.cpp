/*
 * Tests how names such as $Img/a.tif become files on disk. The fixture builds a small ticket
 * folder, and Load makes a list of paths from XML. Refactor then expands variables, puts relative
 * URLs under the ticket folder and appends six automatic paths, so it has to run before names like
 * $JobsFolder resolve. The ticket's own paths come first in the list, ahead of the automatic ones,
 * and a search for one variable meets them in that order.
 */
#include "NRipWorkingPaths.h"
#include "CapturedLog.h"
#include "NRipBasePtr.h"
#include "RipTestElements.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

class WorkingPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ticket folder does not exist yet, which weakly_canonical allows. Links in the
        // temporary path are resolved here because the expected paths are compared as text.
        _ticket = fs::weakly_canonical(_dir.path() / "ticket").string();
        _dir.write("ticket/jobfile.tif", "j");
        _dir.write("ticket/profiles/mine.icc", "p");
        _dir.write("ticket/sub/deep/x.tif", "x");
        _dir.write("ticket/pics/img/a.tif", "a");
    }

    std::unique_ptr<NRipWorkingPaths> Load(const std::string& xml)
    {
        auto container = riptest::Xml(xml);
        return std::make_unique<NRipWorkingPaths>(container.get(), Folder(), nullptr);
    }
    NPath Folder() const { return NPath(qeltest::Utf8(_ticket + "/")); }
    std::string In(const std::string& child) const { return _ticket + "/" + child; }

    // Has to stay ahead of _root, whose initializer reads this path; members are built in the
    // order they are declared.
    qeltest::TempDir _dir;
    // Special folders and installed profiles of this test alone.
    qeltest::ScopedEnv _root{"QEL_PLATFORM_ROOT", (_dir.path() / "root").string()};
    std::string _ticket;
};

// An absent attribute gives a marker word, so that it differs from one that is there but empty.
std::string Attribute(NRipBaseObject& element, const char* name, int32_t index)
{
    NString text;
    return element.AttributeForKey(name, text, index) ? text.Data(NString::kEncodingUTF8) : "<none>";
}

// The name resolved, or "-1" with the name unchanged.
std::string Resolved(NRipWorkingPaths& paths, const std::string& name, uint64_t flags = 0)
{
    NString text(name, NString::kEncodingUTF8);
    // A failed call must leave the name alone. The answer "changed" matches no expected value, so
    // a touched name fails the comparison.
    if (paths.Resolve(&text, flags) != 0)
        return text.Data() == name ? "-1" : "changed";
    return text.Data();
}

} // namespace

TEST_F(WorkingPaths, LoadRefactorAndSaveKeepOnlyTheTicketsPaths)
{
    auto paths = Load(R"(<WorkingPaths a="1"><Path var="$ProfilesFolder" URL="profiles"/><Path/>
        <Path var="$Img" URL="${Variables.dir}/img"/></WorkingPaths>)");
    ASSERT_EQ(paths->Size(), 2u); // a Path without attributes or children is ignored
    // Saved, the loaded copy holds the two paths and not the empty child.
    const std::string loaded = paths->GetAsString(0, 0);
    EXPECT_EQ(loaded.find("<Path/>"), std::string::npos);
    EXPECT_NE(loaded.find("URL=\"profiles\""), std::string::npos);
    EXPECT_FALSE(paths->Empty(0));

    riptest::TVariableSet variables;
    variables.values = {{"dir", "pics"}};
    NRipBasePtrArray providers;
    providers.PushDirect(&variables);
    ASSERT_EQ(paths->Refactor(0, &providers), 0);
    ASSERT_EQ(paths->Size(), 8u);
    EXPECT_EQ(Attribute(*(*paths)[0], "URL", 1), In("profiles"));
    EXPECT_EQ(Attribute(*(*paths)[1], "URL", 1), In("pics/img"));

    NPath colour = NPath::ApplicationSupport();
    colour.Append("Adobe");
    colour.Append("Color");
    // Shapes the path as a folder but makes nothing on disk, as the later check with exists
    // confirms.
    colour.MakeDirectory();
    const struct {
        const char* var;
        const char* domain;
        std::string url;
    } automatic[] = {{"$JobsFolder", "Default", "<none>"},
                     {"$SourcesFolder", "Default", "<none>"},
                     {"$ProfilesFolder", "System", "SystemProfilesFolder"},
                     {"$ProfilesFolder", "Photoshop", colour.Data()},
                     {"$OuputFolder", "Default", "<none>"},
                     {"$WorkingDirectory", "Default", "<none>"}};
    for (size_t i = 0; i < 6; ++i) {
        NRipWorkingPath& path = *(*paths)[i + 2];
        EXPECT_EQ(Attribute(path, "var", 1), automatic[i].var) << i;
        EXPECT_EQ(Attribute(path, "domain", 1), automatic[i].domain) << i;
        // The marker in the table stands for a URL that is there but empty, whereas Attribute
        // returns the same word for an absent one.
        EXPECT_EQ(Attribute(path, "URL", 1), automatic[i].url == "<none>" ? "" : automatic[i].url) << i;
        EXPECT_EQ(Attribute(path, "auto", 0), "y") << i;
    }
    EXPECT_FALSE(fs::exists(colour.Data())); // named, never made

    // A second refactor, and one after Unrefactor, keep six automatic paths.
    EXPECT_EQ(paths->Refactor(0, &providers), 0);
    // Adding six more without dropping the old automatic paths would give 14.
    EXPECT_EQ(paths->Size(), 8u);
    paths->Unrefactor(0);
    EXPECT_EQ(paths->Refactor(0, &providers), 0);
    EXPECT_EQ(paths->Size(), 8u);

    // The caller owns what GetData returns, hence the unique_ptr. Saving leaves out the six
    // automatic paths, so two of the eight remain.
    std::unique_ptr<NDataContainer> saved(paths->GetData(1));
    ASSERT_NE(saved, nullptr);
    NDataContainerArray children;
    ASSERT_TRUE(saved->GetObjectsForKey("WorkingPaths", children));
    ASSERT_EQ(children.size(), 2u);
    std::string url;
    EXPECT_TRUE(children[1]->GetMainAttributeByName("URL", url));
    EXPECT_EQ(url, In("pics/img"));

    // A copy owns its paths.
    NRipWorkingPaths copy(*paths, nullptr);
    EXPECT_EQ(copy.Size(), 8u);
    EXPECT_EQ(copy[0]->Parent(), &copy);
    EXPECT_EQ(copy[8], nullptr);
}

TEST_F(WorkingPaths, EmptyByIndex)
{
    NRipWorkingPaths none(Folder(), nullptr);
    EXPECT_TRUE(none.Empty(0));
    EXPECT_TRUE(none.Empty(1));
    auto automaticOnly = Load("<WorkingPaths/>");
    ASSERT_EQ(automaticOnly->Refactor(0, nullptr), 0);
    EXPECT_EQ(automaticOnly->Size(), 6u);
    // Automatic paths do not count as content at index 0, but they do at index 1 after Refactor. A
    // list can thus hold six paths and still be empty at 0.
    EXPECT_TRUE(automaticOnly->Empty(0));
    EXPECT_FALSE(automaticOnly->Empty(1));
    EXPECT_TRUE(automaticOnly->Empty(2));
}

TEST_F(WorkingPaths, ResolveThroughTheTicketsPathsThenTheAutomaticOnes)
{
    auto paths = Load(R"(<WorkingPaths><Path var="$ProfilesFolder" URL="profiles"/>
        <Path var="$Img" URL="pics/img"/></WorkingPaths>)");
    ASSERT_EQ(paths->Refactor(0, nullptr), 0);
    // $JobsFolder is an automatic path with an empty URL, and it leads to the ticket folder
    // itself.
    EXPECT_EQ(Resolved(*paths, "$JobsFolder/jobfile.tif"), In("jobfile.tif"));
    EXPECT_EQ(Resolved(*paths, "$ProfilesFolder/mine.icc"), In("profiles/mine.icc"));
    EXPECT_EQ(Resolved(*paths, "$Img/a.tif"), In("pics/img/a.tif"));
    // The variable is known, but the file has to exist for the name to resolve.
    EXPECT_EQ(Resolved(*paths, "$Img/missing.tif"), "-1");
    EXPECT_EQ(Resolved(*paths, "$Nowhere/a.tif"), "-1");

    // The sub-folders only when asked, the name compared decomposed.
    EXPECT_EQ(Resolved(*paths, "$JobsFolder/x.tif"), "-1");
    EXPECT_EQ(Resolved(*paths, "$JobsFolder/x.tif", NRipWorkingPaths::kSearchSubfolders),
              In("sub/deep/x.tif"));
    // The file name holds the accented letter as one code point, the request as e plus a combining
    // accent. They match, and the answer carries the spelling found on disk.
    _dir.write("ticket/sub/caf\xC3\xA9.tif", "c");
    EXPECT_EQ(Resolved(*paths, "$JobsFolder/cafe\xCC\x81.tif", NRipWorkingPaths::kSearchSubfolders),
              In("sub/caf\xC3\xA9.tif"));

    // A link back up is walked once; the search ends.
    fs::create_directory_symlink(_ticket, In("sub/loop"));
    // An absent name forces the search through the whole tree, link included; a name that exists
    // could end it early.
    EXPECT_EQ(Resolved(*paths, "$JobsFolder/absent.tif", NRipWorkingPaths::kSearchSubfolders), "-1");

    // The cast picks the overload, as Resolve also takes a pointer to a text.
    EXPECT_EQ(paths->Resolve(static_cast<NDataContainer*>(nullptr), 0), -1);
    NRipWorkingPaths none(Folder(), nullptr);
    EXPECT_EQ(Resolved(none, "$JobsFolder/jobfile.tif"), "-1");
}

TEST_F(WorkingPaths, AnEmptyVariableTakesEveryNameAndDropsOneCharacter)
{
    // An empty variable matches the start of any name, and the one character after it is skipped
    // whatever it is. So Xdeep/x.tif loses its X and becomes deep/x.tif under sub, just as
    // /deep/x.tif does.
    auto paths = Load(R"(<WorkingPaths><Path var="" URL="sub"/></WorkingPaths>)");
    ASSERT_EQ(paths->Refactor(0, nullptr), 0);
    EXPECT_EQ(Resolved(*paths, "/deep/x.tif"), In("sub/deep/x.tif"));
    EXPECT_EQ(Resolved(*paths, "Xdeep/x.tif"), In("sub/deep/x.tif"));
}

TEST_F(WorkingPaths, GetNextPathWalksOneVariable)
{
    auto paths = Load(R"(<WorkingPaths><Path var="$ProfilesFolder" URL="profiles"/></WorkingPaths>)");
    ASSERT_EQ(paths->Refactor(0, nullptr), 0);
    NRipWorkingPath* path = nullptr;
    // The last argument is the index to search after, with -2 as the start. The ticket's path is
    // at 0, $JobsFolder and $SourcesFolder follow, and the automatic $ProfilesFolder entries are
    // at 3 and 4, so feeding each result back gives 0, 3, 4 and then -1. Passing -1 gives -1
    // again, so a finished walk does not restart. Letter case is ignored.
    EXPECT_EQ(paths->GetNextPath(NString("$profilesfolder"), &path, -2), 0);
    EXPECT_EQ(path, (*paths)[0]);
    EXPECT_EQ(paths->GetNextPath(NString("$PROFILESFOLDER"), &path, 0), 3);
    EXPECT_EQ(paths->GetNextPath(NString("$ProfilesFolder"), &path, 3), 4);
    EXPECT_EQ(paths->GetNextPath(NString("$ProfilesFolder"), &path, 4), -1);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(paths->GetNextPath(NString("$ProfilesFolder"), &path, -1), -1);
}

TEST_F(WorkingPaths, ProfilesFolderReachesInstalledProfilesThenTheHostsColourFolder)
{
    char folder[1024] = {};
    ASSERT_EQ(qelCMM_GetSystemProfilesFolder(folder, sizeof folder, qelCMM_DomainUser), 0);
    const std::string installed = std::string(folder) + "/qelWorkingPathsTest.icc";
    qelCMM_Profile rgb = qelCMM_LoadStandardProfile(2);
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(qelCMM_SaveProfileToFile(rgb, installed.c_str()), 0);
    qelCMM_CloseProfile(&rgb);

    NPath colour = NPath::ApplicationSupport();
    colour.Append("Adobe");
    colour.Append("Color");
    colour.MakeDirectory();
    // MakeDirectory left the disk untouched, so the folder has to be created before the copy.
    fs::create_directories(colour.Data());
    const std::string hosts = colour.Data() + "qelHostOnly.icc";
    fs::copy_file(installed, hosts, fs::copy_options::overwrite_existing);

    auto paths = Load("<WorkingPaths/>");
    ASSERT_EQ(paths->Refactor(0, nullptr), 0);
    // Found despite the different case, and returned in the spelling of the file on disk.
    EXPECT_EQ(Resolved(*paths, "$ProfilesFolder/QELWORKINGPATHSTEST.ICC"), installed);
    // This name was put in the colour folder alone, so the search has to pass the System entry
    // without a match and go on to the Photoshop one.
    EXPECT_EQ(Resolved(*paths, "$ProfilesFolder/qelHostOnly.icc"), hosts);
    EXPECT_EQ(Resolved(*paths, "$ProfilesFolder/qelNotInstalled.icc"), "-1");
    fs::remove(installed);
    fs::remove(hosts);
}

namespace {

// A variable set whose folder cannot be told.
class TBrokenSet : public riptest::TVariableSet {
public:
    NPath GetParentURL() override { throw QelRuntimeException("no folder"); }
};

} // namespace

TEST_F(WorkingPaths, APathThatCannotBeResolvedLogsAndAnswersNotFound)
{
    qeltest::CapturedLog log("WorkingPathsLog");
    riptest::TCapturedErrors errors;
    TBrokenSet variables;
    // The value of dir is known, so the failure comes from GetParentURL throwing and not from an
    // unknown variable.
    variables.values = {{"dir", "pics"}};
    NRipBasePtrArray providers;
    providers.PushDirect(&variables);
    auto xml = riptest::Xml(R"(<Path var="$Img" URL="${Variables.dir}/img"/>)");
    NRipWorkingPath path(xml.get(), Folder(), nullptr);
    // The exception does not leave Refactor; it becomes a result code, a report and a log line.
    EXPECT_EQ(path.Refactor(0, &providers), -39);
    EXPECT_TRUE(path.Empty(1)); // a retry resolves again
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "no folder");
    const std::string logged = log.text();
    // The refactored copy still holds the value as loaded.
    EXPECT_NE(logged.find("Souce file '${Variables.dir}/img (${Variables.dir}/img)' not found."),
              std::string::npos)
        << logged;

    // Merged paths are copies under the list.
    auto paths = Load(R"(<WorkingPaths><Path var="$A" URL="a"/></WorkingPaths>)");
    NRipWorkingPaths other(Folder(), nullptr);
    other.Merge(*paths);
    ASSERT_EQ(other.Size(), 1u);
    // A different pointer shows that Merge made a copy; setting the list's parent URL then has to
    // reach that copy as well.
    EXPECT_NE(other[0], (*paths)[0]);
    EXPECT_EQ(other[0]->Parent(), &other);
    other.SetParentURL(NPath("/elsewhere/"));
    EXPECT_EQ(other[0]->ParentURL().Data(), "/elsewhere/");
}
