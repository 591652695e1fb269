// The separation plug-in's main dialog over a run on the host stand-in, on
// a virtual display: the placement over one and over two displays, the
// groups as Init leaves them (editors hidden and off screen, the tab
// records), the banner, Cancel's question (cancel stays, no ends with 2),
// Generate (nothing on an empty set; 36 after the generate dialog's OK with
// the run's mode set), the keys, and Destroy keeping the dropper size, the
// tile drawing and the two preview modes for the next run.
#include "CPIEyedropperComponent.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CStPrefFileXML.h"
#include "CVaricompRun.h"
#include "CairoLayerDraw.h"
#include "ColorDialogScript.h"
#include "HostFixture.h"
#include "ItemADMPane.h"
#include "NPath.h"
#include "PreviewPane.h"
#include "QelDisplays.h"
#include "GlobalsADMItem.h"
#include "SepFilterColorIndexedPanes.h"
#include "SepFilterColorProfilePane.h"
#include "SepFilterValues.h"
#include "SepFilterViewGroups.h"
#include "SepGradientBasePanes.h"
#include "SepSpectrumPane.h"
#include "SeparationPreviewGroups.h"
#include "VaricompAutoDialog.h"
#include "qelCustomCtrl.h"

#include <wx/xrc/xmlres.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

using colortest::change;
using colortest::Step;

// Plays the user's part at two of the dialog's hooks: PluginFile returns a preset string, and
// AskChanges takes its answer from a queue instead of putting the question on screen.
class AnsweredDialog : public VaricompAutoDialog {
public:
    using VaricompAutoDialog::VaricompAutoDialog;
    std::vector<int32_t> answers; // popped front; no (2) when empty
    int asked = 0;
    std::string file;

protected:
    std::string PluginFile() override { return file; }
    // Counts before it looks at the queue, so an answer given by default counts too. With answers
    // {3}, two Cancels return 3 and then 2, and `asked` ends at 2.
    int32_t AskChanges() override
    {
        ++asked;
        if (answers.empty())
            return 2;
        const int32_t a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

// A run whose main dialog is a callback set by the fixture. Alerts are swallowed and Ask answers
// 2, so neither can hold up a test; with no callback the run goes on as if the dialog had been
// cancelled.
class DialogRun : public CVaricompRun {
public:
    DialogRun()
    {
        SetPlayOption(1);
        SetMode(kModeSeparation);
    }
    std::function<int32_t(CVaricompRun&)> onDialog;

protected:
    int32_t RunMainDialog() override { return onDialog ? onDialog(*this) : kDialogCancel; }
    void Alert(int16_t, const std::string&) override {}
    int Ask(int16_t, void*) override { return 2; }
};

class MainDialog : public qelhost::testing::HostFixture {
protected:
    // wxXmlResource::Get() is one object for the whole process, so the handlers are added once for
    // the suite rather than before each test. The resource object takes ownership of the handler
    // made with new.
    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        HostFixture::SetUp();
        root = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", (dir().path() / "root").string());
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir().path() / "prefs.xprf").string()));
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)));
        ItemADMPane::SetDialogSuite(&dialogs);
        displays({{0, 0, 1024, 1280}});
    }
    // Undoes SetUp from its last step back. The displays and the XRC resource live outside the
    // fixture object, so they would otherwise carry over into the next test.
    void TearDown() override
    {
        qelmacui::SetTestDisplays(std::nullopt);
        wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
        prefs.reset();
        root.reset();
        HostFixture::TearDown();
    }
    // Frames are (top, left, bottom, right), so {0, 0, 1024, 1280} is 1280 wide and 1024 high. The
    // first frame becomes the primary display, and the visible part equals the frame, so nothing
    // is taken off the main area.
    static void displays(const std::vector<qelmacui::DisplayRect>& frames)
    {
        std::vector<qelmacui::Display> list;
        for (size_t i = 0; i < frames.size(); ++i) {
            qelmacui::Display d;
            d.frame = frames[i];
            d.visible = frames[i];
            d.primary = i == 0;
            list.push_back(d);
        }
        qelmacui::SetTestDisplays(list);
    }
    // Plays the run with the dialog open over it; `steps` act on the
    // dialogs as they come.
    int32_t play(std::vector<Step> steps, std::vector<int32_t> answers = {}, std::string file = {})
    {
        rgbDocument(40, 30, 72, "Design.tif");
        // The script's parts are captured by value because the callback stays in `run` after play
        // has returned and its parameters are gone.
        run.onDialog = [&, steps, answers, file](CVaricompRun& r) {
            AnsweredDialog dialog(dialogs, items, r, plugin, &draw);
            dialog.answers = answers;
            dialog.file = file;
            // The steps reach the dialog through `current`. It points at a local of this callback,
            // so it is cleared, and the question count copied out, before the dialog is destroyed.
            current = &dialog;
            colortest::Script script(dialogs, steps);
            const long result = dialog.Run();
            asked = dialog.asked;
            current = nullptr;
            return int32_t(result);
        };
        // This is the run's code, not the dialog's: Cancel's 2 comes back as kCancel (-128), a
        // completed generation as 0.
        return run.Execute();
    }

    const std::string xrc = std::string(QEL_VARICOMP_RESOURCES) + "/VaricompAutoUI.xrc";
    std::unique_ptr<qeltest::ScopedEnv> root;
    std::unique_ptr<CStPrefFileXML> prefs;
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x51));
    previewtest::CairoDraw draw;
    DialogRun run;
    AnsweredDialog* current = nullptr;
    int asked = 0;
};

