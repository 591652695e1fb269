// The colour library panel's open libraries: the limit of 20, old and
// upgradable versions, lock files and read-only copies, composed and
// decomposed paths, the standard layouts and layout widths, the stored list
// of libraries and the import of libraries described in XML.
#include "ColorLibraryPanelLibrariesUI.h"
#include "ColorLibraryPanelTestHost.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CNewDataController.h"
#include "CStPrefFileXML.h"
#include "ColorationsPrefKeys.h"
#include "Fbl.h"
#include "NXML.h"
#include "TempDir.h"
#include "UPasswordHash.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, a host that records alerts, logs, questions and proposals, and
// an empty set of open libraries. The database engine is started once for the whole suite.
class PanelLibraries : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fbl::ValentinaInit(1 << 20); }
    static void TearDownTestSuite() { fbl::ValentinaShutDown(); }
    // The folder for read-only copies has to exist before copyFolders walks it, since iterating a
    // missing directory throws.
    void SetUp() override
    {
        fs::create_directories(dir.path() / "tmp");
        ColorLibraryPanelLibraries::SetTemporaryFolder(dir / "tmp");
    }
    // The libraries go first, because closing them removes lock files and copies that still need
    // the folders and settings. The settings are static and would carry over into the next test,
    // so each is put back.
    void TearDown() override
    {
        libraries.reset();
        ColorLibraryPanelLibraries::SetWritableTest(nullptr);
        ColorLibraryPanelLibraries::SetTemporaryFolder("");
        fbl::testing::SetCreateVersion(0);
    }
    // A library file of the given format version.
    std::string makeLibrary(const std::string& name, uint32_t version = 0, bool gradient = false)
    {
        // The version applies to whatever library is created next, also by the code under test. It
        // is therefore set just for this creation and returned to 0 before the method ends.
        fbl::testing::SetCreateVersion(version);
        const std::string path = dir / name;
        auto db = UVDBDataBase_v3::Create(path.c_str());
        EXPECT_TRUE(db);
        if (gradient)
            UVDBTable_v3::AddField(UVDBDataBase_v3::GetColorTable(db), "Gradient", 121, 0, 0);
        // Closed again so that the tests open the library from disk like any other file.
        UVDBDataBase_v3::Close(db);
        fbl::testing::SetCreateVersion(0);
        return path;
    }
    // Reads the bytes unchanged. A file that is missing or cannot be opened gives an empty string.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces whatever the file held. The temporary stream closes at the end of the statement, so
    // the text can be read back right after the call.
    static void write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Lists the private folders that hold read-only copies. The order of a directory walk is
    // unspecified, so tests check the count before using an entry.
    std::vector<fs::path> copyFolders() const
    {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(dir.path() / "tmp"))
            out.push_back(entry.path());
        return out;
    }
    // Drops the UTF-8 mark so that paths compare with plain strings.
    static std::string utf8(const NPath& path) { return NString::RemoveBOMEncoding(path.Data(NString::kEncodingUTF8)); }

    qeltest::TempDir dir;
    CNewDataController memory;
    colorlibrarypaneltest::RecordingHost host;
    // Declared last and so destroyed first: it is built on the host and the memory controller
    // above, and its files lie in the folder of dir.
    std::unique_ptr<ColorLibraryPanelLibraries> libraries =
        std::make_unique<ColorLibraryPanelLibraries>(host, &memory, nullptr);
};

TEST_F(PanelLibraries, TheTwentyFirstLibraryIsRefusedWithItsAlert)
{
    for (int i = 0; i < 20; ++i) {
        // Reset in each round, so an index that was not written cannot pass for the one before it.
        int index = -1;
        ASSERT_EQ(
            libraries->CreateLibrary(NPath(qeltest::Utf8(dir / ("L" + std::to_string(i) + ".vdb"))), &index),
            0);
        EXPECT_EQ(index, i);
    }
    int index = -1;
    // The limit is checked before anything is written: the count stays 20, one alert is shown and
    // no file L20.vdb appears.
    EXPECT_EQ(libraries->CreateLibrary(NPath(qeltest::Utf8(dir / "L20.vdb")), &index), -128);
    EXPECT_EQ(libraries->Count(), 20);
    EXPECT_EQ(host.alerts, std::vector<std::string>{"S16924"});
    EXPECT_FALSE(fs::exists(dir / "L20.vdb"));
}

