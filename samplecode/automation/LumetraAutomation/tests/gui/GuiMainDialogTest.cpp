// The main simulation dialog over a run on the host stand-in: laid out over
// one display (the edit group as tall as the display plus one pixel) and
// over the host's two (the texture preview on a display of its own), the
// panel list made from the document's panels, each row showing its panel's
// name on the screen, Cancel's question (Cancel
// stays, No ends with 2), OK ending with 1, and the autorestore timer's
// procedure writing "<title>.rir", key strokes reaching the bars, and a user who adds a colour panel
// (the new-panel command, the creator's lines, the new panel dialog, an
// eyedropper pick) and presses OK, after which the document's 'XLM ' holds
// the new panel.
#include "LumetraTesting.h"

#include "CList.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CPIEyedropperComponent.h"
#include "CPIGridCreatorComponent.h"
#include "CStPrefFileXML.h"
#include "CairoLayerDraw.h"
#include "ColorDialogScript.h"
#include "DialogInspection.h"
#include "GuiItemSupport.h"
#include "ItemADMPane.h"
#include "LumetraDialog.h"
#include "LumetraEditGroup.h"
#include "LumetraMessages.h"
#include "LumetraPanelListPane.h"
#include "LumetraPreferenceKeys.h"
#include "LumetraPreviewGroups.h"
#include "LumetraShowBarGroup.h"
#include "LumetraToolBarGroup.h"
#include "NString.h"
#include "PushButtonPanes.h"
#include "QelDisplays.h"
#include "SlashVPane.h"
#include "UMacWindows.h"
#include "qelADMTracker.h"
#include "qelCustomCtrl.h"

#include <wx/image.h>
#include <wx/xrc/xmlres.h>

#include <filesystem>

namespace lumetratest {
namespace {

using colortest::change;
using colortest::Step;

class AnsweredMain : public LumetraDialog {
public:
    using LumetraDialog::LumetraDialog;
    std::vector<int32_t> answers; // popped front; No (2) when empty
    int asked = 0;
    ADMRect placed{}, editFrame{}, simulationFrame{}, textureFrame{}, bannerFrame{}, versionFrame{};
    std::string version;
    bool splitterShown = false;
    // Previews that are not looked at are hidden before they draw: their
    // drawing would hold the nested dialogs' loops on a loaded machine.
    bool quietPreviews = false;

protected:
    int32_t AskUnsaved() override
    {
        ++asked;
        if (answers.empty())
            return 2;
        const int32_t a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    int Init() override
    {
        const int result = LumetraDialog::Init();
        Suite().GetBoundsRect(GetDialogRef(), &placed);
        _items.GetBoundsRect(Item(90), &editFrame);
        _items.GetBoundsRect(Item(5), &simulationFrame);
        _items.GetBoundsRect(Item(12), &textureFrame);
        _items.GetBoundsRect(Item(3), &bannerFrame);
        _items.GetBoundsRect(Item(4), &versionFrame);
        char text[32] = {};
        _items.GetText(Item(4), text, sizeof text);
        version = text;
        splitterShown = Splitter() && Splitter()->Visible();
        if (quietPreviews) {
            SimulationPreview()->DoHide();
            TexturePreview()->DoHide();
        }
        return result;
    }
};

class MainDialog : public LumetraHost {
protected:
    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        LumetraHost::SetUp();
        ASSERT_TRUE(wxXmlResource::Get()->Load(QEL_LUMETRA_PANELS_XRC));
        ItemADMPane::SetDialogSuite(&dialogs);
        ItemPane::SetMemoryController(&memory);
        qelmacui::Display main;
        main.frame = {0, 0, 1024, 1280};
        main.visible = {30, 0, 1000, 1200};
        main.primary = true;
        qelmacui::SetTestDisplays(std::vector<qelmacui::Display>{main});
    }
    void TearDown() override
    {
        qelmacui::SetTestDisplays(std::nullopt);
        wxXmlResource::Get()->Unload(QEL_LUMETRA_PANELS_XRC);
        // The fixture's controller goes with it: later panes use the default.
        ItemPane::SetMemoryController(nullptr);
        LumetraHost::TearDown();
    }
    void runWith(std::vector<Step> steps, std::vector<int32_t> answers = {}, bool quiet = false)
    {
        run->onDialog = [&, steps, answers, quiet](LumetraRun& r) {
            AnsweredMain dialog(dialogs, items, r, plugin, &draw);
            dialog.quietPreviews = quiet;
            current = &dialog;
            dialog.answers = answers;
            colortest::Script script(dialogs, steps);
            result = dialog.Run(plugin);
            current = nullptr;
            run->dialogAnswer = int32(result);
            asked = dialog.asked;
            placed = dialog.placed;
            editFrame = dialog.editFrame;
            simulationFrame = dialog.simulationFrame;
            textureFrame = dialog.textureFrame;
            bannerFrame = dialog.bannerFrame;
            versionFrame = dialog.versionFrame;
            version = dialog.version;
            splitterShown = dialog.splitterShown;
        };
        play(1);
    }

    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x51));
    previewtest::CairoDraw draw;
    long result = 0;
    int asked = 0;
    ADMRect placed{}, editFrame{}, simulationFrame{}, textureFrame{}, bannerFrame{}, versionFrame{};
    std::string version;
    bool splitterShown = false;
    LumetraDialog* current = nullptr;
};