TEST_F(MainDialog, OneDisplayInitAndCancelsQuestion)
{
    const int32_t result = play({Step{16000, [&](wxDialog& d) {
        ASSERT_NE(current, nullptr);
        const Rect& main = current->MainArea();
        EXPECT_EQ(main.bottom - main.top, 1024);
        EXPECT_EQ(main.right - main.left, 1280);
        const Rect& second = current->SecondArea();
        EXPECT_TRUE(second.top == 0 && second.left == 0 && second.bottom == 0 && second.right == 0);
        EXPECT_EQ(current->BannerPicture(), 16001) << "no plug-in file, no B0";
        // On one display the original takes the larger half of the free width: 47 splits into 24
        // and 23, an even width into equal halves. So the separation may match the original's
        // growth but not exceed it.
        EXPECT_FALSE(current->Organized().separation.dh > current->Organized().original.dh);
        // The editor groups are hidden, all but the intensity group off screen.
        for (int g = 0; g < VaricompAutoDialog::kGroups; ++g) {
            EXPECT_FALSE(current->EditorGroup(g)->Visible()) << g;
            Rect r{};
            current->EditorGroup(g)->GetBounds(&r);
            EXPECT_EQ(r.left < -20000, g != VaricompAutoDialog::kIntensity) << g;
        }
        const auto& tabs = current->TabRecords();
        EXPECT_EQ(tabs[0].count, 3);
        EXPECT_EQ(tabs[7].count, 3);
        EXPECT_EQ(tabs[9].count, 1);
        EXPECT_EQ(tabs[0].pages[0], current->EditorGroup(VaricompAutoDialog::kHSL));
        EXPECT_EQ(tabs[1].pages[1], current->EditorGroup(VaricompAutoDialog::kSaturation))
            << "one saturation group serves both tabs";
        EXPECT_EQ(tabs[0].values[0], PictureMenuButtonPane::PackMenuStrID(16300, 16306));
        // The strips, the Lab swatch and the palette grids over their items.
        auto group = [&](int g) { return current->EditorGroup(g); };
        // static_cast does not check the class, so each index must stay paired with the group type
        // built for it; a mismatch would be undefined behaviour rather than a failed expectation.
        auto* hsl = static_cast<SepFilterHSLViewGroup*>(group(VaricompAutoDialog::kHSL));
        auto* hsb = static_cast<SepFilterHSBViewGroup*>(group(VaricompAutoDialog::kHSB));
        auto* k = static_cast<SepFilterKViewGroup*>(group(VaricompAutoDialog::kK));
        auto* w = static_cast<SepFilterWViewGroup*>(group(VaricompAutoDialog::kW));
        auto* saturation = static_cast<SepFilterSaturationViewGroup*>(group(VaricompAutoDialog::kSaturation));
        auto* lab = static_cast<SepFilterLABViewGroup*>(group(VaricompAutoDialog::kLAB));
        auto* indexed = static_cast<SepFilterColorIndexedViewGroup*>(group(VaricompAutoDialog::kIndexed));
        auto* intensities =
            static_cast<SepFilterColorIndexedIntensityViewGroup*>(group(VaricompAutoDialog::kIndexedIntensity));
        // Pairs of a dialog item number and the pane expected over it. The loop compares the
        // pane's item with the dialog's own control, so a pane wired to a wrong item fails with
        // the expected number in the message.
        const std::vector<std::pair<long, ItemADMPane*>> panes = {
            {32, hsl->Spectrum()},        {34, hsl->SecondBase()},           {102, hsb->Spectrum()},
            {104, hsb->SecondBase()},     {75, k->LightBase()},              {83, k->SaturationBase()},
            {90, w->LightBase()},         {121, saturation->SaturationBase()}, {146, lab->Colour()},
            {127, indexed->Grid()},       {129, intensities->Grid()}};
        for (const auto& [id, pane] : panes) {
            ASSERT_NE(pane, nullptr) << id;
            EXPECT_EQ(pane->GetItemRef(), dialogs.GetItem(&d, int(id))) << id;
            EXPECT_FALSE(items.IsVisible(pane->GetItemRef())) << id << " hidden with its group";
        }
        for (ViewContainerPaneDD* grid : {static_cast<ViewContainerPaneDD*>(indexed->Grid()),
                                          static_cast<ViewContainerPaneDD*>(intensities->Grid())}) {
            ADMRect r{};
            items.GetBoundsRect(grid->GetItemRef(), &r);
            // The side follows the dialog's scale and is rounded to the nearest pixel, halves
            // upward: 257 at scale 1, 385.5 and so 386 at scale 1.5.
            EXPECT_EQ(r.right - r.left, std::lround(257.0 * GlobalsADMItem::ScaleX()));
            EXPECT_EQ(r.bottom - r.top, std::lround(257.0 * GlobalsADMItem::ScaleY()));
            EXPECT_EQ(grid->GetColumns(), 16);
        }
        EXPECT_NE(current->AutorestoreTimer(), nullptr);
        // The original preview starts at entry 0, the separation one at 4.
        EXPECT_EQ(current->Preview(0)->Options()->Current(), 0);
        EXPECT_EQ(current->Preview(1)->Options()->Current(), 4);

        // An unsaved change: the question's cancel stays, its no ends with 2.
        run.Separation()->NewItem(nullptr);
        // The first Cancel takes the queued 3 and the dialog stays modal; the second finds the
        // queue empty, gets 2 and closes it.
        change(dialogs, items, d, 2);
        EXPECT_TRUE(d.IsModal());
        change(dialogs, items, d, 2);
    }}},
                                {3});
    EXPECT_EQ(result, CVaricompRun::kCancel);
    EXPECT_EQ(asked, 2);
}