TEST_F(PanelLibraries, ANewLibraryReplacesAFileOnlyWhereTheUserAgreed)
{
    const std::string old = dir / "Old.vdb";
    write(old, "the user's older file");
    int index = -1;
    // Creating never overwrites. The existing file keeps its text and no library is added to the
    // list.
    EXPECT_NE(libraries->CreateLibrary(NPath(qeltest::Utf8(old)), &index), 0);
    EXPECT_EQ(libraries->Count(), 0);
    EXPECT_EQ(read(old), "the user's older file");

    // Agreed in the save dialog, but the new library cannot be made: the
    // older file comes back.
    fbl::testing::SetOpenFailure([](const std::string&) { return true; });
    // The hook makes every database open fail, so the new library cannot be made after the older
    // file was moved out of the way. The checks below expect that file back under its own name.
    EXPECT_NE(libraries->ReplaceWithNewLibrary(NPath(qeltest::Utf8(old)), &index), 0);
    // TearDown does not clear this hook, so it is cleared here. The check above is an EXPECT and
    // not an ASSERT, so this line is reached even when it fails.
    fbl::testing::SetOpenFailure(nullptr);
    EXPECT_EQ(read(old), "the user's older file");

    ASSERT_EQ(libraries->ReplaceWithNewLibrary(NPath(qeltest::Utf8(old)), &index), 0);
    EXPECT_EQ(libraries->Count(), 1);
    EXPECT_NE(read(old), "the user's older file");
    // A version above 0 shows that a real library now stands where the text file was.
    EXPECT_GT(UVDBDataBase_v3::GetVersion(old.c_str()), 0u);
    // Replacing also works where there is nothing to replace and then simply creates the library.
    ASSERT_EQ(libraries->ReplaceWithNewLibrary(NPath(qeltest::Utf8(dir / "Fresh.vdb")), &index), 0);
    EXPECT_EQ(libraries->Count(), 2);
    // No stepped-aside file stays beside them.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".replaced-"), std::string::npos) << entry.path();
}

TEST_F(PanelLibraries, AnOldVersionOrAFileThatIsNoLibraryIsRefusedWithThePath)
{
    // 599 lies just under 600, the lowest version that can be upgraded. The text file takes the
    // same path: same result, same alert with the path, and no lock file left beside the library.
    const std::string old = makeLibrary("Old.vdb", 599);
    const std::string other = dir / "notes.vdb";
    write(other, "not a library");
    for (const std::string& path : {old, other}) {
        host.alerts.clear();
        int index = -1;
        EXPECT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(path)), &index), -128);
        EXPECT_EQ(host.alerts, std::vector<std::string>{"S16930 " + path});
    }
    EXPECT_EQ(libraries->Count(), 0);
    EXPECT_FALSE(fs::exists(dir / "Old.usr"));
}

TEST_F(PanelLibraries, UpgradeCopiesAreProposedUnderTheirNewNames)
{
    // The last "_v3" in the name becomes "_v5", wherever it stands, so a_v3_b_v3 changes only at
    // its end. A name without one gets "_v5" before the extension.
    const struct {
        const char* name;
        const char* proposed;
    } cases[] = {{"Colors_v3.vdb", "Colors_v5.vdb"}, {"Colors.vdb", "Colors_v5.vdb"},
                 {"My_v3_set.vdb", "My_v5_set.vdb"}, {"a_v3_b_v3.vdb", "a_v3_b_v5.vdb"}};
    for (const auto& c : cases)
        EXPECT_EQ(ColorLibraryPanelLibraries::UpgradeName(NPath(qeltest::Utf8(dir / c.name)))
                      .GetFileName()
                      .Data(NString::kEncodingUTF8),
                  NString(c.proposed).Data(NString::kEncodingUTF8))
            << c.name;
}

