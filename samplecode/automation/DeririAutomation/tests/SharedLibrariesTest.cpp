// The shared colour libraries against a server of the test's own: the hash
// compared as a number, the download and what it replaces (folder, library
// list, hash file), the connection messages, and a download that cannot be
// kept leaving everything as it was.
#include "CColorationsRun.h"
#include "ColorationsSharedLibraries.h"

#include "CStPrefFileXML.h"
#include "ColorationsFolders.h"
#include "ColorationsGlobals.h"
#include "ColorationsPrefKeys.h"
#include "DiskFull.h"
#include "HostFixture.h"
#include "LocalHttpServer.h"
#include "PSFolders.h"
#include "qelADMMessage.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;
const std::string kMark = "\xEF\xBB\xBF";

std::string read(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A run whose texts are their numbers.
class LibrariesRun : public CColorationsRun {
protected:
    // Alerts can thus be compared by number, such as "S16929", without depending on translated
    // texts.
    std::string String(int16_t id) const override { return kMark + "S" + std::to_string(id); }
};

// Gives the run a folder, a preference file and a server of its own. The addresses, the time-out
// and the data file path are globals, so SetUp fills them and TearDown puts them back for the next
// test. Alerts are collected in a list instead of being shown.
class SharedLibraries : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // Has to be set before the folder path is asked for below, so that the answer lies inside
        // the temporary directory.
        root = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", (dir().path() / "root").string());
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir().path() / "prefs.xprf").string()));
        folder = NString::RemoveBOMEncoding(
            GetColorationsDocumentsFolderPath(kMark + "Pavona", "SharedColorLibraries", true));
        ASSERT_FALSE(folder.empty());
        sCLibsFolderFullPath = kMark + folder;
        sCLibsHashHTTP = server.base() + "/hash";
        sCLibsDataHTTP = server.base() + "/data";
        sHTTPTimeOut = 10;
        sCLibsDataFile.clear();
        // Answers with OK at once, so a message cannot hold up the test.
        previous = qeladm::SetMessageResponder([this](const wxString& text, const wxString&, long) {
            alerts.push_back(text.utf8_string());
            return wxOK;
        });
    }
    void TearDown() override
    {
        // The responder captured this fixture and must not outlive it.
        qeladm::SetMessageResponder(previous);
        sCLibsFolderFullPath.clear();
        sCLibsHashHTTP.clear();
        sCLibsDataHTTP.clear();
        sCLibsDataFile.clear();
        sHTTPTimeOut = 10;
        prefs.reset();
        root.reset();
        HostFixture::TearDown();
    }
    // Library list entries: (file path, shared), "" for an entry without a
    // file path.
    void list(const std::vector<std::pair<std::string, bool>>& entries)
    {
        // Keys are built from the position, so an entry without a file path leaves a gap at its
        // number while its layout and flag are still written.
        for (unsigned n = 0; n < entries.size(); ++n) {
            if (!entries[n].first.empty())
                CStPrefFileXML::SetString(
                    colorationsprefs::LibraryEntryKey(kColorLibSubFilePathStr, n).c_str(), entries[n].first);
            CStPrefFileXML::SetString(colorationsprefs::LibraryEntryKey(kColorLibSubLayoutPathStr, n).c_str(),
                                      entries[n].first + ".lyt");
            CStPrefFileXML::SetBool(colorationsprefs::LibraryEntryKey(kColorLibSubSharedFlagStr, n).c_str(),
                                    entries[n].second);
        }
    }
    // Reads entries until the first number without a file path, so whatever lies behind a gap is
    // not listed. The limit of 20 ends the loop in any case.
    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        for (unsigned n = 0; n < 20; ++n) {
            std::string file, layout;
            bool shared = true;
            if (!CStPrefFileXML::GetString(
                    colorationsprefs::LibraryEntryKey(kColorLibSubFilePathStr, n).c_str(), file))
                break;
            CStPrefFileXML::GetString(colorationsprefs::LibraryEntryKey(kColorLibSubLayoutPathStr, n).c_str(),
                                      layout);
            CStPrefFileXML::GetBool(colorationsprefs::LibraryEntryKey(kColorLibSubSharedFlagStr, n).c_str(),
                                    &shared);
            out.push_back(NString::RemoveBOMEncoding(file) + "|" + NString::RemoveBOMEncoding(layout) +
                          (shared ? "|shared" : "|own"));
        }
        return out;
    }
    std::vector<std::string> entries()
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.push_back(e.path().filename().string());
        // A directory iterator has no fixed order, and the tests compare whole lists.
        std::sort(out.begin(), out.end());
        return out;
    }
    void stored(const std::string& text)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a run reads it.
        std::ofstream(fs::path(folder) / kSharedLibrariesHashFile) << text;
    }

    qeltest::LocalHttpServer server;
    std::unique_ptr<qeltest::ScopedEnv> root;
    std::unique_ptr<CStPrefFileXML> prefs;
    std::string folder;
    std::vector<std::string> alerts;
    qeladm::MessageResponder previous;
    LibrariesRun run;
};

