// The card page setup (dialog 16050) in the host, opened by the card
// dialogs' test bundle over colorations of the document's channels: its
// items on the default A4 card, the export modes, Generate and Save to disk
// making one document per card with two history steps, an open document of
// the export name, host failures alerted with their code, the status items
// given back, and OK storing what Cancel does not.
#include "DialogDriver.h"
#include "PagSetupDialogTestSupport.h"
#include "HostFixture.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "VipsIO.h"
#include "io/FileFormats.h"
#include "qelADMTesting.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;
using namespace pagsetup;

constexpr const char* kEvent = "QelProbeColorationsCards_UniqueString";
constexpr int32_t kCard = 16050;
constexpr int32_t kGenerate = 3;
// OK, Cancel, Generate, multiple, export mode, load card, coloration, enable channels.
constexpr int32_t kStatus[8] = {1, 2, 3, 36, 30, 13, 14, 31};

struct Reply {
    int32_t result = -1;
    std::string alerts, requests, mode, cardPath, folder;
};

std::vector<bool> status(wxDialog& d)
{
    return enableStates(d, std::vector<int32_t>(std::begin(kStatus), std::end(kStatus)));
}

class CardPagSetup : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations_cards"));
        addEngineFileFormats();
    }
    void TearDown() override
    {
        endEngine();
        HostFixture::TearDown();
    }

    Reply run(Desc params, std::vector<DialogAction> actions, int32_t pressed)
    {
        DialogScript s;
        s.expectId = kCard;
        s.actions = std::move(actions);
        s.press = pressed;
        s.timeoutMs = 60000;
        DialogDriver driver(host());
        driver.driveQueue({s});
        std::optional<Descriptor> reply;
        Reply out;
        EXPECT_EQ(
            play(kEvent, params.i("Dlog", kCard).s("Pref", (_dir.path() / "prefs.xml").string()), 1, &reply),
            0);
        EXPECT_EQ(driver.failure(), "");
        for (const DialogOutcome& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return out;
        }
        out.result = *reply->integer(code("Rslt"));
        out.alerts = *reply->text(code("Alrt"));
        out.requests = *reply->text(code("Reqs"));
        out.mode = *reply->text(code("Conf"));
        out.cardPath = *reply->text(code("LPth"));
        out.folder = *reply->text(code("Rngs"));
        return out;
    }

    // Waits until the export has run: `count` documents open and the
    // Generate button enabled again.
    DialogAction exported(size_t count)
    {
        return wait([this, count](wxDialog& d) {
            return host().documents().size() == count && enabled(d, kGenerate);
        });
    }
    // A card file of two slots side by side, 200 x 100 points.
    fs::path twoSlotCard()
    {
        const fs::path card = _dir.path() / "two.crd";
        std::ofstream(card) << "<TITLE STRING=\"Two slots\" WIDTH=\"200\" HEIGHT=\"100\">\n"
                               "<FILTER TOP=\"10\" LEFT=\"10\" WIDTH=\"80\" HEIGHT=\"80\">\n"
                               "<FILTER TOP=\"10\" LEFT=\"110\" WIDTH=\"80\" HEIGHT=\"80\">\n";
        return card;
    }

    qeltest::TempDir _dir;
};

// Nothing stored yet: the empty A4 card, the name from the document and the "no coloration" text, the three
// local modes with Print never enabled; Cancel stores nothing.
TEST_F(CardPagSetup, OpensOnTheDefaultCardAndCancelStoresNothing)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const auto items = look([](wxDialog& d) {
        EXPECT_EQ(label(d, 12), "Design_Document colours");
        auto* modes = dynamic_cast<wxChoice*>(d.FindWindow("30"));
        ASSERT_TRUE(modes);
        ASSERT_EQ(modes->GetCount(), 3u);
        EXPECT_EQ(modes->GetSelection(), 0);
        EXPECT_FALSE(enabled(d, 14));
        EXPECT_FALSE(enabled(d, 31));
        // One coloration selected: no multiple mode.
        auto* multiple = dynamic_cast<wxCheckBox*>(d.FindWindow("36"));
        ASSERT_TRUE(multiple);
        EXPECT_FALSE(multiple->GetValue());
        EXPECT_FALSE(multiple->IsEnabled());
        EXPECT_TRUE(enabled(d, kGenerate));
    });
    const Reply r = run(Desc().s("Sel ", "0"), {items, choose(30, 1)}, 2);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.mode, "-");
    EXPECT_EQ(r.cardPath, "-");
    EXPECT_EQ(host().documents().size(), 1u);
}