TEST_F(PanelLibraries, VersionsFrom600To623OpenThroughTheUpgradeCopy)
{
    // Both ends of the range are tried, each with its own file names, so the second round meets
    // none of the files of the first.
    for (uint32_t version : {600u, 623u}) {
        const std::string name = "Colors" + std::to_string(version) + "_v3.vdb";
        const std::string path = makeLibrary(name, version);
        host.proposals.clear();
        // Cancelled: nothing is opened and no copy made.
        host.putAnswer.clear();
        int index = -1;
        EXPECT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(path)), &index), -128);
        ASSERT_EQ(host.proposals.size(), 1u);
        const std::string proposed = dir / ("Colors" + std::to_string(version) + "_v5.vdb");
        EXPECT_EQ(host.proposals[0], proposed);
        // Confirmed without extension: the copy gets "vdb" and is the library.
        host.putAnswer = dir / ("Upgraded" + std::to_string(version));
        // The record names the copy as both library and working file, so later changes go to the
        // copy. The old file stays where it was.
        ASSERT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(path)), &index), 0);
        CColorLibraryViewData* record = libraries->At(index);
        EXPECT_EQ(utf8(record->libraryPath), host.putAnswer + ".vdb");
        EXPECT_EQ(utf8(record->workPath), host.putAnswer + ".vdb");
        EXPECT_TRUE(fs::exists(path));
    }
}

TEST_F(PanelLibraries, AForcedExtensionAsksBeforeReplacingAnotherFile)
{
    const std::string path = makeLibrary("Colors_v3.vdb", 610);
    const std::string other = makeLibrary("Target.vdb");
    const std::string before = read(other);
    // The user confirmed "Target", but the added extension turns it into Target.vdb, which exists
    // and was never asked about. Hence the extra question; answering no cancels the open and
    // leaves that file byte for byte as it was.
    host.putAnswer = dir / "Target";
    host.answerYes = false;
    int index = -1;
    EXPECT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(path)), &index), -128);
    EXPECT_EQ(host.questions, std::vector<std::string>{"S16273"});
    EXPECT_EQ(read(other), before);
    // The name the user confirmed as it was is not asked about again.
    host.questions.clear();
    // This name already has its extension, so what the user confirmed is what gets written and no
    // question follows.
    host.putAnswer = dir / "Fresh.vdb";
    EXPECT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(path)), &index), 0);
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(PanelLibraries, InPlaceTheLockFileHoldsTheIdentifierAndGoesAtClose)
{
    const std::string path = makeLibrary("Cotton.vdb");
    int index = -1;
    ASSERT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(path)), &index), 0);
    CColorLibraryViewData* record = libraries->At(index);
    EXPECT_EQ(utf8(record->workPath), path);
    // The lock lies beside the library under the same base name with the extension "usr".
    EXPECT_EQ(utf8(record->lockPath), dir / "Cotton.usr");
    EXPECT_EQ(read(dir / "Cotton.usr"), sUUIDStr); // no terminating zero
    // The identifier follows from the path alone, so it can be worked out without opening the
    // library.
    EXPECT_EQ(record->libraryID, CColorLibraryViewData::LibraryIDOf(NPath(qeltest::Utf8(path))));
    EXPECT_EQ(libraries->CloseLibrary(index), 0);
    EXPECT_FALSE(fs::exists(dir / "Cotton.usr"));
    // Reopened right after: in place again.
    ASSERT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(path)), &index), 0);
    EXPECT_EQ(utf8(libraries->At(index)->workPath), path);
    EXPECT_TRUE(host.alerts.empty());
}

TEST_F(PanelLibraries, ALockOfThisRunIsKeptAndAnEmptyOneIsNotTaken)
{
    const std::string path = makeLibrary("Linen.vdb");
    // A lock that already holds this run's identifier counts as its own: the library opens in
    // place, and closing removes the file although the open did not create it.
    write(dir / "Linen.usr", sUUIDStr);
    int index = -1;
    ASSERT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(path)), &index), 0);
    EXPECT_EQ(utf8(libraries->At(index)->lockPath), dir / "Linen.usr");
    ASSERT_EQ(libraries->CloseLibrary(index), 0);
    EXPECT_FALSE(fs::exists(dir / "Linen.usr"));

    // An empty lock names no user, so the library still opens in place. It is not taken over
    // either: the record's lock path stays empty, and closing leaves the file alone.
    write(dir / "Linen.usr", "");
    ASSERT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(path)), &index), 0);
    EXPECT_EQ(utf8(libraries->At(index)->workPath), path);
    EXPECT_TRUE(libraries->At(index)->lockPath.Empty());
    ASSERT_EQ(libraries->CloseLibrary(index), 0);
    EXPECT_TRUE(fs::exists(dir / "Linen.usr"));
}