TEST_F(MainDialog, ABundleNamedWithB0ShowsTheOtherBanner)
{
    int banner = 0;
    play({Step{16000,
               [&](wxDialog& d) {
                   ASSERT_NE(current, nullptr);
                   banner = current->BannerPicture();
                   change(dialogs, items, d, 2);
               }}},
         {}, "/plug-ins/VaricompAutomation_b0.plugin/");
    // 16003 instead of the 16001 shown without a file: `b0` in lower case, in front of a suffix
    // and a trailing slash, still counts.
    EXPECT_EQ(banner, 16003);
}

TEST_F(MainDialog, TwoDisplaysGiveTheSeparationPreviewTheSecond)
{
    // Replaces the single display from SetUp before the dialog is placed. The second one starts at
    // the right edge of the first and is 2480 - 1280 = 1200 wide and 900 high.
    displays({{0, 0, 1024, 1280}, {0, 1280, 900, 2480}});
    play({Step{16000, [&](wxDialog& d) {
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->SecondArea().left, 1280);
        EXPECT_EQ(current->SecondArea().bottom, 900);
        Rect separation{}, original{};
        current->Preview(1)->GetPreviewPane()->GetBounds(&separation);
        current->Preview(0)->GetPreviewPane()->GetBounds(&original);
        EXPECT_EQ(separation.left, 1280) << "the separation preview sits on the second display";
        EXPECT_EQ(separation.top, 0);
        EXPECT_LT(original.right, 1280) << "the original stays on the main display";
        change(dialogs, items, d, 2);
    }}});
}

