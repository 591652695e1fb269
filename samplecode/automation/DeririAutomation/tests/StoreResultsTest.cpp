// Storing the accepted colorations on the host stand-in: unconverted binary
// colorations kept in their resources, remote colorations dropped,
// local ones written to (or kept in, or deleted from) the local folder, the
// folder question, the one alert for failed saves, the automatic save.
#include "CColorationsRun.h"

#include "CColoration.h"
#include "CColorations.h"
#include "CNewDataController.h"
#include "CStPrefFileXML.h"
#include "ColorationsGlobals.h"
#include "ColorationsPrefKeys.h"
#include "HostFixture.h"
#include "ItemADMPane.h"
#include "NColorationSaveToFolder.h"
#include "NColorations.h"
#include "PSColorationsResources.h"
#include "PSXMLResources.h"
#include "Utf8Path.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;

// Packs a four-character code into one number, first character in the highest byte: K("XCM ")
// gives 0x58434D20. The parameter takes exactly four characters and the terminating zero, so a
// literal of another length does not compile.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

std::string attr(const NColoration& c, const char* key)
{
    NString value;
    return c.AttributeForKey(key, value) ? value.Data(4) : std::string("<none>");
}

NColoration* named(const std::string& name, const char* location)
{
    auto* c = new NColoration();
    c->SetAttributeForKey("Name", NString(name, 4));
    c->SetAttributeForKey("Location", location);
    return c;
}

// Runs the real Execute with the dialogs, questions, alerts and save scripted by the fields; the
// counters and the alert list record what the run asked for. The hooks are called from within
// Execute, so they must be set before it.
class StoreRun : public CColorationsRun {
public:
    // Runs before the dialog hook. Colorations held in the document's resources reach mWorking
    // without it: the first test sets no assemble and still finds "Old*" there.
    std::function<void()> assemble;
    std::function<int32_t()> dialog;
    int folderAnswer = 1;
    std::string chosenFolder;
    int32_t saveAnswer = 0;
    int saves = 0, folderQuestions = 0;
    bool hostSave = false;
    std::vector<int16_t> alerts;

protected:
    // The gathering stage is the test's own: the storing sees exactly the
    // colorations each test puts in.
    void AssembleColorations() override
    {
        // The reference is copied after the hook has run, so what the hook adds is in both
        // collections, and the later edits of the dialog hook are what sets them apart.
        if (assemble)
            assemble();
        *mReference = *mWorking;
    }
    // An answer of 0 counts as accepted, and it is also the answer without a hook, so a run with
    // no dialog stores its colorations unchanged.
    int32_t PreviewAndMainDialog() override { return dialog ? dialog() : 0; }
    void Alert(int16_t id, const std::string&) override { alerts.push_back(id); }
    int AskLocalFolderMissing() override
    {
        ++folderQuestions;
        return folderAnswer;
    }
    bool ChooseLocalFolder(std::string& folder) override
    {
        folder = chosenFolder;
        return !chosenFolder.empty();
    }
    int32_t SaveDocument() override
    {
        ++saves;
        return hostSave ? CColorationsRun::SaveDocument() : saveAnswer;
    }
};