TEST_F(PanelLibraries, AnotherUsersLockGivesAReadOnlyCopyInAPrivateFolder)
{
    const std::string path = makeLibrary("Silk.vdb");
    // Another user's identifier, and a lock that cannot be read (a folder in
    // its place), both count as someone else's.
    const std::string lock = dir / "Silk.usr";
    // The two rounds share one library and one lock path, so each has to close the library and
    // remove the lock before the next begins.
    for (int unreadable = 0; unreadable < 2; ++unreadable) {
        host.alerts.clear();
        host.logs.clear();
        if (unreadable)
            fs::create_directory(lock);
        else
            write(lock, "OTHER-USER");
        int index = -1;
        ASSERT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(path)), &index), 0);
        CColorLibraryViewData* record = libraries->At(index);
        EXPECT_EQ(utf8(record->libraryPath), path);
        EXPECT_TRUE(record->lockPath.Empty());
        const std::vector<fs::path> folders = copyFolders();
        ASSERT_EQ(folders.size(), 1u);
        // A search from the back limited to position 0 finds a match only at the start, so this
        // tests for the prefix "cdb".
        EXPECT_EQ(folders[0].filename().string().rfind("cdb", 0), 0u);
        EXPECT_EQ(fs::status(folders[0]).permissions(), fs::perms::owner_all);
        EXPECT_EQ(utf8(record->workPath), (folders[0] / "Silk.vdb").string());
        struct stat st{};
        ASSERT_EQ(::stat(utf8(record->workPath).c_str(), &st), 0);
        // The mask drops the file type and keeps the permission bits. 01411 is the sticky bit,
        // read for the owner and execute for group and others; nobody has write permission.
        EXPECT_EQ(st.st_mode & 07777, 01411u);
        EXPECT_TRUE(UVDBDataBase_v3::CheckPassword(record->database, kColorLibTempLockStr));
        // This alert names the file in Mac Roman.
        EXPECT_EQ(host.alerts, std::vector<std::string>{"S16942 " + NString::RemoveBOMEncoding(
                                   NString(path, NString::kEncodingUTF8).Data(NString::kEncodingMacRoman))});
        ASSERT_EQ(host.logs.size(), 1u);
        // Only the start of the log line is fixed for both rounds, since an unreadable lock yields
        // no identifier to compare. The full line is checked where the identifier is known.
        EXPECT_EQ(host.logs[0].rfind("OpenLibrary as read only '" + path + "' used by ID: ", 0), 0u);
        if (!unreadable) {
            EXPECT_EQ(host.logs[0], "OpenLibrary as read only '" + path + "' used by ID: OTHER-USER");
        }
        // Closing removes the copy together with its private folder but must leave the lock, which
        // belongs to someone else.
        ASSERT_EQ(libraries->CloseLibrary(index), 0);
        EXPECT_TRUE(copyFolders().empty());
        EXPECT_TRUE(fs::exists(lock));
        if (!unreadable) {
            EXPECT_EQ(read(lock), "OTHER-USER");
        }
        // Removes a file as well as a folder. The next round creates a folder at this very path
        // and could not do so with the file still there.
        fs::remove_all(lock);
    }
    // The library file itself was never written.
    EXPECT_FALSE(UVDBDataBase_v3::HavePassword(UVDBDataBase_v3::Open(path.c_str())));
}

TEST_F(PanelLibraries, AFileThisRunCannotWriteOpensAsACopyWithoutAnAlert)
{
    const std::string path = makeLibrary("Wool.vdb");
    // The hook stands in for the check of the file itself, so the result does not depend on the
    // permissions of the account running the tests. A copy is used, but with no alert and no lock
    // file.
    ColorLibraryPanelLibraries::SetWritableTest([](const std::string&) { return false; });
    int index = -1;
    ASSERT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(path)), &index), 0);
    EXPECT_NE(utf8(libraries->At(index)->workPath), path);
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_FALSE(fs::exists(dir / "Wool.usr"));
    // Destroying the object has to clean up like CloseLibrary does, so the private folder is gone
    // without an explicit close.
    libraries.reset(); // the panel's end closes it too
    EXPECT_TRUE(copyFolders().empty());
}

