// The mask plug-in's main dialog over a run on the host stand-in, on a
// virtual display: the panes as Init leaves them (the item editor hidden
// and off screen, the one tab record, the mask options menus), the tab
// following the list's selection, Cancel's question (cancel stays, yes
// stores, no cancels), Generate (nothing on an empty separation; 'MHyb'
// with RGB export), the keys, a pick of the eyedropper making an item, the
// autorestore file written on a timer tick, and Destroy keeping the dropper
// size and the tile drawing for the next run.
#include "CPIEyedropperComponent.h"
#include "CStPrefFileXML.h"
#include "CVelarisRun.h"
#include "CairoLayerDraw.h"
#include "ColorDialogScript.h"
#include "HostFixture.h"
#include "ItemADMPane.h"
#include "MaskPreviewOptions.h"
#include "MaskSeparationViewGroup.h"
#include "NMSeparation.h"
#include "NMSeparationItem.h"
#include "NMSeparationUndo.h"
#include "NPath.h"
#include "NString.h"
#include "PreviewPane.h"
#include "QelDisplays.h"
#include "SepItemColorViewGroup.h"
#include "SeparationParamsViewGroup.h"
#include "SeparationPreviewGroups.h"
#include "Utf8Path.h"
#include "VelarisDialog.h"
#include "qelCustomCtrl.h"

#include <wx/xrc/xmlres.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace {

using colortest::change;
using colortest::Step;

// Replaces the question alert, which would wait for a user, with scripted answers and counts how
// often the question came up.
class AnsweredDialog : public VelarisDialog {
public:
    using VelarisDialog::VelarisDialog;
    std::vector<int32_t> answers; // popped front; no (2) when empty
    int asked = 0;

protected:
    // The plug-in reference in these tests is a bare number and not a loaded plug-in, so no path
    // is looked up from it.
    std::string PluginFile() override { return {}; }
    int32_t AskChanges() override
    {
        // Counted before the answer is chosen, so a question that falls back to the default 2
        // counts too. With answers {3, 2} the first call returns 3, the second 2, and asked ends
        // at 2.
        ++asked;
        if (answers.empty())
            return 2;
        const int32_t a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

// Lets Execute go through its real steps while the test supplies the dialog and the answers to the
// run's own questions.
class DialogRun : public CVelarisRun {
public:
    DialogRun()
    {
        SetPlayOption(1);
        // Starts as a plain separation, so a hybrid mode seen at the end can only have been set
        // during the run.
        SetMode(kModeSeparation);
    }
    std::function<int32_t(CVelarisRun&)> onDialog;
    std::vector<int16_t> asked;
    int answer = 0;

protected:
    // A run with no callback set behaves as if the user had cancelled.
    int32_t RunMainDialog() override { return onDialog ? onDialog(*this) : kDialogCancel; }
    void Alert(int16_t, const std::string&) override {}
    // Gives the same answer to each question and records the ids in order, so a test can check
    // which were asked.
    int Ask(int16_t id, void*) override
    {
        asked.push_back(id);
        return answer;
    }
};

// Each test hands play a script; play builds a design, executes the run and opens the real dialog
// from the run's callback. The script's steps then act on the open dialog through current.
class VelarisMainDialog : public qelhost::testing::HostFixture {
protected:
    static void SetUpTestSuite()
    {
        // Done once for the suite, before SetUp loads the resource: the handlers must be
        // registered for the XRC controls to be created. wxXmlResource takes ownership of the
        // added handler.
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        HostFixture::SetUp();
        // Puts the platform root and the preference file inside the fixture's own directory, so
        // the tests neither read nor change the user's files.
        root = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", (dir().path() / "root").string());
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir().path() / "prefs.xprf")));
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)));
        ItemADMPane::SetDialogSuite(&dialogs);
        std::vector<qelmacui::Display> list(1);
        // Top, left, bottom, right: one display 1280 wide and 1024 high, which is where the
        // expected main area width of 1280 comes from.
        list[0].frame = list[0].visible = {0, 0, 1024, 1280};
        list[0].primary = true;
        qelmacui::SetTestDisplays(list);
    }
    // Undoes SetUp in reverse; the base fixture goes last because its directory holds the
    // preference file and the platform root.
    void TearDown() override
    {
        qelmacui::SetTestDisplays(std::nullopt);
        wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
        prefs.reset();
        root.reset();
        HostFixture::TearDown();
    }
    // A design of red on the left and blue on the right, played with the
    // dialog open over it; `steps` act on the dialogs as they come.
    int32_t play(std::vector<Step> steps, std::vector<int32_t> answers = {})
    {
        qelhost::Document& doc = rgbDocument(40, 30, 72, "Design.tif");
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // Columns 0 to 19 become (220, 30, 20) and 20 to 39 (20, 30, 220), the same two
                // colours the tests pick.
                const bool left = x < 20;
                doc.channelPlane(1)->setSample(x, y, left ? 220 : 20);
                doc.channelPlane(2)->setSample(x, y, 30);
                doc.channelPlane(3)->setSample(x, y, left ? 20 : 220);
            }
        // Set again by each play, so checks on stored resources look at the document of the latest
        // one.
        design = &doc;
        // The steps and answers are captured by copy because the callback stays in the run after
        // this function has returned.
        run.onDialog = [&, steps, answers](CVelarisRun& r) {
            AnsweredDialog dialog(dialogs, items, r, plugin, &draw);
            dialog.answers = answers;
            // The dialog is a local of the callback, so current is valid only while Run is active,
            // and steps must not keep it. The count of questions is copied out before the dialog
            // is gone.
            current = &dialog;
            // Must be alive before Run starts, since Run doesn't return until a step has closed
            // the dialog.
            colortest::Script script(dialogs, steps);
            const long result = dialog.Run();
            asked = dialog.asked;
            current = nullptr;
            return int32_t(result);
        };
        return run.Execute();
    }
    // A double click of the original preview's eyedropper on a colour.
    void pick(unsigned char r, unsigned char g, unsigned char b)
    {
        unsigned char values[4] = {r, g, b, 255};
        CPIEyedropperComponent::TSample sample{};
        sample.kind = 2;
        sample.values = values;
        sample.map = run.ChannelMap();
        run.Dropper(0)->BroadcastMessage(16244, &sample);
    }

    const std::string xrc = std::string(QEL_VELARIS_RESOURCES) + "/VelarisUI.xrc";
    std::unique_ptr<qeltest::ScopedEnv> root;
    std::unique_ptr<CStPrefFileXML> prefs;
    // Declared before items, whose initializer takes its address.
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x51));
    previewtest::CairoDraw draw;
    DialogRun run;
    qelhost::Document* design = nullptr;
    AnsweredDialog* current = nullptr;
    int asked = 0;
};

