// The multicoloration page setup (dialog 16040) in the host, opened by the
// card dialogs' test bundle over colorations of the document's channels:
// its items on the export setup's sheet, the export modes, Generate making
// one document per sheet while marked colorations remain (named after the
// document or numbered after a typed name), Save to disk as PSD, a failed
// save alerted with its code, the status items given back, OK storing the
// preferences and the document's 'mccf' resource and Cancel storing
// nothing, the custom sample's origin and size from the sample-size dialog;
// end to end on an ImageMagick design read back as PSD.
#include "BundleDisplays.h"
#include "DialogDriver.h"
#include "HostFixture.h"
#include "PagSetupDialogTestSupport.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "VipsIO.h"
#include "io/FileFormats.h"
#include "qelADMTesting.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>

#include <cstring>
#include <filesystem>
#include <fstream>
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
constexpr int32_t kSheet = 16040;
constexpr int32_t kExport = 42, kDocName = 55, kMulticoloration = 57, kAcross = 17, kSampleSize = 58;
constexpr int32_t kSampleSizeButton = 29;
const std::vector<int32_t> kStatus{1,  2,  42, 66, 68, 55, 3,  4,  5,  7,  8,  10, 11, 72,
                                   73, 57, 17, 18, 19, 20, 21, 22, 27, 28, 29, 33, 34, 35};

struct Reply {
    int32_t result = -1;
    std::string alerts, requests, mode, folder, docName, counter;
    int32_t storedAcross = -1;
};

class MulticolorationPagSetup : public HostFixture {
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

    // `nested` drives the dialogs the sheet's dialog opens, in turn.
    Reply run(Desc params, std::vector<DialogAction> actions, int32_t pressed,
              std::vector<DialogScript> nested = {})
    {
        DialogScript s;
        s.expectId = kSheet;
        s.actions = std::move(actions);
        s.press = pressed;
        s.timeoutMs = 60000;
        DialogDriver driver(host());
        nested.insert(nested.begin(), s);
        driver.driveQueue(nested);
        std::optional<Descriptor> reply;
        Reply out;
        EXPECT_EQ(
            play(kEvent, params.i("Dlog", kSheet).s("Pref", (_dir.path() / "prefs.xml").string()), 1, &reply),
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
        out.folder = *reply->text(code("Rngs"));
        out.docName = *reply->text(code("Curr"));
        out.counter = *reply->text(code("Msgs"));
        out.storedAcross = *reply->integer(code("Stor"));
        return out;
    }

    // Multicoloration on and three samples across: waits until the sheet
    // was rebuilt (the sample size shown changes).
    std::vector<DialogAction> threeAcross()
    {
        auto before = std::make_shared<std::string>();
        return {look([before](wxDialog& d) { *before = label(d, kSampleSize); }), press(kMulticoloration),
                enter(kAcross, "3"),
                wait([before](wxDialog& d) { return label(d, kSampleSize) != *before; })};
    }
    DialogAction exported(size_t count)
    {
        return wait(
            [this, count](wxDialog& d) { return host().documents().size() == count && enabled(d, kExport); });
    }
    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (auto& doc : host().documents())
            out.push_back(doc->title);
        return out;
    }
    static Desc sevenMarked() { return Desc().i("Ncol", 7).s("Sel ", "0 1 2 3 4 5 6"); }

    qeltest::TempDir _dir;
};

// Nothing stored: one sample of the whole design, named after the document
// and the first coloration; one marked coloration leaves the multiple box
// off and disabled; the three local modes; Cancel stores nothing.
TEST_F(MulticolorationPagSetup, OpensOnTheExportSetupAndCancelStoresNothing)
{
    rgbDocument(40, 30, 72, "design.psd");
    const auto items = look([](wxDialog& d) {
        EXPECT_EQ(label(d, kDocName), "design_Coloration 1");
        EXPECT_EQ(label(d, kAcross), "1");
        auto* multiple = dynamic_cast<wxCheckBox*>(d.FindWindow("66"));
        ASSERT_TRUE(multiple);
        EXPECT_FALSE(multiple->GetValue());
        EXPECT_FALSE(multiple->IsEnabled());
        auto* modes = dynamic_cast<wxChoice*>(d.FindWindow("68"));
        ASSERT_TRUE(modes);
        EXPECT_EQ(modes->GetCount(), 3u);
        EXPECT_EQ(modes->GetSelection(), 0);
        EXPECT_FALSE(enabled(d, kAcross)); // the grid needs multicoloration
        EXPECT_FALSE(enabled(d, 72));
        EXPECT_FALSE(enabled(d, 73));
        EXPECT_TRUE(enabled(d, kExport));
    });
    const Reply r = run(Desc(), {items, choose(68, 1)}, 2);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.mode, "-");
    EXPECT_EQ(r.storedAcross, -1);
    EXPECT_EQ(host().documents().size(), 1u);
    EXPECT_TRUE(host().documents()[0]->resources.empty());
}