// Two selected colorations switch multiple mode on; OK keeps the mode by
// name and, with the default card, removes the card path.
TEST_F(CardPagSetup, OKStoresTheExportModeByName)
{
    rgbDocument(40, 30);
    const auto multiple = look([](wxDialog& d) {
        auto* box = dynamic_cast<wxCheckBox*>(d.FindWindow("36"));
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->GetValue());
        EXPECT_TRUE(box->IsEnabled());
    });
    Reply r = run(Desc().s("Sel ", "0 1").s("Card", (_dir.path() / "missing.crd").string()),
                  {multiple, choose(30, 1)}, 1);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.mode, "SaveToDisk");
    // The stored card was missing: the default card is shown and the path
    // kept, for a card on a disk that is not there now.
    EXPECT_EQ(r.cardPath, (_dir.path() / "missing.crd").string());

    const auto second =
        look([](wxDialog& d) { EXPECT_EQ(dynamic_cast<wxChoice*>(d.FindWindow("30"))->GetSelection(), 1); });
    r = run(Desc(), {second, choose(30, 0)}, 1);
    EXPECT_EQ(r.mode, "Generate");
}

// Generate makes a document of the card's size in the card's mode at the
// output depth, the colorations and the samples each in a history step
// named "Coloration", the samples on a layer of their own; the source is
// the target again and the status items are as before.
TEST_F(CardPagSetup, GenerateMakesADocumentWithTwoHistorySteps)
{
    rgbDocument(40, 30, 72, "Design.psd");
    std::vector<bool> before, after;
    const Reply r = run(Desc(),
                        {look([&](wxDialog& d) { before = status(d); }), press(kGenerate), exported(2),
                         look([&](wxDialog& d) { after = status(d); })},
                        2);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(before, after);
    ASSERT_EQ(host().documents().size(), 2u);
    Document* made = nullptr;
    for (auto& doc : host().documents())
        if (doc->title.rfind("Design_", 0) == 0)
            made = doc.get();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title, "Design_Document colours");
    EXPECT_EQ(made->width, 595);
    EXPECT_EQ(made->height, 842);
    EXPECT_EQ(made->mode, ImageMode::RGB);
    EXPECT_EQ(made->depth, 8);
    EXPECT_EQ(made->layers.size(), 2u);
    ASSERT_EQ(made->history.size(), 2u);
    for (const HistoryStep& step : made->history) {
        EXPECT_EQ(step.name, "Coloration");
        EXPECT_EQ(step.result, 0);
    }
    ASSERT_TRUE(host().target());
    EXPECT_EQ(host().target()->title, "Design.psd");
}

// The status timer fired while the export writes (as the host does when it
// processes events then): the status items are greyed during the export
// and given back after it.
TEST_F(CardPagSetup, TheStatusItemsAreGreyedDuringTheExportAndGivenBack)
{
    rgbDocument(40, 30, 72, "Design.psd");
    wxDialog* dialog = nullptr;
    std::vector<bool> before, during, after;
    host().journal().onAdd = [&](const std::string& line) {
        if (!dialog || !during.empty() || line.find("history begin") == std::string::npos)
            return;
        // The status timer is the last the export started.
        if (const std::vector<wxTimer*> timers = qeladm::DialogTimers(dialog); !timers.empty())
            timers.back()->Notify();
        during = status(*dialog);
    };
    run(Desc(),
        {look([&](wxDialog& d) {
             dialog = &d;
             before = status(d);
         }),
         press(kGenerate), exported(2), look([&](wxDialog& d) { after = status(d); })},
        2);
    host().journal().onAdd = nullptr;
    EXPECT_EQ(during, std::vector<bool>(8, false));
    EXPECT_EQ(after, before);
}

// A click on a slot in the preview picks it: the coloration popup shows
// the slot's coloration and, outside multiple mode, it and the channels
// button can be used.
TEST_F(CardPagSetup, AClickOnASlotPicksIt)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const fs::path card = _dir.path() / "one.crd";
    std::ofstream(card) << "<TITLE STRING=\"One slot\" WIDTH=\"200\" HEIGHT=\"100\">\n"
                           "<FILTER TOP=\"0\" LEFT=\"0\" WIDTH=\"200\" HEIGHT=\"100\">\n";
    std::string picked;
    const Reply r = run(Desc().s("Card", card.string()),
                        {wait([](wxDialog& d) { return shown(d, 4); }), DialogAction{4, DialogAction::Click, "", 0},
                         wait([](wxDialog& d) { return enabled(d, 14); }), look([&](wxDialog& d) {
                             picked = dynamic_cast<wxChoice*>(d.FindWindow("14"))->GetStringSelection().utf8_string();
                             EXPECT_TRUE(enabled(d, 31));
                         })},
                        2);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(picked, "Coloration 1");
}