// Checks the panes right after Init, then picks a colour and sends the list's selection message by
// hand to follow it to the editor and the tab.
TEST_F(VelarisMainDialog, InitWiresThePanesAndTheTabFollowsTheList)
{
    const int32_t result =
        play({Step{16000, [&](wxDialog& d) {
                       ASSERT_NE(current, nullptr);
                       EXPECT_EQ(current->MainArea().right - current->MainArea().left, 1280);
                       EXPECT_EQ(current->BannerPicture(), 16001);
                       EXPECT_NE(current->AutorestoreTimer(), nullptr);
                       EXPECT_EQ(CVelarisRun::gPluginInstance, &run);
                       // The panes over their items.
                       EXPECT_EQ(current->SeparationGroup()->List()->GetItemRef(), dialogs.GetItem(&d, 20));
                       EXPECT_EQ(current->Parameters()->Quality()->GetItemRef(), dialogs.GetItem(&d, 51));
                       EXPECT_EQ(current->Parameters()->ExportRGB()->GetItemRef(), dialogs.GetItem(&d, 114));
                       EXPECT_EQ(current->ItemEditor()->Slider()->GetItemRef(), dialogs.GetItem(&d, 143));
                       EXPECT_EQ(current->ItemEditor()->Group()->GetItemRef(), dialogs.GetItem(&d, 141));
                       // The item editor is the one tab's page, hidden until an item is chosen.
                       const TTabData& tab = current->TabRecord();
                       EXPECT_EQ(tab.count, 1);
                       EXPECT_EQ(tab.pages[0], current->ItemEditor());
                       EXPECT_EQ(tab.values[0], PictureMenuButtonPane::PackMenuStrID(16370, 16370));
                       EXPECT_FALSE(current->ItemEditor()->Visible());
                       // The mask form of the options menus: seven entries, the toggle at 6;
                       // the original starts at 0, the separation preview at 2.
                       for (int kind = 0; kind < 2; ++kind) {
                           SeparationPrewOptionsPane* options = current->Preview(kind)->Options();
                           EXPECT_EQ(options->Menu().count, 7);
                           // The same message numbers are expected for both previews, since both
                           // use the mask menu; only the current entry differs between them.
                           EXPECT_EQ(options->MessageOf(0), 16125);
                           EXPECT_EQ(options->MessageOf(1), 0) << "a separator";
                           EXPECT_EQ(options->MessageOf(4), 16130);
                           EXPECT_EQ(options->MessageOf(6), 16132);
                       }
                       EXPECT_EQ(current->Preview(0)->Options()->Current(), 0);
                       EXPECT_EQ(current->Preview(1)->Options()->Current(), 2);
                       // Entry 2, where the separation preview starts, leaves transparency out of
                       // its map, while entry 0, where the original starts, keeps it.
                       EXPECT_EQ(SeparationPrewOptionsPane::LayerMapOf(2, kMaskPreviewMenu).transparency, 0u);
                       EXPECT_NE(SeparationPrewOptionsPane::LayerMapOf(0, kMaskPreviewMenu).transparency, 0u);

                       // A pick makes an item; the list's selection binds the editor and
                       // the tab shows its block, none the empty block.
                       pick(220, 30, 20);
                       // An assertion and not an expectation, because GetAt(0) on the next line
                       // needs the item to exist.
                       ASSERT_EQ(run.Separation()->Size(), 1u);
                       NMSeparationItem* item = run.Separation()->GetAt(0);
                       // Message 16113 carries the selected item, or null for no selection; the
                       // tab count goes from 1 to 0 between the two broadcasts.
                       current->SeparationGroup()->List()->BroadcastMessage(16113, item);
                       EXPECT_EQ(current->ItemEditor()->Item(), item);
                       EXPECT_EQ(current->OptionsTab()->Tabs()->TabData().count, 1);
                       current->SeparationGroup()->List()->BroadcastMessage(16113, nullptr);
                       EXPECT_EQ(current->OptionsTab()->Tabs()->TabData().count, 0);
                       // Presses OK, which closes the dialog and lets play return.
                       change(dialogs, items, d, 1);
                   }}});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(resources(*design, "VLS ").size(), 1u) << "OK stores the separation";
}