// Seven marked colorations on a 3 x 1 sheet: three documents, design_M,
// design_M_1 and design_M_2, each of one layer and one "Multicoloration"
// history step at the sheet's size; the name field shows the last; the
// source is the target again and the status items are as before.
TEST_F(MulticolorationPagSetup, PagingMakesOneDocumentPerSheet)
{
    rgbDocument(40, 30, 72, "design.psd");
    std::vector<bool> before, after;
    std::vector<DialogAction> actions = threeAcross();
    actions.push_back(look([&](wxDialog& d) { before = enableStates(d, kStatus); }));
    actions.push_back(press(kExport));
    actions.push_back(exported(4));
    actions.push_back(look([&](wxDialog& d) {
        after = enableStates(d, kStatus);
        EXPECT_EQ(label(d, kDocName), "design_M_2");
    }));
    const Reply r = run(sevenMarked(), actions, 2);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(r.counter, "2");
    EXPECT_EQ(before, after);
    EXPECT_EQ(titles(), (std::vector<std::string>{"design.psd", "design_M", "design_M_1", "design_M_2"}));
    for (size_t i = 1; i < host().documents().size(); ++i) {
        const Document& sheet = *host().documents()[i];
        EXPECT_NEAR(sheet.width, 40, 1);
        EXPECT_NEAR(sheet.height, 30, 1);
        EXPECT_EQ(sheet.mode, ImageMode::RGB);
        EXPECT_EQ(sheet.layers.size(), 1u);
        ASSERT_EQ(sheet.history.size(), 1u);
        EXPECT_EQ(sheet.history[0].name, "Multicoloration");
        EXPECT_EQ(sheet.history[0].result, 0);
    }
    ASSERT_TRUE(host().target());
    EXPECT_EQ(host().target()->title, "design.psd");
}

// A typed name is numbered from the second sheet on and stays in its field.
TEST_F(MulticolorationPagSetup, ATypedNameNumbersTheSheets)
{
    rgbDocument(40, 30, 72, "design.psd");
    std::vector<DialogAction> actions = threeAcross();
    actions.push_back(type(kDocName, "proof"));
    actions.push_back(press(kExport));
    actions.push_back(exported(4));
    actions.push_back(look([](wxDialog& d) { EXPECT_EQ(label(d, kDocName), "proof"); }));
    const Reply r = run(sevenMarked(), actions, 2);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(titles(), (std::vector<std::string>{"design.psd", "proof", "proof-2", "proof-3"}));
}

// Without multicoloration each sheet is one coloration, named after it.
TEST_F(MulticolorationPagSetup, OneColorationASheetIsNamedAfterIt)
{
    rgbDocument(40, 30, 72, "design.psd");
    const Reply r = run(Desc().i("Ncol", 3).s("Sel ", "0 1 2").s("Name", "Navy;Sand;Ochre"),
                        {press(kExport), exported(4)}, 2);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(r.counter, "0");
    EXPECT_EQ(titles(),
              (std::vector<std::string>{"design.psd", "design_Navy", "design_Sand", "design_Ochre"}));
}

// The status timer fired while a sheet is written: the 28 status items are
// greyed during the export and given back after it.
TEST_F(MulticolorationPagSetup, TheStatusItemsAreGreyedDuringTheExport)
{
    rgbDocument(40, 30, 72, "design.psd");
    wxDialog* dialog = nullptr;
    std::vector<bool> during;
    host().journal().onAdd = [&](const std::string& line) {
        if (!dialog || !during.empty() || line.find("history begin") == std::string::npos)
            return;
        if (const std::vector<wxTimer*> timers = qeladm::DialogTimers(dialog); !timers.empty())
            timers.back()->Notify();
        during = enableStates(*dialog, kStatus);
    };
    run(Desc(), {look([&](wxDialog& d) { dialog = &d; }), press(kExport), exported(2)}, 2);
    host().journal().onAdd = nullptr;
    EXPECT_EQ(during, std::vector<bool>(kStatus.size(), false));
}

// A click on a sample in the preview selects it: the coloration popup shows
// its coloration and, with one marked coloration, the popup and the
// following button can be used; entry 0 empties the sample.
TEST_F(MulticolorationPagSetup, AClickOnASampleSelectsIt)
{
    rgbDocument(40, 30, 72, "design.psd");
    DialogAction click{48, DialogAction::Click, "", 0};
    std::string picked;
    const Reply r =
        run(Desc().i("Ncol", 2),
            {wait([](wxDialog& d) { return shown(d, 48); }), click,
             wait([](wxDialog& d) { return enabled(d, 72); }), look([&](wxDialog& d) {
                 picked = dynamic_cast<wxChoice*>(d.FindWindow("72"))->GetStringSelection().utf8_string();
                 EXPECT_TRUE(enabled(d, 73));
             })},
            2);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(picked, "Coloration 1");
}