TEST_F(PanelLibraries, ComposedAndDecomposedPathsNameTheSameLibrary)
{
    // The two names look alike but differ in bytes: an e followed by CC 81 here, the single letter
    // C3 A9 below. Both must lead to the same record, or one library could be opened twice.
    const std::string decomposed = dir / "Cafe\xCC\x81.vdb"; // e + combining acute
    const std::string composed = dir / "Caf\xC3\xA9.vdb";
    int index = -1;
    ASSERT_EQ(libraries->CreateLibrary(NPath(decomposed, NString::kEncodingUTF8), &index), 0);
    CColorLibraryViewData* found = nullptr;
    EXPECT_TRUE(libraries->IsOpenLibrary(NPath(composed, NString::kEncodingUTF8), &found));
    EXPECT_EQ(found, libraries->At(index));
    // Only the form of the accent is evened out; a plain e is still a different name.
    EXPECT_FALSE(libraries->IsOpenLibrary(NPath(qeltest::Utf8(dir / "Cafe.vdb"))));
}

TEST_F(PanelLibraries, TheStandardLayoutFollowsTheGradientField)
{
    int colour = -1, gradient = -1;
    ASSERT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(makeLibrary("Plain.vdb"))), &colour), 0);
    ASSERT_EQ(libraries->OpenLibrary(NPath(qeltest::Utf8(makeLibrary("Ramps.vdb", 0, true))), &gradient), 0);
    // The added Gradient field selects the wider standard layout, 185 against 140. Such a layout
    // has no file, so the layout path stays empty.
    EXPECT_EQ(libraries->At(colour)->layout->GetBody()->GetWidthPix(72, 1, 0), 140);
    EXPECT_EQ(libraries->At(gradient)->layout->GetBody()->GetWidthPix(72, 1, 0), 185);
    EXPECT_TRUE(libraries->At(gradient)->layoutPath.Empty());
    // With two libraries open the valid indexes are 0 and 1. The one just past the end, one
    // further out and a negative one are all refused with the same code.
    EXPECT_EQ(libraries->DefaultLayout(5), -20002);
    EXPECT_EQ(libraries->CloseLibrary(-1), -20002);
    EXPECT_EQ(libraries->CloseLibrary(2), -20002);
}

TEST_F(PanelLibraries, ALayoutTooWideForTheRoomIsRefused)
{
    int index = -1;
    ASSERT_EQ(libraries->CreateLibrary(NPath(qeltest::Utf8(dir / "Wide.vdb")), &index), 0);
    const std::string layout = dir / "wide.lay";
    write(layout, "<TITLE\tSTRING=\"Wide\"><BODY\tWIDTH=\"400\"\tHEIGHT=\"60\"\t>");
    // The layout is 400 wide and the room 300, so it is refused and the library keeps its standard
    // layout of 140.
    EXPECT_EQ(libraries->OpenLayout(NPath(qeltest::Utf8(layout)), index, 300), -500);
    EXPECT_EQ(libraries->At(index)->layout->GetBody()->GetWidthPix(72, 1, 0), 140);
    // A room of 0 sets no limit, and the same file now loads and is recorded as the library's
    // layout.
    EXPECT_EQ(libraries->OpenLayout(NPath(qeltest::Utf8(layout)), index, 0), 0);
    EXPECT_EQ(libraries->At(index)->layout->GetBody()->GetWidthPix(72, 1, 0), 400);
    EXPECT_EQ(utf8(libraries->At(index)->layoutPath), layout);
    EXPECT_EQ(libraries->OpenLayout(NPath(qeltest::Utf8(layout)), 3, 0), -20002);
}