// Runs the same step over three cases: no change, a change with two presses of Cancel, and a
// change answered with yes.
TEST_F(VelarisMainDialog, CancelAsksOnlyAfterAChange)
{
    struct TCase {
        std::vector<int32_t> answers;
        bool change;
        int32_t result;
        int asked;
        bool stored;
    };
    const TCase cases[] = {
        {{}, false, CVelarisRun::kCancel, 0, false},    // unchanged: closes at once
        {{3, 2}, true, CVelarisRun::kCancel, 2, false}, // cancel stays, no cancels
        {{1}, true, 0, 1, true},                        // yes stores as OK does
    };
    for (const TCase& c : cases) {
        // The number of answers is 0, 2 and 1 in the three cases, so it is enough to tell which
        // one failed.
        SCOPED_TRACE(c.answers.size());
        const int32_t result = play({Step{16000,
                                          [&](wxDialog& d) {
                                              ASSERT_NE(current, nullptr);
                                              // The pick adds an item, and that is the change that
                                              // makes Cancel ask.
                                              if (c.change)
                                                  pick(20, 30, 220);
                                              change(dialogs, items, d, 2);
                                              // Only the answer 3 leaves the dialog modal, so only
                                              // the second case presses again: 3 keeps it open,
                                              // then 2 closes it, which makes two questions. In
                                              // the other cases the first press has already ended
                                              // it.
                                              if (d.IsModal())
                                                  change(dialogs, items, d, 2);
                                          }}},
                                    c.answers);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(resources(*design, "VLS ").empty(), !c.stored);
    }
}

// Covers Generate on an empty separation, undo and redo by key, and then a generated document with
// RGB export on.
TEST_F(VelarisMainDialog, GenerateNeedsItemsAndChoosesHybridForRGBExport)
{
    bool stillOpen = false;
    const int32_t result =
        play({Step{16000, [&](wxDialog& d) {
                       ASSERT_NE(current, nullptr);
                       // Called before the first pick, so the separation is empty and the dialog
                       // must still be modal afterwards.
                       current->Generate();
                       stillOpen = d.IsModal();
                       // Z without the command key is not handled; Command-Z undoes in the list.
                       EXPECT_FALSE(current->ObeyCommand(int32_t('Z') << 16, nullptr));
                       pick(220, 30, 20);
                       ASSERT_EQ(run.Separation()->Size(), 1u);
                       EXPECT_TRUE(current->ObeyCommand((int32_t('Z') << 16) | 0x40, nullptr));
                       EXPECT_EQ(run.Separation()->Size(), 0u) << "undo removed the picked item";
                       EXPECT_TRUE(current->ObeyCommand((int32_t('Z') << 16) | 0x60, nullptr));
                       EXPECT_EQ(run.Separation()->Size(), 1u) << "redo brought it back";
                       // The second item beside the one redo restored; the two give the two spot
                       // channels checked at the end.
                       pick(20, 30, 220);
                       // Set after the picks and just before the command, because Generate reads
                       // it at the moment it runs.
                       run.Separation()->SetExportRGB(1);
                       // Command-M with a small letter, 0x6D0040; it closes the dialog, so no
                       // button press follows.
                       EXPECT_TRUE(current->ObeyCommand((int32_t('m') << 16) | 0x40, nullptr));
                   }}});
    EXPECT_TRUE(stillOpen) << "nothing happens on an empty separation";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run.Mode(), CVelarisRun::kModeHybrid);
    // The design is document 0 and the generated one document 1; without this check the index
    // below could go past the end.
    ASSERT_EQ(host().documents().size(), 2u);
    const qelhost::Document& made = *host().documents()[1];
    EXPECT_EQ(made.mode, qelhost::ImageMode::RGB) << "'MHyb' makes an RGB document";
    EXPECT_EQ(made.alphas.size(), 2u) << "one spot channel a picked colour";
}