TEST_F(MainDialog, OneDisplayLayoutAndCancelsQuestion)
{
    modelWithPanel();
    runWith({Step{16000,
                  [&](wxDialog& d) {
                      // An unsaved change: one panel more.
                      run->Data()->NewItem(qelTypes::VRect{0, 0, 10, 10});
                      change(dialogs, items, d, 2); // Cancel answered Cancel: stays
                      EXPECT_TRUE(d.IsModal());
                      change(dialogs, items, d, 2); // No: ends with 2
                  }}},
            {3});
    EXPECT_EQ(result, 2);
    ADMRect display{};
    ASSERT_TRUE(UMacWindows::GetDisplayMainRect(display));
    EXPECT_EQ(placed.top, display.top);
    EXPECT_EQ(placed.bottom, display.bottom);
    EXPECT_EQ(editFrame.bottom - editFrame.top, display.bottom - display.top + 1);
    EXPECT_TRUE(splitterShown);
    // The banner's version text, its right edge 10 pixels inside the
    // banner's width (the banner's own coordinates, as the banners of the
    // other plug-ins' dialogs).
    EXPECT_EQ(NString::RemoveBOMEncoding(version), "v8.5");
    EXPECT_EQ(versionFrame.right, bannerFrame.right - bannerFrame.left - 10);
}

// Two displays as the host stand-in answers them (1920 x 1080 and 1920 x
// 1200 side by side): the window spans both, the texture preview alone on
// the display the preference names, the edit group and the simulation
// preview side by side on the other, the splitter hidden.
TEST_F(MainDialog, TwoDisplaysGiveTheTexturePreviewADisplayOfItsOwn)
{
    qelmacui::SetTestDisplays(std::nullopt);
    ASSERT_EQ(host().responders().displays.size(), 2u);
    const int edge = host().responders().displays[1].left;
    ASSERT_EQ(edge, 1920);
    CStPrefFileXML prefs(NPath((dir().path() / "prefs.xprf").string()));
    for (const int32_t screen : {0, 1}) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(CStPrefFileXML::SetInt32(kLumetraPreviewScreenPrefStr, screen));
        modelWithPanel(screen == 0 ? "Second.psd" : "First.psd");
        runWith({Step{16000, [&](wxDialog& d) { change(dialogs, items, d, 2); }}}, {}, true);
        EXPECT_EQ(result, 2);
        EXPECT_EQ(placed.left, 0);
        EXPECT_EQ(placed.right, 3840);
        EXPECT_EQ(placed.bottom - placed.top, 1080);
        EXPECT_FALSE(splitterShown);
        const int textureLeft = placed.left + textureFrame.left,
                  textureRight = placed.left + textureFrame.right;
        const int simulationLeft = placed.left + simulationFrame.left,
                  simulationRight = placed.left + simulationFrame.right;
        const int editLeft = placed.left + editFrame.left;
        if (screen == 0) {
            EXPECT_GE(textureLeft, edge);
            EXPECT_LE(simulationRight, edge);
            EXPECT_EQ(editLeft, 0);
        } else {
            EXPECT_LE(textureRight, edge);
            EXPECT_GE(simulationLeft, edge);
            EXPECT_EQ(editLeft, edge);
        }
        EXPECT_GE(simulationLeft, placed.left + editFrame.right)
            << "the simulation preview beside the edit group";
    }
}