TEST_F(PanelLibraries, TheStoredListSkipsMissingFilesAndDropsStaleEntries)
{
    CStPrefFileXML prefs{NPath(qeltest::Utf8(dir / "prefs.xprf"))};
    const std::string a = makeLibrary("A.vdb"), c = makeLibrary("C.vdb");
    const std::string layout = dir / "a.lay";
    write(layout, "<TITLE\tSTRING=\"A\"><BODY\tWIDTH=\"90\"\tHEIGHT=\"60\"\t>");
    using colorationsprefs::LibraryEntryKey;
    // Entries 0 and 2 name existing files, entry 1 names B.vdb, which is never made. Only entry 0
    // has a layout, and entries 1 and 2 are marked shared, so a mix-up of indexes would show in
    // the flags.
    CStPrefFileXML::SetString(LibraryEntryKey(kColorLibSubFilePathStr, 0).c_str(),
                              NPath(qeltest::Utf8(a)).DataBOM(NString::kEncodingUTF8));
    CStPrefFileXML::SetString(LibraryEntryKey(kColorLibSubLayoutPathStr, 0).c_str(), qeltest::Utf8Marked(layout));
    CStPrefFileXML::SetString(LibraryEntryKey(kColorLibSubFilePathStr, 1).c_str(), qeltest::Utf8Marked(dir / "B.vdb"));
    CStPrefFileXML::SetBool(LibraryEntryKey(kColorLibSubSharedFlagStr, 1).c_str(), true);
    CStPrefFileXML::SetString(LibraryEntryKey(kColorLibSubFilePathStr, 2).c_str(), qeltest::Utf8Marked(c));
    CStPrefFileXML::SetBool(LibraryEntryKey(kColorLibSubSharedFlagStr, 2).c_str(), true);
    std::vector<CColorLibraryViewData*> announced;
    // The callback gets each opened library in list order. The missing B is skipped, so C moves up
    // to index 1 while keeping the shared flag of its own entry.
    libraries->LoadLibraries([&](CColorLibraryViewData* r) { announced.push_back(r); });
    ASSERT_EQ(libraries->Count(), 2);
    EXPECT_EQ(announced, libraries->Libraries());
    EXPECT_EQ(utf8(libraries->At(0)->libraryPath), a);
    EXPECT_EQ(libraries->At(0)->layout->GetBody()->GetWidthPix(72, 1, 0), 90);
    EXPECT_FALSE(libraries->At(0)->sharedFlag);
    EXPECT_EQ(utf8(libraries->At(1)->libraryPath), c);
    EXPECT_TRUE(libraries->At(1)->sharedFlag);

    // Saving writes the two open libraries as entries 0 and 1 and removes what entry 2 held.
    // Otherwise the next load would meet C twice.
    libraries->SaveLibraries();
    std::string stored;
    EXPECT_TRUE(CStPrefFileXML::GetString(LibraryEntryKey(kColorLibSubFilePathStr, 1).c_str(), stored));
    EXPECT_EQ(NString::RemoveBOMEncoding(stored), c);
    EXPECT_FALSE(CStPrefFileXML::GetString(LibraryEntryKey(kColorLibSubFilePathStr, 2).c_str(), stored));
    // C uses the standard layout, so no layout path is stored for it.
    EXPECT_FALSE(CStPrefFileXML::GetString(LibraryEntryKey(kColorLibSubLayoutPathStr, 1).c_str(), stored));
    bool shared = false;
    EXPECT_FALSE(CStPrefFileXML::GetBool(LibraryEntryKey(kColorLibSubSharedFlagStr, 2).c_str(), &shared));
    EXPECT_TRUE(CStPrefFileXML::GetBool(LibraryEntryKey(kColorLibSubSharedFlagStr, 1).c_str(), &shared));
    EXPECT_TRUE(shared);
}

class PanelImport : public PanelLibraries {
protected:
    // Wraps the given elements in the root element and parses them. The stream is local, so the
    // whole document is read before the method returns.
    NXML document(const std::string& children)
    {
        NXML xml;
        std::istringstream in("<ColorLibraries>" + children + "</ColorLibraries>");
        EXPECT_TRUE(xml.LoadFromStream(in));
        return xml;
    }
    // The name goes into the attribute unescaped, so it must not contain quotes or other XML
    // markup.
    static std::string library(const std::string& name)
    {
        return "<ColorLibrary Name=\"" + name + "\" iccProfilePath=\"NULL\"></ColorLibrary>";
    }
    std::vector<CColorLibraryViewData*> imported;
    // Keeps the libraries in the order in which the import announces them. It captures the fixture
    // and must not outlive it.
    std::function<void(CColorLibraryViewData*)> record = [this](CColorLibraryViewData* r) { imported.push_back(r); };
};