TEST_F(MainDialog, GenerateNeedsASeparationAndSetsTheModeOnOK)
{
    bool stillOpen = false;
    const int32_t result = play({Step{16000,
                                      [&](wxDialog& d) {
                                          ASSERT_NE(current, nullptr);
                                          current->Generate();
                                          stillOpen = d.IsModal();
                                          // Z without the command key is not handled; Command-M is.
                                          EXPECT_FALSE(current->ObeyCommand(int32_t('Z') << 16, nullptr));
                                          // The character sits in the high 16 bits and the
                                          // modifiers in the low ones, 0x40 being the Command key:
                                          // 0x5A0000 alone is refused, 0x5A0040 is taken as undo.
                                          EXPECT_TRUE(current->ObeyCommand((int32_t('Z') << 16) | 0x40, nullptr));
                                          // Generate does nothing on an empty set, so an item has
                                          // to exist before Command-M can bring up the generate
                                          // dialog, 16001.
                                          run.Separation()->NewItem(nullptr);
                                          EXPECT_TRUE(current->ObeyCommand((int32_t('m') << 16) | 0x40, nullptr));
                                      }},
                                 Step{16001, [&](wxDialog& d) {
                                          // Item 5 picks the coloration mode and item 1 is OK. The
                                          // run began in separation mode, so the final Mode()
                                          // shows that the choice was carried over.
                                          change(dialogs, items, d, 5);
                                          change(dialogs, items, d, 1);
                                      }}});
    EXPECT_TRUE(stillOpen) << "nothing happens on an empty set";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run.Mode(), CVaricompRun::kModeColoration);
}

