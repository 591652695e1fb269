// The export dialog over a run on the host stand-in, opened where the main
// dialog would be: it fills the main display less its inset with OK and
// Cancel kept at the bottom right, the growth broadcast as 18102; OK makes
// "LM-<title>" through the run's output with one history step; an open
// document of that name asks 16000 first (declined: the dialog stays); a
// failing export closes its half-made document and alerts 16013 with the
// code.
#include "LumetraTesting.h"

#include "ColorDialogScript.h"
#include "ItemADMPane.h"
#include "LumetraPreviewGroups.h"
#include "LumetraSimulationDialog.h"
#include "PreviewDoubles.h"
#include "PreviewPane.h"
#include "QelDisplays.h"
#include "UMacWindows.h"
#include "qelCustomCtrl.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

namespace lumetratest {
namespace {

using colortest::change;
using colortest::Step;
using qelhost::Document;

// Answers the two points at which the export dialog would stop for the user, and counts or records
// them, so a test runs through without an alert.
class AnsweredExport : public LumetraSimulationDialog {
public:
    using LumetraSimulationDialog::LumetraSimulationDialog;
    std::vector<int> replaceAnswers; // popped front; 1 when empty
    int asked = 0;
    std::vector<int32_t> failures;

protected:
    // Counts the question even when no answer is left. In these tests 2 declines and leaves the
    // dialog open, while 1 goes on with the export.
    int AskReplace() override
    {
        ++asked;
        if (replaceAnswers.empty())
            return 1;
        const int answer = replaceAnswers.front();
        replaceAnswers.erase(replaceAnswers.begin());
        return answer;
    }
    void AlertFailure(int32_t code) override { failures.push_back(code); }
    // Where Init placed the dialog and its OK button (the toolkit may size
    // a window of the virtual display again once it is shown).
    int Init() override
    {
        // The base class does the placing, so the rectangles are read after it and before the
        // dialog is shown.
        const int result = LumetraSimulationDialog::Init();
        Suite().GetBoundsRect(GetDialogRef(), &placed);
        Suite().GetLocalRect(GetDialogRef(), &placedLocal);
        _items.GetBoundsRect(Item(1), &placedOK);
        return result;
    }

public:
    // Read after Run by the fixture, which copies them because the dialog does not outlive the
    // callback.
    ADMRect placed{}, placedLocal{}, placedOK{};
};

// Runs the export dialog inside a simulated run of the plug-in: the host calls back where the main
// dialog would open, and the export dialog is put there instead.
class SimulationExport : public LumetraHost {
protected:
    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        // The base comes first, since the run it provides is changed a few lines below.
        LumetraHost::SetUp();
        ASSERT_TRUE(wxXmlResource::Get()->Load(QEL_LUMETRA_PANELS_XRC));
        ItemADMPane::SetDialogSuite(&dialogs);
        ItemPane::SetMemoryController(&memory);
        run->dialogAnswer = 2; // the main dialog's Cancel after the export
        // A made-up display keeps the expected sizes the same on any machine. The visible part is
        // smaller than the frame, so a test can tell which of the two was used.
        qelmacui::Display main;
        main.frame = {0, 0, 1024, 1280};
        main.visible = {30, 0, 1000, 1200};
        main.primary = true;
        qelmacui::SetTestDisplays(std::vector<qelmacui::Display>{main});
    }
    void TearDown() override
    {
        // The test displays are global and would otherwise stay in force for later tests.
        qelmacui::SetTestDisplays(std::nullopt);
        wxXmlResource::Get()->Unload(QEL_LUMETRA_PANELS_XRC);
        LumetraHost::TearDown();
    }
    // Runs the export dialog from the run's main dialog with the steps.
    void exportWith(std::vector<Step> steps, std::function<void(AnsweredExport&)> prepare = {})
    {
        // The steps and the preparation are captured by copy, the fixture by reference. The
        // callback runs within play() below, and the dialog lives only inside it, so all that the
        // tests check is copied out before it ends.
        run->onDialog = [&, steps, prepare](LumetraRun& r) {
            AnsweredExport dialog(dialogs, items, r, plugin, &memory);
            if (prepare)
                prepare(dialog);
            dialog.AddListener(&heard);
            // Has to be in place before Run, which is modal and returns once a step has closed the
            // dialog.
            colortest::Script script(dialogs, steps);
            result = dialog.Run(plugin);
            placed = dialog.placed;
            placedOK = dialog.placedOK;
            placedLocal = dialog.placedLocal;
            asked = dialog.asked;
            failures = dialog.failures;
        };
        play(1);
    }

    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x4F));
    previewtest::RecordingListener heard{&memory};
    long result = 0;
    int asked = 0;
    std::vector<int32_t> failures;
    ADMRect placed{}, placedLocal{}, placedOK{};
};