TEST_F(MainDialog, OKEndsWithOneAndTheTimerKeepsTheAutorestoreFile)
{
    // A title of its own: the autorestore folder is shared by the tests
    // that run beside this one.
    modelWithPanel("Timer.psd");
    std::string path;
    runWith({Step{16000, [&](wxDialog& d) {
                      // Key strokes reach the bars as commands.
                      ASSERT_NE(current, nullptr);
                      qelADMTracker key(nullptr, nullptr);
                      key.action = -15;
                      key.virtualKey = 'y';
                      key.modifiers = 0x40;
                      EXPECT_EQ(LumetraDialog::TrackKeys(&d, &key), 1);
                      EXPECT_EQ(current->ShowBar()->DisplayMode(), 1);
                      key.virtualKey = 'E';
                      key.modifiers = 0;
                      EXPECT_EQ(LumetraDialog::TrackKeys(&d, &key), 1);
                      EXPECT_EQ(current->ToolBar()->ToolMode(), 2);
                      LumetraAutorestoreTimerProc(&d, nullptr);
                      path = NString::RemoveBOMEncoding(run->AutorestorePath());
                      EXPECT_TRUE(std::filesystem::exists(path)) << path;
                      // OK's click reaches its push-button pane, which
                      // announces its push, and the dialog, which ends.
                      for (int i = 0; i < 3; ++i)
                          ASSERT_NE(current->Button(i), nullptr) << i;
                      std::vector<int32_t> pushed;
                      struct Heard : CListener {
                          std::vector<int32_t>* into;
                          explicit Heard(std::vector<int32_t>* p) : CListener(nullptr), into(p) {}
                          void ListenToMessage(int32_t message, void*) override { into->push_back(message); }
                      } heard(&pushed);
                      current->Button(0)->AddListener(&heard);
                      wxControl* ok = dialogs.GetItem(&d, 1);
                      ASSERT_NE(items.GetNotifyProc(ok), nullptr);
                      qelADMNotifier click{ok, &d, "ADM User Changed Notifier"};
                      items.GetNotifyProc(ok)(ok, &click);
                      current->Button(0)->RemoveListener(&heard);
                      EXPECT_EQ(pushed, std::vector<int32_t>{int32_t(PushButtonPane::kMsgPush)});
                      change(dialogs, items, d, 1);
                  }}});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(std::filesystem::path(path).filename(), "Timer.rir");
}