// Its hash, BEEF, differs from the 1A2B that the tests let "/hash" report, so the stored file
// shows which of the two was kept.
const std::string kLibraries = "<ColorLibraries Hash=\"BEEF\"><Library Name=\"Cottons\"/></ColorLibraries>";

TEST_F(SharedLibraries, AMatchingHashAsANumberAsksNoData)
{
    // "1A2B" and "00001a2b" differ as texts but are both 6699 as numbers, so the libraries count
    // as up to date.
    stored("<Hash>1A2B</Hash>");
    std::ofstream(fs::path(folder) / "Cottons.xml") << "kept";
    server.answer("/hash", "<Hash>00001a2b</Hash>");
    server.answer("/data", kLibraries);
    EXPECT_EQ(run.LoadSharedColorLibraries(true, nullptr), 0);
    EXPECT_EQ(server.requests("/hash"), 1);
    EXPECT_EQ(server.requests("/data"), 0);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Cottons.xml", kSharedLibrariesHashFile}));
    // Without a download the global path is not set, and the files in the folder stay as they
    // were.
    EXPECT_TRUE(sCLibsDataFile.empty());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(SharedLibraries, AServerHashOfZeroStops)
{
    // No hash is stored here, so a plain comparison would not find a match; the zero itself has to
    // end the run, and without an error.
    server.answer("/hash", "<Hash>0</Hash>");
    EXPECT_EQ(run.LoadSharedColorLibraries(true, nullptr), 0);
    EXPECT_EQ(server.requests("/data"), 0);
}

TEST_F(SharedLibraries, ADownloadReplacesTheFolderTheSharedEntriesAndTheHash)
{
    // With the check, the stored 1A2C differs from the server's 1A2B and leads to the download.
    // Without it, the libraries are fetched although the stored file cannot even be read.
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check);
        stored(check ? "<Hash>1A2C</Hash>" : "not xml");
        std::ofstream(fs::path(folder) / "Old.xml") << "old";
        fs::create_directories(fs::path(folder) / "sub");
        const fs::path outside = dir().path() / "outside.txt";
        std::ofstream(outside) << "mine";
        // One link leads to a file outside the folder and the other back to the directory above
        // it. Emptying the folder must remove the links themselves; following them would delete
        // the outside file or the whole test directory.
        fs::create_symlink(outside, fs::path(folder) / "link");
        fs::create_directory_symlink(dir().path(), fs::path(folder) / "sub" / "up");
        // Shared and own entries alternate, and the fifth has no file path, which ends the list
        // before "f.xml".
        list({{"a.xml", true},
              {"b.xml", false},
              {"c.xml", true},
              {"d.xml", false},
              {"", false},
              {"f.xml", false}});
        server.answer("/hash", "<Hash>1A2B</Hash>");
        server.answer("/data", kLibraries);
        EXPECT_EQ(run.LoadSharedColorLibraries(check, nullptr), 0);
        EXPECT_EQ(entries(), (std::vector<std::string>{kSharedLibrariesDataFile, kSharedLibrariesHashFile}));
        EXPECT_EQ(read(outside), "mine");
        // The kept hash is the one from the downloaded data, not the one that "/hash" reported.
        EXPECT_NE(read(fs::path(folder) / kSharedLibrariesHashFile).find("<Hash>BEEF</Hash>"),
                  std::string::npos);
        EXPECT_NE(read(fs::path(folder) / kSharedLibrariesDataFile).find("Cottons"), std::string::npos);
        EXPECT_EQ(sCLibsDataFile, kMark + (fs::path(folder) / kSharedLibrariesDataFile).string());
        // The own entries move up to the numbers 0 and 1 in their old order, and the shared ones
        // are gone.
        EXPECT_EQ(listed(), (std::vector<std::string>{"b.xml|b.xml.lyt|own", "d.xml|d.xml.lyt|own"}));
        std::string gone;
        // The old entry 5 lay behind the gap where listed() cannot see it, so its key is checked
        // directly.
        EXPECT_FALSE(CStPrefFileXML::GetString(
            colorationsprefs::LibraryEntryKey(kColorLibSubLayoutPathStr, 5).c_str(), gone));
        EXPECT_TRUE(alerts.empty());
        fs::remove(outside);
    }
}