// Save to disk asks for the folder, keeps it, writes "<name>.psd" there and
// closes the document again.
TEST_F(CardPagSetup, SaveToDiskWritesAPSDIntoTheChosenFolder)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const fs::path folder = _dir.path() / "cards";
    fs::create_directories(folder);
    const fs::path file = folder / "Design_Document colours.psd";
    const Reply r = run(
        Desc().s("Emod", "SaveToDisk").s("File", folder.string()),
        {press(kGenerate), wait([&](wxDialog& d) { return fs::exists(file) && enabled(d, kGenerate); })}, 1);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(r.requests, "folder");
    EXPECT_EQ(r.folder, folder.string());
    EXPECT_GT(fs::file_size(file), 0u);
    EXPECT_EQ(host().documents().size(), 1u);
}

// A cancelled folder dialog exports nothing.
TEST_F(CardPagSetup, ACancelledFolderDialogExportsNothing)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const Reply r = run(Desc().s("Emod", "SaveToDisk").s("File", "-"), {press(kGenerate)}, 2);
    EXPECT_EQ(r.requests, "folder");
    EXPECT_EQ(host().documents().size(), 1u);
}

// A save into a folder that is not there fails on the host: the document is
// closed without saving, the failure is alerted with its code, and the
// dialog can export again.
TEST_F(CardPagSetup, AFailedSaveIsAlertedWithItsCodeAndTheDialogComesBack)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const fs::path gone = _dir.path() / "gone";
    std::vector<bool> after;
    const Reply r =
        run(Desc().s("Emod", "SaveToDisk").s("File", gone.string()),
            {press(kGenerate), wait([this](wxDialog& d) {
                 // Both history steps ran, then the document went again.
                 const std::string journal = journalSince(0);
                 size_t steps = 0;
                 for (size_t at = journal.find("history begin \"Coloration\""); at != std::string::npos;
                      at = journal.find("history begin \"Coloration\"", at + 1))
                     ++steps;
                 return steps == 2 && host().documents().size() == 1 && enabled(d, kGenerate);
             }),
             look([&](wxDialog& d) { after = status(d); })},
            2);
    EXPECT_NE(r.alerts.find("The export could not be completed"), std::string::npos) << r.alerts;
    EXPECT_NE(r.alerts.find("-36"), std::string::npos) << r.alerts; // the host's short write
    EXPECT_EQ(host().documents().size(), 1u);
    ASSERT_EQ(after.size(), 8u);
    EXPECT_TRUE(after[2]); // Generate
}

// A document of the export name already open is replaced when the user
// agrees to question 16015: one document of that name, the card's.
TEST_F(CardPagSetup, AnOpenDocumentOfTheNameIsReplacedWhenTheUserAgrees)
{
    rgbDocument(10, 10, 72, "Design_Document colours");
    rgbDocument(40, 30, 72, "Design.psd");
    const Reply r =
        run(Desc().i("Ansr", 1), {press(kGenerate), wait([this](wxDialog& d) {
                                      for (auto& doc : host().documents())
                                          if (doc->title == "Design_Document colours" && doc->width == 595)
                                              return enabled(d, kGenerate);
                                      return false;
                                  })},
            2);
    EXPECT_EQ(r.alerts, "A document of this name is already open. Replace it?");
    int named = 0;
    for (auto& doc : host().documents())
        named += doc->title == "Design_Document colours" ? 1 : 0;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(host().documents().size(), 2u);
    // The replaced document was opened before the source, whose place moved:
    // the source is still the one given back.
    ASSERT_TRUE(host().target());
    EXPECT_EQ(host().target()->title, "Design.psd");
}