// The ordinary path from start to end: the placing of the dialog, the growth message, the document
// made and the host's target afterwards.
TEST_F(SimulationExport, FillsTheDisplayAndOKWritesTheNewDocument)
{
    Document& source = modelWithPanel();
    ADMRect display{};
    ASSERT_TRUE(UMacWindows::GetDisplayMainRect(display));
    // The lower edge is that of the visible part, 1000, and not the 1024 of the frame.
    EXPECT_EQ(display.bottom, 1000);
    // The growth arrives as two 16-bit numbers, of which the first is the height.
    heard.dataSize = 2 * sizeof(int16_t);
    exportWith({Step{16001, [&](wxDialog& d) {
                         EXPECT_EQ(colortest::text(items, d, dialogs, 3), "LM-Shirt");
                         EXPECT_FALSE(items.IsVisible(dialogs.GetItem(&d, 13)))
                             << "the progress shows only while exporting";
                         change(dialogs, items, d, 1);
                     }}});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(placed.top, display.top + 20);
    EXPECT_EQ(placed.left, display.left + 20);
    // With the lower edge at 1000 and an inset of 20, the dialog ends at 980.
    EXPECT_EQ(placed.bottom, display.bottom - 20);
    EXPECT_EQ(placed.right, display.right - 20);
    // In the unscaled layout the dialog is 640 wide and OK begins at 540, so 100 must remain
    // between the button's left edge and the right border.
    EXPECT_EQ(placedLocal.right - placedOK.left, 640 - 540) << "OK keeps its distance from the right";
    ASSERT_EQ(heard.messages(), (std::vector<int32_t>{18102}));
    const int16_t dh = heard.as<int16_t>(0);
    // The growth is the display height less both insets of 20, measured against the layout's
    // height of 480.
    EXPECT_EQ(dh, (display.bottom - display.top - 40) - 480);
    Document* made = find("LM-Shirt");
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->history.size(), 1u);
    EXPECT_EQ(made->history[0].name, "Qz Lumetra");
    EXPECT_EQ(made->channelPlane(1)->sample(5, 5), 200u);
    // The export makes a document of its own, but the source must be the target again when it is
    // done.
    EXPECT_EQ(host().requireTarget().id, source.id);
    EXPECT_TRUE(failures.empty());
}

// Items 5 to 12 preview the simulation: the group made over them, its rules
// hidden, the model (40 x 30 pixels) enlarged to fit the preview, and the
// preview grown with the dialog.
TEST_F(SimulationExport, ThePreviewShowsTheSimulationFittedWithItsRulesHidden)
{
    modelWithPanel();
    // Set up by hand instead of through exportWith, because the step needs the dialog object
    // itself to reach its preview.
    run->onDialog = [&](LumetraRun& r) {
        AnsweredExport dialog(dialogs, items, r, plugin, &memory);
        colortest::Script script(dialogs,
                                 {Step{16001, [&](wxDialog& d) {
                                           ASSERT_NE(dialog.Preview(), nullptr);
                                           EXPECT_FALSE(items.IsVisible(dialogs.GetItem(&d, 9)));
                                           EXPECT_FALSE(items.IsVisible(dialogs.GetItem(&d, 10)));
                                           ADMRect preview{};
                                           items.GetBoundsRect(dialogs.GetItem(&d, 5), &preview);
                                           EXPECT_GT(preview.right - preview.left, 584);
                                           PreviewPane* pane = dialog.Preview()->GetPreviewPane();
                                           ASSERT_NE(pane, nullptr);
                                           // The fitted zoom reaches the pane through the event
                                           // loop, later on a loaded machine.
                                           for (int i = 0; i < 400 && pane->GetRate() <= 1.0; ++i) {
                                               // Lets pending events run, then waits 5 ms; with 400
                                               // rounds this gives up after about two seconds of
                                               // waiting, and the check that follows then fails.
                                               wxTheApp->Yield(true);
                                               wxMilliSleep(5);
                                           }
                                           EXPECT_GT(pane->GetRate(), 1.0);
                                           // The zoom must exceed 1 and still leave the 30 rows
                                           // and 40 columns of the model inside the preview.
                                           EXPECT_LE(pane->GetRate() * 30, preview.bottom - preview.top);
                                           EXPECT_LE(pane->GetRate() * 40, preview.right - preview.left);
                                           change(dialogs, items, d, 2);
                                       }}});
        result = dialog.Run(plugin);
    };
    play(1);
    EXPECT_EQ(result, 2);
}