TEST_F(SharedLibraries, ADownloadThatCannotBeKeptLeavesEverythingAsItWas)
{
    stored("<Hash>1A2C</Hash>");
    std::ofstream(fs::path(folder) / "Old.xml") << "old";
    list({{"a.xml", true}, {"b.xml", false}});
    server.answer("/hash", "<Hash>1A2B</Hash>");
    // The library name alone has 4096 characters, more than the 1024 given to the disk limit
    // below, so the download arrives but cannot be written.
    server.answer("/data", "<ColorLibraries Hash=\"BEEF\"><Library Name=\"" + std::string(4096, 'x') +
                               "\"/></ColorLibraries>");
    int16_t result = 0;
    {
        // The limit ends with this block, before the checks touch any files.
        qeltest::ScopedDiskFull full(1024);
        result = run.LoadSharedColorLibraries(true, nullptr);
    }
    EXPECT_EQ(result, -36);
    EXPECT_TRUE(sCLibsDataFile.empty());
    // The old files must still be there, so the folder may be emptied only once the new data has
    // been stored.
    EXPECT_EQ(entries(), (std::vector<std::string>{"Old.xml", kSharedLibrariesHashFile}));
    EXPECT_EQ(read(fs::path(folder) / kSharedLibrariesHashFile), "<Hash>1A2C</Hash>");
    EXPECT_EQ(listed(), (std::vector<std::string>{"a.xml|a.xml.lyt|shared", "b.xml|b.xml.lyt|own"}));
    // The failed attempt must not leave a partly written data file beside the folder either.
    for (const auto& e : fs::directory_iterator(fs::path(folder).parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".SharedColorLibrariesData"), std::string::npos);
    ASSERT_EQ(alerts.size(), 1u);
    // The alert has a fixed form: the text, "Err:" with the code, an empty line and the address
    // that failed.
    EXPECT_EQ(alerts[0], "S16929 Err:-36\n\n" + sCLibsDataHTTP);
}

TEST_F(SharedLibraries, ConnectionMessages)
{
    // The server's own message, and with the check nothing is downloaded.
    server.answer("/hash", "<ErrorMessage>Closed for maintenance</ErrorMessage>");
    // A message sent by the server is shown as it is, without code or address, and the result
    // stays 0.
    EXPECT_EQ(run.LoadSharedColorLibraries(true, nullptr), 0);
    EXPECT_EQ(server.requests("/data"), 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Closed for maintenance");

    // A time-out names itself, its code and the address.
    alerts.clear();
    sCLibsHashHTTP = server.base() + "/stall";
    sHTTPTimeOut = 1;
    EXPECT_EQ(run.LoadSharedColorLibraries(true, nullptr), 28);
    // Lets the waiting handler go once the run has given up.
    server.release();
    ASSERT_EQ(alerts.size(), 1u);
    // The time-out code 28 has a text of its own, 16945; other codes use 16929.
    EXPECT_EQ(alerts[0], "S16945 Err:28\n\n" + sCLibsHashHTTP);

    // Other failures, and none for success without a message.
    alerts.clear();
    // With an error code the message passed along is not shown. With code 0 a message is shown
    // only if it has content, and the mark alone does not count as content.
    run._remoteConnectionMessages(7, "ignored", "http://127.0.0.1:1/x", nullptr);
    run._remoteConnectionMessages(0, "", "http://127.0.0.1:1/x", nullptr);
    run._remoteConnectionMessages(0, kMark, "http://127.0.0.1:1/x", nullptr);
    EXPECT_EQ(alerts, (std::vector<std::string>{"S16929 Err:7\n\nhttp://127.0.0.1:1/x"}));
}

TEST_F(SharedLibraries, TheFolderIsEmptiedOnlyBelowTheDocumentsFolder)
{
    const std::string documents = dir().path().string() + "/docs";
    fs::create_directories(documents + "/Shared/inner");
    std::ofstream(documents + "/Shared/inner/a") << "a";
    std::ofstream(documents + "/keep") << "k";
    // An empty path, the documents folder itself, a folder beside it and a path that leaves it
    // through ".." are all refused with -50. The last one starts with the right prefix, so
    // comparing the beginnings of the texts would not be enough.
    EXPECT_EQ(EmptySharedLibrariesFolder("", documents), -50);
    EXPECT_EQ(EmptySharedLibrariesFolder(documents, documents), -50);
    EXPECT_EQ(EmptySharedLibrariesFolder(dir().path().string() + "/elsewhere", documents), -50);
    EXPECT_EQ(EmptySharedLibrariesFolder(documents + "/Shared/../../x", documents), -50);
    EXPECT_EQ(EmptySharedLibrariesFolder(documents + "/Shared", documents), 0);
    // The content goes with its subfolders, but the folder itself stays, and so does its neighbour
    // "keep".
    EXPECT_TRUE(fs::is_empty(documents + "/Shared"));
    EXPECT_TRUE(fs::exists(documents + "/keep"));
    // A link in the folder's place goes; what it points to stays.
    fs::remove(documents + "/Shared");
    fs::create_directories(dir().path() / "target");
    std::ofstream(dir().path() / "target" / "t") << "t";
    // The same path is now a link to a directory outside the documents folder, so emptying it by
    // following the link would delete "t".
    fs::create_directory_symlink(dir().path() / "target", documents + "/Shared");
    EXPECT_EQ(EmptySharedLibrariesFolder(documents + "/Shared", documents), 0);
    EXPECT_FALSE(fs::is_symlink(documents + "/Shared"));
    EXPECT_TRUE(fs::exists(dir().path() / "target" / "t"));
}

} // namespace
} // namespace qelhost::testing