TEST_F(PanelImport, EachElementBecomesALibraryInTheFolder)
{
    // The element of another name between the two is passed over without stopping the import, so A
    // and B both arrive.
    NXML xml = document(library("A") + "<Other Name=\"X\"/>" + library("B"));
    EXPECT_EQ(libraries->ImportLibrariesXML(&xml, dir.path().string(), false, record), 0);
    ASSERT_EQ(libraries->Count(), 2);
    EXPECT_TRUE(fs::exists(dir / "A.vdb"));
    EXPECT_TRUE(fs::exists(dir / "B.vdb"));
    EXPECT_FALSE(fs::exists(dir / "X.vdb"));
    EXPECT_EQ(imported, libraries->Libraries());
    EXPECT_FALSE(libraries->At(0)->sharedFlag);
    EXPECT_FALSE(UVDBDataBase_v3::HavePassword(libraries->At(0)->database));
}

// What the database stores is a one-way form and not the password's text, so the test can only
// check candidates against it. The same letters in lower case are refused, so case counts.
TEST_F(PanelImport, SharedLibrariesCarryTheSharedPasswordInItsOneWayForm)
{
    NXML xml = document(library("Shared"));
    ASSERT_EQ(libraries->ImportLibrariesXML(&xml, dir.path().string(), true, record), 0);
    CColorLibraryViewData* shared = libraries->At(0);
    EXPECT_TRUE(shared->sharedFlag);
    std::string stored;
    ASSERT_TRUE(UVDBDataBase_v3::GetPassword(shared->database, stored));
    EXPECT_TRUE(UPasswordHash::IsOneWayForm(NString::RemoveBOMEncoding(stored)));
    EXPECT_TRUE(UVDBDataBase_v3::CheckPassword(shared->database, "QJX"));
    EXPECT_FALSE(UVDBDataBase_v3::CheckPassword(shared->database, "qjx"));
}

TEST_F(PanelImport, BadNamesAnOpenLibraryAndNoElementStopTheImport)
{
    // No name, a name that leads out of the folder, the parent folder itself and a name with a
    // slash are all refused. The valid element after each must not be imported either.
    for (const std::string& bad : {std::string("<ColorLibrary/>"), library("../Out"), library(".."), library("a/b")}) {
        host.alerts.clear();
        NXML xml = document(bad + library("After"));
        // The target is a subfolder, so "../Out" would put its file into dir itself, where the
        // check below looks for it.
        EXPECT_EQ(libraries->ImportLibrariesXML(&xml, (dir / "in"), false, record), -1) << bad;
        EXPECT_EQ(host.alerts, std::vector<std::string>{"S16002-1"});
    }
    EXPECT_EQ(libraries->Count(), 0);
    EXPECT_FALSE(fs::exists(dir / "Out.vdb"));

    int index = -1;
    ASSERT_EQ(libraries->CreateLibrary(NPath(qeltest::Utf8(dir / "A.vdb")), &index), 0);
    host.alerts.clear();
    NXML xml = document(library("A") + library("B"));
    // A is already open, so the import stops at the first element and B, which comes after it, is
    // never created.
    EXPECT_EQ(libraries->ImportLibrariesXML(&xml, dir.path().string(), false, record), -49);
    EXPECT_EQ(host.alerts, std::vector<std::string>{"S16018"});
    EXPECT_FALSE(fs::exists(dir / "B.vdb"));

    // A document with no library element and a null document give the same result, and the library
    // opened before stays the only one.
    NXML none = document("<Other Name=\"X\"/>");
    EXPECT_EQ(libraries->ImportLibrariesXML(&none, dir.path().string(), false, record), -36);
    EXPECT_EQ(libraries->ImportLibrariesXML(nullptr, dir.path().string(), false, record), -36);
    EXPECT_EQ(libraries->Count(), 1);
}

} // namespace