// Declining to replace an open document of the second card's name ends the
// export quietly: the first card's document stays, no third is made and
// the dialog can export again.
TEST_F(CardPagSetup, DecliningToReplaceAnOpenDocumentEndsTheExportQuietly)
{
    rgbDocument(10, 10, 72, "Card-2");
    rgbDocument(40, 30, 72, "Design.psd");
    const fs::path card = twoSlotCard();
    const Reply r = run(Desc().i("Ncol", 5).s("Sel ", "0 1 2 3 4").s("Card", card.string()).i("Ansr", 0),
                        {type(12, "Card"), press(kGenerate), wait([this](wxDialog& d) {
                             for (auto& doc : host().documents())
                                 if (doc->title == "Card" && doc->history.size() == 2)
                                     return enabled(d, kGenerate);
                             return false;
                         })},
                        2);
    EXPECT_EQ(r.alerts, "A document of this name is already open. Replace it?");
    std::vector<std::string> titles;
    for (auto& doc : host().documents())
        titles.push_back(doc->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Card-2", "Design.psd", "Card"}));
    EXPECT_EQ(host().documents()[0]->width, 10); // left as it was
}

// A typed name is kept: the document takes it.
TEST_F(CardPagSetup, ATypedNameNamesTheDocument)
{
    rgbDocument(40, 30, 72, "Design.psd");
    run(Desc(), {type(12, "Card"), press(kGenerate), exported(2)}, 2);
    bool found = false;
    for (auto& doc : host().documents())
        found = found || doc->title == "Card";
    EXPECT_TRUE(found);
}

// A stored two-slot card (200 x 100 points) and three selected colorations:
// multiple mode is on, the card shows the first two, and Generate makes one
// document per card: named after each card's first coloration while the
// name is left alone, numbered after a typed name ("Card", "Card-2").
TEST_F(CardPagSetup, MultipleModeMakesOneDocumentPerCard)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const fs::path card = twoSlotCard();
    const auto opened = look([](wxDialog& d) {
        EXPECT_EQ(label(d, 12), "Design_Coloration 1");
        EXPECT_EQ(label(d, 15), "Two slots");
        EXPECT_EQ(label(d, 16), "70.56 x 35.28 mm");
        EXPECT_FALSE(enabled(d, 14)); // no element selected
    });
    Reply r = run(Desc().i("Ncol", 3).s("Sel ", "0 1 2").s("Card", card.string()),
                  {opened, press(kGenerate), exported(3)}, 2);
    EXPECT_EQ(r.alerts, "");
    std::vector<std::string> titles;
    for (auto& doc : host().documents()) {
        titles.push_back(doc->title);
        if (doc->title != "Design.psd") {
            EXPECT_EQ(doc->width, 200);
            EXPECT_EQ(doc->height, 100);
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Design.psd", "Design_Coloration 1", "Design_Coloration 3"}));

    host().documents().erase(host().documents().begin() + 1, host().documents().end());
    r = run(Desc().i("Ncol", 3).s("Sel ", "0 1 2").s("Card", card.string()),
            {type(12, "Card"), press(kGenerate), exported(3)}, 2);
    titles.clear();
    for (auto& doc : host().documents())
        titles.push_back(doc->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Design.psd", "Card", "Card-2"}));
}

// End to end on a real design: ImageMagick's built-in "wizard:" image as a
// TIFF, opened through the host, its card saved to disk by the dialog as the
// user drives it, and the file read back through the PSD reader.
TEST_F(CardPagSetup, ACardOfAnImageMagickDesignIsSavedAndReadBack)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    const fs::path tiff = _dir.path() / "wizard.tif";
    const auto made = qeltest::RunProgram({convert, "wizard:", "-density", "72", "-units", "PixelsPerInch",
                                           "-type", "TrueColor", tiff.string()});
    ASSERT_TRUE(made.ok()) << made.err;
    const FileFormat* tiffFormat = fileFormatForExtension(".tif");
    ASSERT_TRUE(tiffFormat);
    std::unique_ptr<Document> design = tiffFormat->read(tiff.string());
    ASSERT_TRUE(design);
    design->title = "wizard.tif";
    host().documents().push_back(std::move(design));

    const fs::path folder = _dir.path() / "out";
    fs::create_directories(folder);
    const fs::path file = folder / "wizard_Document colours.psd";
    const Reply r = run(
        Desc().s("Emod", "SaveToDisk").s("File", folder.string()),
        {press(kGenerate), wait([&](wxDialog& d) { return fs::exists(file) && enabled(d, kGenerate); })}, 1);
    EXPECT_EQ(r.alerts, "");
    const FileFormat* psd = fileFormatForExtension(".psd");
    ASSERT_TRUE(psd);
    std::unique_ptr<Document> back = psd->read(file.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 595);
    EXPECT_EQ(back->height, 842);
    EXPECT_EQ(back->mode, ImageMode::RGB);
    EXPECT_EQ(back->modeChannelCount(), 3);
}

// With local RIP settings and the queue monitor there, the popup offers the
// settings after a separator; Generate in that mode asks where the ticket
// goes and writes one ticket per card, numbered with the first one's
// extension, starting the monitor for each. Without the monitor there are
// no RIP entries.
TEST_F(CardPagSetup, RIPSettingsWriteOneTicketPerCardAndStartTheMonitor)
{
    rgbDocument(40, 30, 72, "Design.psd");
    host().config().formatFallbackQhd = true; // the document copies go as the host's own container
    const fs::path card = twoSlotCard();
    const fs::path monitor = _dir.path() / "qelRipEngine" / "qelRipMonitor.app";
    fs::create_directories(monitor / "Contents" / "MacOS");
    fs::create_symlink(QEL_LAUNCH_RECORDER, monitor / "Contents" / "MacOS" / "qelRipMonitor");
    const fs::path record = _dir.path() / "record.txt";
    qeltest::ScopedEnv recordTo("QEL_LAUNCH_RECORD", record.string());
    qeltest::ScopedEnv recordEach("QEL_LAUNCH_RECORD_EACH", "1");
    const fs::path jobs = _dir.path() / "jobs";
    fs::create_directories(jobs);
    const Desc rip = Desc()
                         .i("Ncol", 3)
                         .s("Sel ", "0 1 2")
                         .s("Card", card.string())
                         .s("Ripf", (_dir.path() / "rip").string())
                         .s("Mntr", monitor.string());

    std::vector<std::string> entries;
    const auto modes = look([&](wxDialog& d) {
        auto* popup = dynamic_cast<wxChoice*>(d.FindWindow("30"));
        ASSERT_TRUE(popup);
        for (unsigned i = 0; i < popup->GetCount(); ++i)
            entries.push_back(popup->GetString(i).utf8_string());
    });
    Reply r = run(Desc(rip).s("File", (jobs / "Card.xjb").string()),
                  {modes, type(12, "Card"), choose(30, 4), press(kGenerate)}, 1);
    ASSERT_GE(entries.size(), 5u);
    EXPECT_EQ(entries[4], "qelRipMonitor - Local settings");
    EXPECT_EQ(r.requests, "save");
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(r.mode, "Local settings"); // stored by the settings' name
    // Each start of the monitor: its message names the ticket's output.
    std::set<std::string> outputs;
    for (int i = 0; i < 3000 && outputs.size() < 2; ++i) {
        outputs.clear();
        for (const auto& entry : fs::directory_iterator(_dir.path()))
            if (entry.path().filename().string().rfind("record.txt.", 0) == 0 &&
                entry.path().extension() != ".part") {
                std::ifstream in(entry.path());
                for (std::string line; std::getline(in, line);)
                    for (const char* name : {"Card.xjb", "Card-2.xjb"})
                        if (line.find((jobs / name).string()) != std::string::npos)
                            outputs.insert(name);
            }
        if (outputs.size() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(outputs, (std::set<std::string>{"Card.xjb", "Card-2.xjb"}));

    entries.clear();
    r = run(Desc().s("Ripf", (_dir.path() / "rip").string()), {modes}, 2);
    EXPECT_EQ(entries.size(), 3u);
}

// Load card asks for one card file; the loaded card fills its slots from the
// selection, shows its title and size, and the untouched name follows its
// first coloration; OK keeps the card's path for the next opening.
TEST_F(CardPagSetup, LoadCardFillsTheSlotsAndOKKeepsItsPath)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const fs::path card = twoSlotCard();
    const auto loaded = look([](wxDialog& d) {
        EXPECT_EQ(label(d, 15), "Two slots");
        EXPECT_EQ(label(d, 16), "70.56 x 35.28 mm");
        EXPECT_EQ(label(d, 12), "Design_Coloration 2");
    });
    Reply r = run(Desc().s("Sel ", "1").s("File", card.string()), {press(13), loaded}, 1);
    EXPECT_EQ(r.requests, "open");
    EXPECT_EQ(r.cardPath, card.string());

    // A card file that cannot be read leaves the card as it was.
    const auto unchanged = look([](wxDialog& d) { EXPECT_EQ(label(d, 15), "Two slots"); });
    r = run(Desc().s("File", (_dir.path() / "gone.crd").string()), {press(13), unchanged}, 2);
    EXPECT_EQ(r.alerts, "");
}

} // namespace
} // namespace qelhost::testing