TEST_F(MainDialog, AColourPanelAddedWithTheCreatorIsStoredAfterOK)
{
    modelWithPanel();
    CList top(&memory, sizeof(qelTypes::FPoint)), right(&memory, sizeof(qelTypes::FPoint)),
        bottom(&memory, sizeof(qelTypes::FPoint)), left(&memory, sizeof(qelTypes::FPoint));
    const qelTypes::FPoint tl{2, 22}, tr{2, 38}, bl{28, 22}, br{28, 38};
    const qelTypes::FPoint t[2] = {tl, tr}, r[2] = {tr, br}, b[2] = {bl, br}, l[2] = {tl, bl};
    top.AddItems(t, 2);
    right.AddItems(r, 2);
    bottom.AddItems(b, 2);
    left.AddItems(l, 2);
    CPIGridCreatorComponent::TCreation lines{0, &top, &right, &bottom, &left};
    unsigned char green[4] = {10, 200, 30, 0};
    CPIEyedropperComponent::TSample pick{};
    pick.kind = 2;
    pick.values = green;
    pick.colorSpace = 0;
    runWith({Step{16000,
                  [&](wxDialog& d) {
                      ASSERT_NE(current, nullptr);
                      LumetraPanelListPane* list = current->PanelList();
                      int32_t command = 0; // the new-panel button's "New"
                      list->ListenToMessage(lumetramsg::kPanelCommand, &command);
                      EXPECT_TRUE(current->ToolBar()->Creating());
                      // The creator's lines, as it tells the list and the tool bar.
                      ASSERT_NE(run->GridCreator(), nullptr);
                      run->GridCreator()->BroadcastMessage(lumetramsg::kPanelLines, &lines);
                      EXPECT_FALSE(current->ToolBar()->Creating());
                      ASSERT_NE(run->Eyedropper(), nullptr);
                      run->Eyedropper()->BroadcastMessage(lumetramsg::kSampledColour, &pick);
                      change(dialogs, items, d, 1);
                  }},
             Step{16012, [&](wxDialog& d) { change(dialogs, items, d, 1); }},
             Step{16013, [&](wxDialog& d) { change(dialogs, items, d, 1); }}},
            {}, true);
    EXPECT_EQ(result, 1);
    CLumetraData stored(&memory, 40, 30, 150);
    ASSERT_EQ(storedPanels(stored), 2);
    CLumetraPanel* added = stored.PanelAt(1);
    EXPECT_EQ(added->GetFillMode(), CLumetraPanel::kFillColor);
    uint8_t colour[4] = {};
    int16_t space = -1;
    added->GetColor(colour, &space);
    EXPECT_EQ(colour[1], 200);
}

// A panel of the model shows its name in its row of the panel list, as the
// user sees it: on the screenshot of the dialog, taken once the dialog has
// been drawn, the row's name field ("Panel.lyt": 5 pixels in, 12 down, 12
// high) holds drawn text, where the row's background shows above it.
TEST_F(MainDialog, APanelsRowInTheListShowsItsName)
{
    qelhost::Document& doc = rgbDocument(40, 30, 150, "Shirt.psd");
    for (int c = 1; c <= 3; ++c)
        fill(doc, c, 90);
    CLumetraData stored(&memory, 40, 30, 150);
    colourPanel(stored, qelTypes::VRect{0, 0, 30, 20}, {200, 40, 10})->SetName("Front");
    storeModel(stored);
    qelhost::testing::DialogInspection seen;
    wxRect row;
    runWith({Step{16000,
                  [&](wxDialog& d) {
                      wxWindow* list = d.FindWindow("33");
                      ASSERT_NE(list, nullptr);
                      // The list's inside starts one pixel in, past its frame.
                      row = wxRect(list->GetScreenPosition() + wxPoint(1, 1), wxSize(60, 30));
                      list->Refresh();
                      list->Update();
                      seen = qelhost::testing::InspectDialog(d, qelhost::testing::ScreenshotFolder(),
                                                             "fabric-simulation-panel-row");
                      change(dialogs, items, d, 1);
                  },
                  qelhost::testing::DrawnSinceAsked()}},
            {}, true);
    ASSERT_FALSE(seen.screenshot.empty()) << seen.report();
    wxImage screen;
    ASSERT_TRUE(screen.LoadFile(wxString::FromUTF8(seen.screenshot), wxBITMAP_TYPE_PNG));
    const auto rgb = [&](int x, int y) {
        return std::array<int, 3>{screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y)};
    };
    const std::array<int, 3> background = rgb(row.x + 30, row.y + 4);
    int ink = 0;
    for (int x = row.x + 5; x < row.GetRight(); ++x)
        for (int y = row.y + 12; y < row.y + 24; ++y)
            ink += !qeltest::near(rgb(x, y), background, 40);
    EXPECT_GT(ink, 0) << "the name \"Front\" is drawn in its row of " << seen.screenshot;
}

} // namespace
} // namespace lumetratest