TEST_F(VelarisMainDialog, ATimerTickWritesTheAutorestoreFileAndDestroyKeepsTheKeys)
{
    // Stored before play because the dialog reads the size while it builds its read-outs; the 5
    // seen on dropper 0 proves it was read.
    CStPrefFileXML::SetInt32("Dropper.Size", 5);
    bool written = false;
    std::string autorestore;
    play({Step{16000, [&](wxDialog& d) {
                   ASSERT_NE(current, nullptr);
                   EXPECT_EQ(run.Dropper(0)->GetDropperSize(), 5);
                   EXPECT_EQ(current->Preview(0)->GetPreviewPane()->GetDrawTileEnable(), 0);
                   pick(220, 30, 20);
                   // Calls the timer's procedure directly, so the test needn't wait 30 seconds.
                   // The dialog must be open, since Init is what names the run in gPluginInstance.
                   EXPECT_EQ(VelarisDialog::AutorestoreTimerProc(&d, nullptr), 1)
                       << "the timer keeps running";
                   // The run's path begins with a byte order mark, which std::filesystem would
                   // treat as part of the name, so it is removed first. The path is kept outside
                   // the step for the check after the run.
                   autorestore = NString::RemoveBOMEncoding(run.AutorestorePath());
                   written = !autorestore.empty() && std::filesystem::exists(autorestore);
                   // Both values differ from those at opening, 5 and off, so finding 3 and on
                   // afterwards shows that closing the dialog saved them.
                   run.Dropper(0)->SetDropperSize(3);
                   current->Preview(0)->GetPreviewPane()->SetDrawTileEnable(1);
                   change(dialogs, items, d, 1);
               }}});
    EXPECT_TRUE(written);
    EXPECT_FALSE(std::filesystem::exists(autorestore)) << "the run removes its autorestore file";
    int32_t size = 0;
    EXPECT_TRUE(CStPrefFileXML::GetInt32("Dropper.Size", &size));
    EXPECT_EQ(size, 3);
    bool tiles = false;
    EXPECT_TRUE(CStPrefFileXML::GetBool("Interface.DrawTileEnable", &tiles));
    EXPECT_TRUE(tiles);
}

// Writes an autorestore file before the run starts, accepts the offer to restore it and looks at
// what the dialog receives.
TEST_F(VelarisMainDialog, TheAutorestoreOfferAtOpenFillsTheListTheDialogShows)
{
    // A run that never ended left its copy of one mask colour.
    const std::filesystem::path folder(NString::RemoveBOMEncoding(
        CVelarisRun::GetVelarisrestoreFolderPath("\xEF\xBB\xBFPavona", "Autosave", true)));
    NMSeparation left;
    auto* item = new NMSeparationItem();
    item->SetAttributeForKey("Name", "Left");
    left.PushBack(item, false);
    // Has the same stem as the Design.tif that play creates, so the file belongs to that document.
    NPath file(qeltest::Utf8(folder / "Design.vls"));
    ASSERT_EQ(left.Data(file), 0);
    // Accepts the run's question; with the default 0 the test would not be answering yes.
    run.answer = 1;
    unsigned shown = 0;
    play({Step{16000, [&](wxDialog& d) {
                   ASSERT_NE(current, nullptr);
                   shown = run.Separation()->Size();
                   // Closes with Cancel. If the dialog asks about changes, the empty answer list
                   // gives 2, so one press is enough either way.
                   change(dialogs, items, d, 2);
               }}});
    // Compares the whole list, so a second question or a different one would fail as well.
    EXPECT_EQ(run.asked, std::vector<int16_t>{CVelarisRun::kQuestionAutorestore});
    EXPECT_EQ(shown, 1u) << "the restored colour is in the dialog's list";
    EXPECT_FALSE(std::filesystem::exists(folder / "Design.vls")) << "the run removes the file at its end";
}

} // namespace