TEST_F(MainDialog, APickMakesASeparationWhoseFilterTheIntensitySliderEditsAndGenerateWritesIt)
{
    const int32_t result = play({Step{16000,
                                      [&](wxDialog& d) {
                                          ASSERT_NE(current, nullptr);
                                          // A double click of the eyedropper on the design.
                                          unsigned char values[4] = {220, 30, 20, 255};
                                          CPIEyedropperComponent::TSample pick{};
                                          pick.kind = 2;
                                          pick.values = values;
                                          pick.map = run.ChannelMap();
                                          // Dropper(0) is the original preview's eyedropper on the
                                          // reader. 16244 is what it sends in place of the
                                          // dropper's own 18255, so the pick enters as a message
                                          // the dialog would get from a real double click.
                                          run.Dropper(0)->BroadcastMessage(16244, &pick);
                                          ASSERT_EQ(run.Separation()->CountItems(), 1);
                                          CSeparationItem* item = run.Separation()->GetSeparationItem(0);
                                          ASSERT_EQ(item->CountFilters(), 1) << "the default filter";
                                          EXPECT_TRUE(current->EditorGroup(VaricompAutoDialog::kIntensity)->Visible())
                                              << "the intensity group shows for the new filter";
                                          // The hue strips roll to the new separation's base colour.
                                          for (int g : {VaricompAutoDialog::kHSL, VaricompAutoDialog::kHSB})
                                              EXPECT_NE(static_cast<SepFilterHueViewGroup*>(current->EditorGroup(g))
                                                            ->Spectrum()
                                                            ->GetOffset(),
                                                        0)
                                                  << g;
                                          // The user releases the intensity slider at 40.
                                          wxControl* slider = dialogs.GetItem(&d, 52);
                                          // Setting the value does not stand for a user's action,
                                          // so the notifier is sent by hand. The result is read
                                          // from the filter and not from the slider, which shows
                                          // that the edit reached the separation.
                                          items.SetIntValue(slider, 40);
                                          items.SendNotify(slider, "ADM User Changed Notifier");
                                          int32_t intensity = 0;
                                          EXPECT_TRUE(sepfiltervalues::Intensity(item->GetFilter(0), &intensity));
                                          EXPECT_EQ(intensity, 40);
                                          // Item 36 is the Generate button, the same number as
                                          // kDialogGenerate. The next step presses OK without
                                          // touching the mode, and the result is a new document
                                          // with spot channels.
                                          change(dialogs, items, d, 36);
                                      }},
                                 Step{16001, [&](wxDialog& d) { change(dialogs, items, d, 1); }}});
    EXPECT_EQ(result, 0);
    ASSERT_EQ(host().documents().size(), 2u);
    EXPECT_EQ(host().documents()[1]->alphas.size(), 1u) << "one spot channel for the picked separation";
    EXPECT_EQ(resources(*host().documents()[0], "Sep ").size(), 1u);
}

TEST_F(MainDialog, DestroyKeepsTheDropperSizeTheTilesAndThePreviewModes)
{
    // The stored 5 has to reach the dropper when the dialog opens, and the 3 set on the dropper
    // later has to replace it in the preferences.
    CStPrefFileXML::SetInt32("Dropper.Size", 5);
    play({Step{16000, [&](wxDialog& d) {
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(run.Dropper(0)->GetDropperSize(), 5);
        EXPECT_EQ(current->Preview(0)->GetPreviewPane()->GetDrawTileEnable(), 0);
        EXPECT_EQ(current->Preview(1)->GetPreviewPane()->GetDrawTileEnable(), 0);
        run.Dropper(0)->SetDropperSize(3);
        current->Preview(0)->GetPreviewPane()->SetDrawTileEnable(1);
        // Entry 6 differs from the separation preview's starting entry 4, so a stored 6 shows that
        // the choice was saved. The original stays at entry 0 and is stored as 0.
        current->Preview(1)->Options()->Choose(6);
        // The timer's procedure keeps the timer running.
        EXPECT_EQ(VaricompAutoDialog::AutorestoreTimerProc(&d, nullptr), 1);
        change(dialogs, items, d, 1);
    }}});
    int32_t size = 0;
    EXPECT_TRUE(CStPrefFileXML::GetInt32("Dropper.Size", &size));
    EXPECT_EQ(size, 3);
    bool tiles = false;
    EXPECT_TRUE(CStPrefFileXML::GetBool("Interface.DrawTileEnable", &tiles));
    EXPECT_TRUE(tiles);
    // 99 is neither expected mode, so a read that left the variable alone would show, above all
    // for the original's 0.
    uint32_t original = 99, separation = 99;
    EXPECT_TRUE(CStPrefFileXML::GetUInt32("Interface.OriginalPreviewMode", &original));
    EXPECT_TRUE(CStPrefFileXML::GetUInt32("Interface.SeparationPreviewMode", &separation));
    EXPECT_EQ(original, 0u);
    EXPECT_EQ(separation, 6u);
}

} // namespace