// Save to disk asks for the folder, keeps it and writes a PSD per sheet
// there, closing each; OK then stores the grid and the document's 'mccf'
// resource of 1466 bytes.
TEST_F(MulticolorationPagSetup, SaveToDiskWritesPSDsAndOKStoresTheSettings)
{
    rgbDocument(40, 30, 72, "design.psd");
    const fs::path folder = _dir.path() / "sheets";
    fs::create_directories(folder);
    std::vector<DialogAction> actions = threeAcross();
    actions.push_back(choose(68, 1));
    actions.push_back(press(kExport));
    actions.push_back(
        wait([&](wxDialog& d) { return fs::exists(folder / "design_M_2.psd") && enabled(d, kExport); }));
    const Reply r = run(Desc(sevenMarked()).s("File", folder.string()), actions, 1);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(r.requests, "folder");
    EXPECT_EQ(r.folder, folder.string());
    EXPECT_EQ(r.mode, "SaveToDisk");
    EXPECT_EQ(r.storedAcross, 3);
    for (const char* name : {"design_M.psd", "design_M_1.psd", "design_M_2.psd"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    ASSERT_EQ(host().documents().size(), 1u);
    const std::vector<std::string> stored = resources(*host().documents()[0], "mccf");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].size(), 1466u);
}

// The big-endian double and int of the 'mccf' stream at an offset.
double streamDouble(const std::string& stream, size_t at)
{
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i)
        bits = bits << 8 | uint8_t(stream[at + i]);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
int32_t streamInt(const std::string& stream, size_t at)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i)
        bits = bits << 8 | uint8_t(stream[at + i]);
    return int32_t(bits);
}

// The custom sample mode opens the sample-size dialog (16041): the design's
// origin and the sample's size typed there reach the sheet and are stored
// with it by OK; a second opening by the sample-size button, cancelled,
// puts back the origin it changed.
TEST_F(MulticolorationPagSetup, TheCustomSampleKeepsTheOriginTypedInTheSampleSizeDialog)
{
    rgbDocument(40, 30, 72, "design.psd");
    DialogScript sizes;
    sizes.expectId = 16041;
    sizes.actions = {enter(3, "5"), enter(4, "2"), enter(5, "10"), enter(6, "8")};
    sizes.press = 1;
    Reply r = run(Desc(), {choose(27, 3)}, 1, {sizes});
    EXPECT_EQ(r.alerts, "");
    ASSERT_EQ(host().documents().size(), 1u);
    std::vector<std::string> stored = resources(*host().documents()[0], "mccf");
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored[0].size(), 1466u);
    EXPECT_EQ(streamInt(stored[0], 99), 3);              // sampleSizeMode: custom
    EXPECT_NEAR(streamDouble(stored[0], 51), 5, 1e-6);   // sampleOriginHPos
    EXPECT_NEAR(streamDouble(stored[0], 59), 2, 1e-6);   // sampleOriginVPos
    EXPECT_NEAR(streamDouble(stored[0], 103), 10, 1e-6); // sampleWidthSize
    EXPECT_NEAR(streamDouble(stored[0], 111), 8, 1e-6);  // sampleHeightSize

    DialogScript cancelled;
    cancelled.expectId = 16041;
    cancelled.actions = {enter(3, "9")};
    cancelled.press = 2;
    r = run(Desc(), {press(kSampleSizeButton)}, 1, {cancelled});
    EXPECT_EQ(r.alerts, "");
    stored = resources(*host().documents()[0], "mccf");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NEAR(streamDouble(stored[0], 51), 5, 1e-6);
}

// A save into a folder that is not there fails on the host: the sheet's
// document is closed, the failure is alerted with its code, and the status
// items come back.
TEST_F(MulticolorationPagSetup, AFailedSaveIsAlertedWithItsCodeAndTheDialogComesBack)
{
    rgbDocument(40, 30, 72, "design.psd");
    std::vector<bool> before, after;
    const Reply r =
        run(Desc().s("Emod", "SaveToDisk").s("File", (_dir.path() / "gone").string()),
            {look([&](wxDialog& d) { before = enableStates(d, kStatus); }), press(kExport),
             wait([this](wxDialog& d) {
                 return journalSince(0).find("history begin \"Multicoloration\"") != std::string::npos &&
                        host().documents().size() == 1 && enabled(d, kExport);
             }),
             look([&](wxDialog& d) { after = enableStates(d, kStatus); })},
            2);
    EXPECT_NE(r.alerts.find("The export could not be completed"), std::string::npos) << r.alerts;
    EXPECT_NE(r.alerts.find("-36"), std::string::npos) << r.alerts;
    EXPECT_EQ(before, after);
    EXPECT_EQ(host().documents().size(), 1u);
}