class StoreResults : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ItemADMPane::SetScreenResolution(72);
        doc = &rgbDocument(8, 8, 72, "Design.psd");
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir().path() / "prefs.xprf")));
        // Just a path: the folder is not created here. The run makes it when it is missing, as the
        // failed-saves test shows by finding Fine.XCM in it.
        local = dir().path() / "local";
    }
    void TearDown() override
    {
        prefs.reset();
        HostFixture::TearDown();
    }
    // Reads the colorations back from the document's XML resource as "name|location", in stored
    // order. The read itself must return 0, also where a test expects an empty list.
    std::vector<std::string> xmlNames()
    {
        NXML xml;
        EXPECT_EQ(ReadXMLResource(nullptr, xml, K("XCM ")), 0);
        NColorations back;
        back.SetData(xml, NColorations::kAll, nullptr, nullptr, 0);
        std::vector<std::string> names;
        for (int i = 0; i < back.Size(-1); ++i)
            names.push_back(attr(*back.GetAt(i), "Name") + "|" + attr(*back.GetAt(i), "Location"));
        return names;
    }
    // A local coloration as the set-up loads it: a file in the folder, a
    // copy in the local collection and one in the working collection.
    void putLocal(StoreRun& run, const std::string& name)
    {
        NColoration* c = named(name, "Local");
        std::string written;
        ASSERT_EQ(
            NColorationSaveToFolder(*run.mWorking).SaveFile(local.string(), name, *c, 1, "", 0, &written), 0);
        // SaveFile reports the path it wrote in written. That path becomes the load path before
        // either push, so the copy is made from a coloration already tied to its file.
        c->SetLoadPath(NPath(qeltest::Utf8(written)));
        // The flag true stores a copy and false the object itself, so the two collections hold
        // separate objects and an edit in mWorking leaves the one in mLocal as loaded.
        run.mLocal->PushBack(c, true);
        run.mWorking->PushBack(c, false);
    }
    void localRun(StoreRun& run)
    {
        run.assemble = [&run, this] {
            run.mFolderFlags |= CColorationsRun::kFolderLocal;
            sLocalFolderFullPath = local.string();
        };
    }
    CNewDataController memory;
    Document* doc = nullptr;
    std::unique_ptr<CStPrefFileXML> prefs;
    fs::path local;
};

TEST_F(StoreResults, UnconvertedBinaryColorationsKeepTheirResourcesAndRemoteOnesAreDropped)
{
    CColorations out(&memory, nullptr);
    for (const char* name : {"Old", "New", "Last"}) {
        // The name goes in with its length as the first byte: "Old" becomes 3, O, l, d.
        std::string p(1, char(std::strlen(name)));
        p += name;
        out.NewItem(0, "")->SetName(reinterpret_cast<const unsigned char*>(p.data()));
    }
    ASSERT_EQ(WriteColorationsResource(nullptr, &memory, &out), 0);
    StoreRun run;
    run.dialog = [&] {
        // The user converted "New" only, as the coloration dialogs do.
        for (int i = 0; i < run.mWorking->Size(-1); ++i) {
            NColoration* c = run.mWorking->GetAt(i);
            // An unconverted binary coloration appears in mWorking with a star after its name and
            // the location Binary. Dropping the star and changing the location are part of the
            // conversion, after which it is stored in the XML and leaves the binary resource.
            if (attr(*c, "Name") == "New*") {
                c->SetAttributeForKey("Name", "New");
                c->SetAttributeForKey("LockEdit", "N");
                c->SetAttributeForKey("Location", "Embeded");
                c->SetAttributeForKey("v80tov81", "Y");
            }
        }
        run.mWorking->PushBack(named("Far", "Remote"), false);
        return 0;
    };
    ASSERT_EQ(run.Execute(), 0);
    const auto binaryNames = [&] {
        CColorations left(&memory, nullptr);
        EXPECT_EQ(ReadColorationsResource(nullptr, &memory, &left), 0);
        std::vector<std::string> names;
        unsigned char name[256] = {};
        for (int i = 0; i < left.CountItems(); ++i) {
            left.ItemAt(i)->GetName(name);
            names.emplace_back(reinterpret_cast<char*>(name + 1), name[0]);
        }
        return names;
    };
    EXPECT_EQ(binaryNames(), (std::vector<std::string>{"Old", "Last"}));
    EXPECT_EQ(xmlNames(), (std::vector<std::string>{"New|Embeded"}));

    // The next run reads the converted one from the XML and the others from
    // their binary resources again; accepting without change keeps it so.
    StoreRun next;
    std::vector<std::string> seen;
    next.dialog = [&] {
        for (int i = 0; i < next.mWorking->Size(-1); ++i)
            seen.push_back(attr(*next.mWorking->GetAt(i), "Name") + "|" +
                           attr(*next.mWorking->GetAt(i), "Location"));
        return 0;
    };
    ASSERT_EQ(next.Execute(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"New|Embeded", "Old*|Binary", "Last*|Binary"}));
    EXPECT_EQ(binaryNames(), (std::vector<std::string>{"Old", "Last"}));
    EXPECT_EQ(xmlNames(), (std::vector<std::string>{"New|Embeded"}));
}