// The two documents differ in width, 10 against 40, so the one found under the name at the end can
// be told from the old one.
TEST_F(SimulationExport, AnOpenDocumentOfTheNameIsAskedAboutFirst)
{
    rgbDocument(10, 10, 72, "Jacket");
    Document& source = modelWithPanel();
    // One document is closed and one is made, so the count must be the same afterwards.
    const size_t before = host().documents().size();
    exportWith({Step{16001,
                     [&](wxDialog& d) {
                         change(dialogs, items, d, 3, "Jacket");
                         // The first answer is 2, so this OK leaves the dialog running; the second
                         // OK is answered with 1 and exports.
                         change(dialogs, items, d, 1); // declined: stays open
                         EXPECT_TRUE(d.IsModal());
                         change(dialogs, items, d, 1);
                     }}},
               [](AnsweredExport& dialog) {
                   dialog.replaceAnswers = {2, 1};
               });
    EXPECT_EQ(asked, 2);
    // The text after the check is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(result, 1);
    Document* made = find("Jacket");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 40) << "the old Jacket was closed and the simulation took its name";
    EXPECT_EQ(host().documents().size(), before);
    EXPECT_EQ(host().requireTarget().id, source.id);
}

// Taking the source's name must not lead to the replace question, since agreeing would close the
// document being exported. OK just leaves the dialog open until the name is changed.
TEST_F(SimulationExport, TheSourcesOwnNameNeverClosesTheSource)
{
    Document& source = modelWithPanel("Shirt");
    exportWith({Step{16001, [&](wxDialog& d) {
                         change(dialogs, items, d, 3, "Shirt");
                         change(dialogs, items, d, 1);
                         EXPECT_TRUE(d.IsModal()) << "the dialog waits for another name";
                         change(dialogs, items, d, 3, "Shirt 2");
                         change(dialogs, items, d, 1);
                     }}});
    // Zero shows that the name was turned down without asking.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(result, 1);
    EXPECT_NE(find("Shirt"), nullptr);
    EXPECT_NE(find("Shirt 2"), nullptr);
    EXPECT_EQ(host().requireTarget().id, source.id);
}

TEST_F(SimulationExport, AFailingExportClosesItsDocumentAndAlerts)
{
    Document& source = modelWithPanel();
    const size_t before = host().documents().size();
    // The failure is arranged on the run before it plays, so it strikes during the export and not
    // while the dialog opens.
    run->failAtPrompt = 19101;
    run->failCode = -43;
    exportWith({Step{16001, [&](wxDialog& d) { change(dialogs, items, d, 1); }}});
    // The result is still that of OK: a failed export is told through the alert and not through
    // the return value.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(failures, (std::vector<int32_t>{-43}));
    EXPECT_EQ(find("LM-Shirt"), nullptr);
    // Back to the count from before, so the half-made document was closed and the source is still
    // open.
    EXPECT_EQ(host().documents().size(), before);
    EXPECT_EQ(host().requireTarget().id, source.id);
}

TEST_F(SimulationExport, CancelWritesNothing)
{
    modelWithPanel();
    const size_t before = host().documents().size();
    // Cancel is the only step, so any change in the number of documents would come from opening or
    // closing the dialog.
    exportWith({Step{16001, [&](wxDialog& d) { change(dialogs, items, d, 2); }}});
    EXPECT_EQ(result, 2);
    EXPECT_EQ(host().documents().size(), before);
}

} // namespace
} // namespace lumetratest