// With local RIP settings and the queue monitor there, a scheme's entry
// writes one ticket per sheet: the chosen path, then "run-2" and "run-3"
// with its extension, starting the monitor for each.
TEST_F(MulticolorationPagSetup, RIPSettingsWriteOneTicketPerSheet)
{
    rgbDocument(40, 30, 72, "design.psd");
    host().config().formatFallbackQhd = true;
    const fs::path monitor = _dir.path() / "qelRipEngine" / "qelRipMonitor.app";
    fs::create_directories(monitor / "Contents" / "MacOS");
    fs::create_symlink(QEL_LAUNCH_RECORDER, monitor / "Contents" / "MacOS" / "qelRipMonitor");
    const fs::path record = _dir.path() / "record.txt";
    qeltest::ScopedEnv recordTo("QEL_LAUNCH_RECORD", record.string());
    qeltest::ScopedEnv recordEach("QEL_LAUNCH_RECORD_EACH", "1");
    const fs::path jobs = _dir.path() / "jobs";
    fs::create_directories(jobs);
    const Reply r = run(Desc()
                            .i("Ncol", 3)
                            .s("Sel ", "0 1 2")
                            .s("Ripf", (_dir.path() / "rip").string())
                            .s("Mntr", monitor.string())
                            .s("File", (jobs / "run.xjb").string()),
                        {choose(68, 4), press(kExport)}, 1);
    EXPECT_EQ(r.requests, "save");
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(r.mode, "Local settings");
    std::set<std::string> outputs;
    for (int i = 0; i < 3000 && outputs.size() < 3; ++i) {
        outputs.clear();
        for (const auto& entry : fs::directory_iterator(_dir.path()))
            if (entry.path().filename().string().rfind("record.txt.", 0) == 0 &&
                entry.path().extension() != ".part") {
                std::ifstream in(entry.path());
                for (std::string line; std::getline(in, line);)
                    for (const char* name : {"run.xjb", "run-2.xjb", "run-3.xjb"})
                        if (line.find((jobs / name).string()) != std::string::npos)
                            outputs.insert(name);
            }
        if (outputs.size() < 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(outputs, (std::set<std::string>{"run.xjb", "run-2.xjb", "run-3.xjb"}));
}

// The dialog opens over the main display, 20 pixels in from each side.
TEST_F(MulticolorationPagSetup, OpensOverTheMainDisplay)
{
    rgbDocument(40, 30, 72, "design.psd");
    ScopedBundleDisplays displays(host(), std::vector<VRect>{{0, 0, 1000, 1240}, {0, 1240, 1000, 2480}});
    wxSize size;
    // The window takes its new size when the display server answers.
    run(Desc(), {wait([&](wxDialog& d) {
            size = d.GetSize();
            return size.GetWidth() == 1200;
        })},
        2);
    EXPECT_EQ(size.GetWidth(), 1200);
    EXPECT_EQ(size.GetHeight(), 960);
}

// End to end on a real design: ImageMagick's built-in "wizard:" image as a
// TIFF, its multicoloration sheet saved to disk as the user drives the
// dialog, and the file read back through the PSD reader.
TEST_F(MulticolorationPagSetup, ASheetOfAnImageMagickDesignIsSavedAndReadBack)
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
    const int32_t width = design->width, height = design->height;
    design->title = "wizard.tif";
    host().documents().push_back(std::move(design));

    const fs::path folder = _dir.path() / "out";
    fs::create_directories(folder);
    const fs::path file = folder / "wizard_Coloration 1.psd";
    const Reply r =
        run(Desc().s("Emod", "SaveToDisk").s("File", folder.string()),
            {press(kExport), wait([&](wxDialog& d) { return fs::exists(file) && enabled(d, kExport); })}, 1);
    EXPECT_EQ(r.alerts, "");
    const FileFormat* psd = fileFormatForExtension(".psd");
    ASSERT_TRUE(psd);
    std::unique_ptr<Document> back = psd->read(file.string());
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->width, width, 1);
    EXPECT_NEAR(back->height, height, 1);
    EXPECT_EQ(back->mode, ImageMode::RGB);
    EXPECT_EQ(back->modeChannelCount(), 3);
}

} // namespace
} // namespace qelhost::testing