TEST_F(StoreResults, LocalFilesAreKeptRewrittenOrDeletedAndOnlyInsideTheFolder)
{
    fs::create_directories(local);
    const fs::path outside = dir().path() / "elsewhere.XCM";
    std::ofstream(outside) << "not ours";
    StoreRun run;
    localRun(run);
    // The function is copied out before run.assemble is replaced; calling run.assemble inside its
    // own replacement would recurse without end.
    auto setUp = run.assemble;
    run.assemble = [&] {
        setUp();
        putLocal(run, "Kept");
        putLocal(run, "Changed");
        putLocal(run, "Removed");
        // A local coloration whose path points out of the folder.
        NColoration* stray = named("Stray", "Local");
        stray->SetLoadPath(NPath(qeltest::Utf8(outside)));
        // Put in mLocal but not in mWorking, the stray looks just like a coloration the user
        // removed, which is the case where a local file is deleted. Its place outside the folder
        // has to prevent that.
        run.mLocal->PushBack(stray, false);
        // Five hours back, so that a rewrite of this file would show as a clearly later time even
        // on a file system with coarse time stamps.
        fs::last_write_time(local / "Kept.XCM", fs::file_time_type::clock::now() - std::chrono::hours(5));
        fs::last_write_time(local / "Changed.XCM", fs::file_time_type::clock::now() - std::chrono::hours(5));
    };
    const auto keptTime = [&] { return fs::last_write_time(local / "Kept.XCM"); };
    fs::file_time_type before{};
    run.dialog = [&] {
        // Read here, after the gathering hook has set the old time and before the storing; ahead
        // of Execute the file does not exist yet.
        before = keptTime();
        // Counts down because Erase moves the later items one place forward; counting up would
        // skip the item after an erased one.
        for (int i = run.mWorking->Size(-1) - 1; i >= 0; --i) {
            NColoration* c = run.mWorking->GetAt(i);
            if (attr(*c, "Name") == "Changed")
                c->SetAttributeForKey("Comments", "new");
            if (attr(*c, "Name") == "Removed")
                run.mWorking->Erase(unsigned(i));
        }
        return 0;
    };
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_EQ(keptTime(), before);
    EXPECT_GT(fs::last_write_time(local / "Changed.XCM"), before);
    NColorations changed;
    ASSERT_EQ(
        changed.SetData(NPath(qeltest::Utf8(local / "Changed.XCM")), NColorations::kAll, nullptr, nullptr, 0),
        0);
    EXPECT_EQ(attr(*changed.GetAt(0), "Comments"), "new");
    EXPECT_FALSE(fs::exists(local / "Removed.XCM"));
    EXPECT_TRUE(fs::exists(outside));
    // Local colorations live in the folder, not in the document.
    EXPECT_TRUE(xmlNames().empty());
    EXPECT_TRUE(run.alerts.empty());
}

TEST_F(StoreResults, AFolderThatCannotBeMadeAsksAndEachAnswerIsFollowed)
{
    // The local folder would lie below a file.
    std::ofstream(dir().path() / "file") << "x";
    local = dir().path() / "file" / "local";
    const fs::path other = dir().path() / "chosen";
    fs::create_directories(other);
    struct Case {
        int answer;
        bool choose;
        std::vector<std::string> embedded;
        bool written;
    };
    // Answer 1 embeds the coloration. Answer 2 writes it to the chosen folder and leaves the XML
    // empty, or embeds it if the chooser is cancelled. Answer 3 embeds it too, even though a
    // folder is set up for the chooser.
    for (const Case& c : {Case{1, false, {"New|Embeded"}, false}, Case{2, true, {}, true},
                          Case{2, false, {"New|Embeded"}, false}, Case{3, true, {"New|Embeded"}, false}}) {
        // The cases share this folder: the file written by the second would otherwise still be
        // there for the third and fourth, which expect none.
        fs::remove(other / "New.XCM");
        StoreRun run;
        localRun(run);
        run.folderAnswer = c.answer;
        run.chosenFolder = c.choose ? other.string() : std::string();
        run.dialog = [&] {
            // The document is shared as well. The first case leaves "New" embedded in it and the
            // next run reads that back, so mWorking is emptied to leave a single coloration for
            // storing.
            while (run.mWorking->Size(-1) > 0)
                run.mWorking->Erase(0u);
            run.mWorking->PushBack(named("New", "Local"), false);
            return 0;
        };
        ASSERT_EQ(run.Execute(), 0);
        EXPECT_EQ(run.folderQuestions, 1);
        EXPECT_EQ(xmlNames(), c.embedded) << c.answer;
        EXPECT_EQ(fs::exists(other / "New.XCM"), c.written) << c.answer;
    }
}

TEST_F(StoreResults, FailedSavesStayEmbeddedWithOneAlert)
{
    StoreRun run;
    localRun(run);
    run.dialog = [&] {
        // Names that make no file name are refused by the saver.
        run.mWorking->PushBack(named("...", "Local"), false);
        run.mWorking->PushBack(named(".", "Local"), false);
        run.mWorking->PushBack(named("Fine", "Local"), false);
        run.mWorking->PushBack(named("../Escape", "Local"), false);
        return 0;
    };
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_EQ(run.alerts, std::vector<int16_t>{16935});
    // The two refused colorations change from Local to Embeded and are kept in the document, so a
    // failed save does not lose them.
    EXPECT_EQ(xmlNames(), (std::vector<std::string>{"...|Embeded", ".|Embeded"}));
    EXPECT_TRUE(fs::exists(local / "Fine.XCM"));
    // A name with a path in it stays one file inside the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(local), fs::directory_iterator()), 2);
    // This is where "../Escape" would land if it were joined to the local folder as a path.
    EXPECT_FALSE(fs::exists(dir().path() / "Escape.XCM"));
}

TEST_F(StoreResults, TheAutomaticSaveOnlyWhenSomethingChangedOrUpdating)
{
    CStPrefFileXML::SetBool(kColorationsAutoSavePrefStr, true);
    struct Case {
        bool change, update;
        int saves;
    };
    for (const Case& c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 1}}) {
        StoreRun run;
        run.assemble = [&] { run.mAutoUpdate = c.update; };
        run.dialog = [&] {
            if (c.change)
                run.mWorking->PushBack(named("Added", "Embeded"), false);
            return 0;
        };
        ASSERT_EQ(run.Execute(), 0);
        EXPECT_EQ(run.saves, c.saves) << c.change << c.update;
        EXPECT_TRUE(run.alerts.empty());
    }
    // Binary colorations left as they were are no change either, though
    // storing takes them out of the working collection.
    CColorations out(&memory, nullptr);
    // The hex escape ends at "O", which is no hex digit, so the first byte is the length 3. A name
    // starting with A to F would be drawn into the escape.
    out.NewItem(0, "")->SetName(reinterpret_cast<const unsigned char*>("\x03Old"));
    ASSERT_EQ(WriteColorationsResource(nullptr, &memory, &out), 0);
    StoreRun binary;
    ASSERT_EQ(binary.Execute(), 0);
    EXPECT_EQ(binary.saves, 0);
    // A failed save is told and leaves the run's result alone.
    StoreRun failing;
    failing.saveAnswer = -36;
    failing.dialog = [&] {
        failing.mWorking->PushBack(named("Added", "Embeded"), false);
        return 0;
    };
    EXPECT_EQ(failing.Execute(), 0);
    EXPECT_EQ(failing.alerts, std::vector<int16_t>{16949});

    // The host's own save of the document is played once.
    StoreRun saving;
    saving.hostSave = true;
    saving.dialog = [&] {
        saving.mWorking->PushBack(named("Added", "Embeded"), false);
        return 0;
    };
    const size_t mark = host().journal().mark();
    ASSERT_EQ(saving.Execute(), 0);
    const std::string since = host().journal().since(mark);
    int played = 0;
    bool saved = false;
    // Each search starts one past the last hit, so every save event is counted once and saved
    // keeps the result of the last.
    for (size_t at = since.find(" 'save' "); at != std::string::npos; at = since.find(" 'save' ", at + 1)) {
        ++played;
        // Takes the first arrow after the event and compares five characters including the line
        // end, so a result of 0 matches but a longer one beginning with 0 does not.
        saved = since.compare(since.find("->", at), 5, "-> 0\n") == 0;
    }
    EXPECT_EQ(played, 1) << since;
    // The stand-in's untitled document cannot be saved: the refusal is told.
    EXPECT_EQ(saving.alerts, saved ? std::vector<int16_t>{} : std::vector<int16_t>{16949});
}

} // namespace
} // namespace qelhost::testing
