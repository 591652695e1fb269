// The simulation dialog's bars and groups over items of a loaded dialog:
// the tool bar (tools by key, the create tool and the tools restored after
// it), the operator bar (both grids under one undo state, a refusal
// leaving both as they were), the show bar (Command-Y), the preview
// groups' size rule and pending growth, the edit group's moves, and the
// panel list pane (arrows, commands, check boxes, the context menu).
#include "CFGridSelection.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "CPIPreviewComponent.h"
#include "CPIPreviewComponentCTNR.h"
#include "GuiItemSupport.h"
#include "ItemADMPane.h"
#include "LumetraEditGroup.h"
#include "CLumetraData.h"
#include "CLumetraDataMarked.h"
#include "CLayout.h"
#include "CLayoutFillFromLumetra.h"
#include "LumetraRun.h"
#include "LumetraOperatorBarGroup.h"
#include "LumetraPanelListPane.h"
#include "qelADMMessage.h"
#include "LumetraPreviewGroups.h"
#include "LumetraShowBarGroup.h"
#include "LumetraToolBarGroup.h"
#include "PictureRadioButtonPane.h"
#include "PushButtonPanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Every test in the fixture gets a fresh dialog 17100 built from this resource, whose numeric
// names are the ids given to item() and button(). The positions matter: neighbouring bar buttons
// stand 10 apart, so the shared borders the tests look for can only come from the groups' own
// placement. Items 33 and 89 lie inside 90, the list above the tabs, as the edit group's test
// needs them. The tests then call the groups directly with messages and keys, and read the result
// from item bounds, component states and what a Heard listener collected.
const char* kBarsXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17100">
    <title>Bars</title>
    <size>600,500</size>
    <object class="qelCustomCtrl" name="40"><pos>10,10</pos><size>30,30</size></object>
    <object class="qelCustomCtrl" name="41"><pos>10,50</pos><size>30,30</size></object>
    <object class="qelCustomCtrl" name="42"><pos>10,90</pos><size>30,30</size></object>
    <object class="qelCustomCtrl" name="43"><pos>10,130</pos><size>30,30</size></object>
    <object class="qelCustomCtrl" name="48"><pos>10,170</pos><size>30,30</size></object>
    <object class="qelCustomCtrl" name="49"><pos>10,210</pos><size>30,30</size></object>
    <object class="qelCustomCtrl" name="44"><pos>60,10</pos><size>16,16</size></object>
    <object class="qelCustomCtrl" name="45"><pos>60,30</pos><size>16,16</size></object>
    <object class="qelCustomCtrl" name="46"><pos>60,50</pos><size>16,16</size></object>
    <object class="qelCustomCtrl" name="47"><pos>60,70</pos><size>16,16</size></object>
    <object class="qelCustomCtrl" name="93"><pos>100,10</pos><size>50,20</size></object>
    <object class="qelCustomCtrl" name="94"><pos>100,60</pos><size>20,50</size></object>
    <object class="qelCustomCtrl" name="80"><pos>200,10</pos><size>30,30</size></object>
    <object class="qelCustomCtrl" name="81"><pos>200,50</pos><size>30,30</size></object>
    <object class="qelCustomCtrl" name="82"><pos>200,90</pos><size>30,30</size></object>
    <object class="qelCustomCtrl" name="90"><pos>300,10</pos><size>200,300</size></object>
    <object class="qelCustomCtrl" name="33"><pos>310,20</pos><size>100,100</size></object>
    <object class="qelCustomCtrl" name="89"><pos>310,150</pos><size>100,60</size></object>
    <object class="qelCustomCtrl" name="5"><pos>10,300</pos><size>200,100</size></object>
  </object>
</resource>
)";

// Keeps every message it hears, in order.
struct Heard : CListener {
    // A listener kept in a test is declared after the pane or group it hears and so is destroyed
    // first, which is why the tests take it off at their end.
    Heard() : CListener(ItemPane::MemoryController()) {}
    // The data pointer is kept as it came and is only compared with an address, so it need not
    // stay valid after the call.
    void ListenToMessage(int32_t message, void* data) override { got.emplace_back(message, data); }
    // Drops the data pointers so that a whole sequence of messages can be compared at once,
    // including that nothing else was sent.
    std::vector<int32_t> messages() const
    {
        std::vector<int32_t> m;
        for (auto& [message, data] : got)
            m.push_back(message);
        return m;
    }
    std::vector<std::pair<int32_t, void*>> got;
};

class TestDialog : public BaseADMDialog {
public:
    using BaseADMDialog::BaseADMDialog;
};

class Bars : public ::testing::Test {
protected:
    // Runs once for the suite, because the handlers stay in the global wxXmlResource between
    // tests. Without the custom handler the qelCustomCtrl objects of the resource could not be
    // created. wxXmlResource takes ownership of the handler, so it must come from new.
    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        // Load reads a file, so the text is written out first; the path is kept because TearDown
        // must unload by the same name.
        path = dir.write("bars.xrc", kBarsXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(path)));
        owner = std::make_unique<TestDialog>(dialogs);
        dialog = owner->Create(plugin, nullptr, 17100);
        ASSERT_NE(dialog, nullptr);
        // The suite belongs to the class and not to one pane, so each test points it at its own
        // dialogs before it makes any pane.
        ItemADMPane::SetDialogSuite(&dialogs);
    }
    void TearDown() override
    {
        // The panes and groups are locals of the test body and are gone by now. The dialog goes
        // next, and only then the resource it came from, so that the following test loads its own
        // 17100 afresh. After a failed SetUp owner may be null, and the reset does nothing.
        owner.reset();
        qeltest::settle();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(path));
    }
    IADMItem item(long id) { return dialogs.GetItem(dialog, id); }
    TLumetraButtonDesc button(long id) { return TLumetraButtonDesc{item(id), 16040, 16041, 16042}; }
    // Returns a copy, so a test can keep the bounds from before a resize and compare them
    // afterwards.
    Rect bounds(ItemPane* pane)
    {
        Rect r{};
        pane->GetBounds(&r);
        return r;
    }

    qeltest::TempDir dir;
    std::string path;
    // Declared before items and owner, which are both built on it, and therefore destroyed after
    // them.
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    // A non-null handle to pass on only; no plug-in object is created here, so nothing may be read
    // through it.
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x47));
    std::unique_ptr<TestDialog> owner;
    wxDialog* dialog = nullptr;
};

// Modifier bits, given as the second argument of CompactCommand beside the key.
constexpr uint16_t kShift = 0x20, kCommand = 0x40;

// --- Tool bar ----------------------------------------------------------------------

struct Tools {
    // The containers come before the components, so they are still there when the components are
    // destroyed.
    CPIPreviewComponentCTNR simulation{ItemPane::MemoryController()}, texture{ItemPane::MemoryController()};
    CPIPreviewComponent grid{ItemPane::MemoryController()}, textureGrid{ItemPane::MemoryController()},
        rule{ItemPane::MemoryController()}, creator{ItemPane::MemoryController()},
        selector{ItemPane::MemoryController()}, textureSelector{ItemPane::MemoryController()},
        eyedropper{ItemPane::MemoryController()};
    Tools()
    {
        // The creator and the eyedropper exist only over the simulation; the texture preview has
        // just a grid and a selector, which is why two containers must be switched together.
        for (CPIPreviewComponent* c : {&grid, &rule, &creator, &selector, &eyedropper})
            simulation.AddComponent(c, 1, 1);
        for (CPIPreviewComponent* c : {&textureGrid, &textureSelector})
            texture.AddComponent(c, 1, 1);
        // As the run leaves them: the transform tools act.
        for (CPIPreviewComponent* c : {&rule, &creator, &eyedropper})
            simulation.EnableComponent(c, 0);
    }
    // The bar gets pointers into this object, so a Tools must be declared before the bar that uses
    // it. The order is the one acting() reports in.
    TLumetraToolComponents components()
    {
        return {&grid, &textureGrid, &rule, &creator, &selector, &textureSelector, &eyedropper};
    }
    // Asks whichever container holds the component, so one check serves both previews; a component
    // in no container counts as not acting. The cast holds because Tools adds components to
    // CPIPreviewComponentCTNR objects only.
    bool on(CPIPreviewComponent& c)
    {
        auto* container = static_cast<CPIPreviewComponentCTNR*>(c.GetComponentContainer());
        return container && container->IsEnableComponent(&c);
    }
    // Which of grid, texture grid, rule, creator, selector, texture selector, eyedropper act.
    std::vector<bool> acting()
    {
        return {on(grid), on(textureGrid), on(rule), on(creator), on(selector), on(textureSelector), on(eyedropper)};
    }
};

TEST_F(Bars, ToolsByKeyAndTheCreateToolRestoresTheChosenTool)
{
    Tools tools;
    // A component without a container would read as not acting, and the checks for false below
    // would then pass for the wrong reason.
    ASSERT_NE(tools.grid.GetComponentContainer(), nullptr);
    // The place in this array is the button's index: ids 48 and 49 become buttons 4 and 5,
    // following their order down the dialog.
    std::array<TLumetraButtonDesc, 6> descs{button(40), button(41), button(42), button(43), button(48), button(49)};
    LumetraToolBarGroup bar(items, nullptr, descs, tools.components());
    Heard heard;
    bar.AddListener(&heard);

    // One column sharing borders; the arrow starts on.
    EXPECT_EQ(bounds(bar.Button(1)).top, bounds(bar.Button(0)).bottom - 1);
    // The resource leaves 10 between items 48 and 49, so this fails unless the group has moved
    // them together.
    EXPECT_EQ(bounds(bar.Button(5)).top, bounds(bar.Button(4)).bottom - 1);
    EXPECT_TRUE(bar.Button(0)->IsSelected());

    // R rotates: button 3 on, the others off, the grid tools act; the
    // shortcut is heard with the group listening.
    EXPECT_TRUE(bar.ObeyCommand(CCommander::CompactCommand('R', 0), nullptr));
    EXPECT_EQ(heard.messages(), std::vector<int32_t>{17502});
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar.Button(i)->IsSelected(), i == 2) << i;
    // This is also the set Tools starts with, so it shows that R keeps the grid tools acting; the
    // first real switch is the eyedropper's below.
    EXPECT_EQ(tools.acting(), (std::vector<bool>{true, true, false, false, true, true, false}));
    // Shift, command or another key: not handled.
    EXPECT_FALSE(bar.ObeyCommand(CCommander::CompactCommand('R', kShift), nullptr));
    // The letter alone is accepted a few lines further on, so it is the command bit that makes the
    // bar refuse it.
    EXPECT_FALSE(bar.ObeyCommand(CCommander::CompactCommand('e', kCommand), nullptr));
    EXPECT_FALSE(bar.ObeyCommand(CCommander::CompactCommand('Q', 0), nullptr));
    EXPECT_TRUE(bar.Button(2)->IsSelected());

    // The eyedropper (lower case too), then a new panel, then its lines:
    // the eyedropper acts again, not the rule or the grid tools.
    EXPECT_TRUE(bar.ObeyCommand(CCommander::CompactCommand('e', 0), nullptr));
    // Modes are counted apart from buttons: R selected button 2, while mode 2 is what the
    // eyedropper's key sets.
    EXPECT_EQ(bar.ToolMode(), 2);
    bar.ListenToMessage(17218, nullptr);
    EXPECT_TRUE(bar.Creating());
    // The texture preview's tools are off as well, although the creator sits in the simulation's
    // container.
    EXPECT_EQ(tools.acting(), (std::vector<bool>{false, false, false, true, false, false, false}));
    bar.ListenToMessage(17219, nullptr);
    EXPECT_FALSE(bar.Creating());
    EXPECT_EQ(tools.acting(), (std::vector<bool>{false, false, false, false, false, false, true}));

    // A tool chosen while drawing abandons the new panel for the list.
    bar.ListenToMessage(17218, nullptr);
    heard.got.clear();
    bar.ListenToMessage(17504, nullptr);
    // The whole list is compared: the bar sends out the end of the creation, and 17504 itself is
    // not passed on.
    EXPECT_EQ(heard.messages(), std::vector<int32_t>{17219});
    EXPECT_EQ(heard.got[0].second, nullptr);
    EXPECT_FALSE(bar.Creating());
    EXPECT_EQ(tools.acting(), (std::vector<bool>{false, false, true, false, false, false, false}));

    // 17219 without a creation still turns the creator off and restores
    // the tools of the mode.
    tools.simulation.EnableComponent(&tools.creator, 1);
    // The creator was just switched on behind the bar's back while Creating() is false. A handler
    // that returned early when nothing is being created would leave it acting and fail here.
    bar.ListenToMessage(17219, nullptr);
    EXPECT_EQ(tools.acting(), (std::vector<bool>{false, false, true, false, false, false, false}));
    bar.RemoveListener(&heard);
}

// --- Operator bar -------------------------------------------------------------------

struct GridSize {
    // Counts of grid points, not of the cells between them; the defaulted comparison lets
    // EXPECT_EQ take whole sizes.
    int rows, columns;
    bool operator==(const GridSize&) const = default;
};
GridSize SizeOf(const CFGridSelection* grid)
{
    GridSize s{};
    grid->GetNumOfPoints(&s.rows, &s.columns);
    return s;
}

TEST_F(Bars, OperatorsChangeBothGridsUnderOneUndoOrNeither)
{
    std::array<TLumetraButtonDesc, 6> descs{button(44), button(45), button(46), button(47), button(93), button(94)};
    LumetraOperatorBarGroup bar(items, nullptr, descs);
    Heard heard;
    bar.AddListener(&heard);
    CNewDataController memory;
    CLumetraPanel panel(&memory, 72.0, qelTypes::VRect{0, 0, 100, 100});
    ASSERT_NE(panel.GetGrid(), nullptr);
    ASSERT_NE(panel.GetImageAreaGrid(), nullptr);

    // Without a panel the buttons are off and their messages do nothing.
    bar.ListenToMessage(17213, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(items.IsEnabled(bar.Button(i)->GetItemRef())) << i;
    // The same message doubles the columns once a panel is set below, so the silence here is due
    // to the missing panel alone.
    bar.ListenToMessage(17506, nullptr);
    EXPECT_TRUE(heard.got.empty());

    bar.ListenToMessage(17213, &panel);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(items.IsEnabled(bar.Button(i)->GetItemRef())) << i;
    // Taken as values before the operation, since the grids themselves are changed in place.
    const GridSize model = SizeOf(panel.GetGrid()), texture = SizeOf(panel.GetImageAreaGrid());
    bar.ListenToMessage(17506, nullptr);
    // Doubling works on cells, and n points enclose n - 1 of them: 4 points hold 3 cells, 6 cells
    // after the split, and so need 7 points.
    EXPECT_EQ(SizeOf(panel.GetGrid()).columns, 2 * (model.columns - 1) + 1);
    EXPECT_EQ(SizeOf(panel.GetImageAreaGrid()).columns, 2 * (texture.columns - 1) + 1);
    ASSERT_EQ(heard.messages(), (std::vector<int32_t>{17400, 18100}));
    EXPECT_EQ(heard.got[0].second, &panel);
    EXPECT_TRUE(panel.CanUndo());
    // A single undo must bring both grids back, and CanUndo being false afterwards proves that the
    // two changes shared one state.
    ASSERT_EQ(panel.DoUndo(), 0);
    EXPECT_EQ(SizeOf(panel.GetGrid()), model);
    EXPECT_EQ(SizeOf(panel.GetImageAreaGrid()), texture);
    EXPECT_FALSE(panel.CanUndo());

    // The texture grid refuses what the model grid accepts: both stay as
    // they were and no undo state is left.
    heard.got.clear();
    // Called on the grid directly and not through the bar, so only the model grid gets finer and
    // no undo state is stored. That makes the two grids differ in whether their rows can be
    // divided.
    panel.GetGrid()->MultiplyRows();
    const GridSize rows = SizeOf(panel.GetGrid());
    // Checks the precondition that the texture grid refuses. On a refusal && stops before
    // MultiplyRows, so the grid is untouched and the size in texture still describes it.
    ASSERT_FALSE(panel.GetImageAreaGrid()->DivideRows() && panel.GetImageAreaGrid()->MultiplyRows());
    EXPECT_FALSE(bar.Operate(17509));
    // The model grid must be back at the size just multiplied, not at its first one: if 4 rows of
    // points became 7, a division left in place would show 4.
    EXPECT_EQ(SizeOf(panel.GetGrid()), rows);
    EXPECT_EQ(SizeOf(panel.GetImageAreaGrid()), texture);
    EXPECT_FALSE(panel.CanUndo());
    EXPECT_TRUE(heard.got.empty());
    bar.RemoveListener(&heard);
}

// --- Show bar -----------------------------------------------------------------------

TEST_F(Bars, CommandYStepsTheDisplayModes)
{
    std::array<TLumetraButtonDesc, 3> descs{button(80), button(81), button(82)};
    LumetraShowBarGroup bar(items, nullptr, descs);
    Heard heard;
    bar.AddListener(&heard);
    EXPECT_EQ(bounds(bar.Button(1)).top, bounds(bar.Button(0)).bottom - 1);
    EXPECT_TRUE(bar.Button(0)->IsSelected());

    // Three steps go once round the modes, 0 to 1, 2 and back to 0, heard as 17302 plus the mode.
    // The mixed case shows that both letters work.
    for (uint16_t key : {uint16_t('y'), uint16_t('Y'), uint16_t('y')})
        EXPECT_TRUE(bar.ObeyCommand(CCommander::CompactCommand(key, kCommand), nullptr));
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17303, 17304, 17302}));
    EXPECT_EQ(bar.DisplayMode(), 0);
    // The reverse of the tool bar, whose keys work without a modifier and are refused with
    // command.
    EXPECT_FALSE(bar.ObeyCommand(CCommander::CompactCommand('Y', 0), nullptr));

    heard.got.clear();
    bar.ListenToMessage(17512, nullptr);
    // The button's message 17512 is turned into the display mode's message, the same one the
    // second key press above sent.
    EXPECT_EQ(heard.messages(), std::vector<int32_t>{17304});
    EXPECT_TRUE(bar.Button(2)->IsSelected());
    EXPECT_FALSE(bar.Button(0)->IsSelected());
    bar.RemoveListener(&heard);
}

// --- Preview groups and edit group ---------------------------------------------------

TEST(PreviewSize, WidthsAreCutToTwentyTheLimitAndCollapseBelow250)
{
    struct Case {
        int width, limit, expected;
    };
    // A limit of 0 means none: 519 is cut to 500, and 249 collapses to 0. A limit that applies is
    // not cut to twenties, as 700 under 255 gives 255, but it comes before the collapse, as 700
    // under 240 gives 0.
    for (const Case& c : {Case{519, 0, 500}, Case{249, 0, 0}, Case{700, 600, 600}, Case{260, 0, 260},
                          Case{700, 255, 255}, Case{700, 240, 0}}) {
        int width = c.width;
        LumetraAdjustPreviewSize(&width, c.limit);
        EXPECT_EQ(width, c.expected) << c.width << " " << c.limit;
    }
}

// A preview that takes at most 20 pixels of growth at a time.
class StingyPreview : public ItemADMPane {
public:
    using ItemADMPane::ItemADMPane;
    ItemPane* Clone() override { return nullptr; }
    void DoInflate(int dw, int dh) override
    {
        // Notes the full request before cutting it down, so a test can tell what was asked for
        // from what was taken.
        asked.emplace_back(dw, dh);
        ItemADMPane::DoInflate(std::min(dw, 20), std::min(dh, 20));
    }
    std::vector<std::pair<int, int>> asked;
};

TEST_F(Bars, GrowthThePreviewDidNotTakeIsAskedForNextTime)
{
    StingyPreview preview(items, item(5));
    TLumetraPendingGrowth pending;
    Rect after{};
    // The preview is 200 wide and takes 20 of the 30, giving 220 and leaving 10 pending. The
    // height's 5 is below its bound and is taken whole.
    pending.Inflate(preview, 30, 5, after);
    EXPECT_EQ(after.right - after.left, 220);
    EXPECT_EQ(pending.width, 10);
    EXPECT_EQ(pending.height, 0);
    // Nothing new is asked for here, so the 10 that reach the preview are what was left over, and
    // they bring it to 230.
    pending.Inflate(preview, 0, 0, after);
    EXPECT_EQ(preview.asked.back(), (std::pair<int, int>{10, 0}));
    EXPECT_EQ(after.right - after.left, 230);
    EXPECT_EQ(pending.width, 0);
}

TEST_F(Bars, TheEditGroupStretchesTheListAndMovesTheTabs)
{
    // The list and the tabs are plain push button panes: only their bounds matter to this test.
    PushButtonPane list(items, item(33)), tabs(items, item(89));
    std::array<TLumetraButtonDesc, 3> descs{button(80), button(81), button(82)};
    LumetraShowBarGroup show(items, nullptr, descs);
    LumetraEditGroup group(items, owner.get(), TLumetraEditGroupPanes{&list, &tabs, nullptr, nullptr, &show});
    const Rect l = bounds(&list), t = bounds(&tabs), s = bounds(&show);
    // Item 90 is not among the panes handed to the group, so its bounds are read from the item
    // suite.
    ADMRect frame{};
    items.GetBoundsRect(item(90), &frame);

    // In the resource's numbers the list grows from 100 to 140 high, the tabs keep their 60 and
    // move down from 150 to 190, and the frame grows from 300 to 340 around them. The show bar
    // belongs to the group too but must stay where it is.
    group.DoInflate(0, 40);
    EXPECT_EQ(bounds(&list).bottom - bounds(&list).top, l.bottom - l.top + 40);
    EXPECT_EQ(bounds(&list).top, l.top);
    EXPECT_EQ(bounds(&tabs).top, t.top + 40);
    EXPECT_EQ(bounds(&tabs).bottom - bounds(&tabs).top, t.bottom - t.top);
    EXPECT_EQ(bounds(&show).top, s.top);
    EXPECT_EQ(bounds(&show).bottom, s.bottom);
    ADMRect now{};
    items.GetBoundsRect(item(90), &now);
    EXPECT_EQ(now.bottom - now.top, frame.bottom - frame.top + 40);
}

// --- Panel list pane ----------------------------------------------------------------

struct NoQuestions : LumetraPanelList::Ask {
    // Lets the list run without a user: both questions get the fixed answer 1 at once, and the
    // information does nothing.
    int32_t DeleteQuestion() override { return 1; }
    int32_t NewPanelDialog(CLumetraPanel&) override { return 1; }
    void NewPanelInformation() override {}
};

TEST_F(Bars, ThePanelListPaneRunsTheListsBehaviour)
{
    // The pane is given pointers or references to the objects declared before it, so this order
    // keeps them alive until it is gone.
    CNewDataController memory;
    CLumetraData data(&memory, 1000, 1000, 72.0);
    CLumetraDataMarked marks(&data);
    for (const char* name : {"A", "B"})
        data.NewItem(qelTypes::VRect{0, 0, 100, 100})->SetName(name);
    NoQuestions ask;
    CLayout layout(&memory, nullptr);
    ASSERT_EQ(layout.LoadFromStream(LumetraRun::kPanelLayoutText, long(LumetraRun::kPanelLayoutSize), nullptr), 0);
    CLayoutFillFromLumetra fill(&data);
    LumetraPanelListPane pane(items, item(33), ItemPane::MemoryController(), &marks, &layout, &fill, 18000, data,
                              ask, nullptr, nullptr, plugin);
    Heard heard;
    pane.AddListener(&heard);

    // Nothing has been chosen yet, so the first press lands on the first panel.
    EXPECT_TRUE(pane.ObeyCommand(CCommander::CompactCommand(LumetraPanelList::kDownArrow, 0), nullptr));
    // Searches for the pair instead of comparing the list, so other messages may surround it.
    // 17213 with a panel is also what switches the operator bar on.
    EXPECT_NE(std::find(heard.got.begin(), heard.got.end(), std::pair<int32_t, void*>{17213, data.PanelAt(0)}),
              heard.got.end());
    EXPECT_FALSE(pane.ObeyCommand(CCommander::CompactCommand(LumetraPanelList::kDownArrow, kShift), nullptr));

    // The message carries its flag by address, so the variable must live until the call returns.
    // The copy is added after A and B, at index 2, and becomes the current panel.
    int32_t duplicate = 1;
    pane.ListenToMessage(17211, &duplicate);
    EXPECT_EQ(data.CountItems(), 3);
    EXPECT_EQ(pane.Panels().Current(), data.PanelAt(2));

    heard.got.clear();
    // Rows are numbered from BaseItem(), so one past it is the second panel, index 1.
    pane.NotifyUncheckMessage(marks.BaseItem() + 1);
    EXPECT_EQ(heard.got.at(0), (std::pair<int32_t, void*>{17402, data.PanelAt(1)}));
    EXPECT_EQ(data.PanelAt(1)->GetVisible(), 0);

    // The context menu over the first row: "group 2" chosen.
    qeladm::SetMenuResponder([](wxMenu& menu) {
        // The entry is found by the end of its label; the space before the digit keeps a label
        // ending in 12 from matching. With no match the menu is answered with no choice, and the
        // group check below fails.
        for (wxMenuItem* entry : menu.GetMenuItems())
            if (entry->GetItemLabelText().EndsWith(" 2"))
                return entry->GetId();
        return int(wxID_NONE);
    });
    // Cleared first, so that the row index is the only field set.
    TViewItemInfo info;
    info.Clear();
    info.dataIndex = marks.BaseItem();
    pane.NotifyRightClickMessage(&info);
    // The responder is not part of the fixture and would outlive this test, answering menus opened
    // by later ones.
    qeladm::SetMenuResponder(nullptr);
    EXPECT_EQ(data.PanelAt(0)->GetGroupID(), 2);
    pane.RemoveListener(&heard);
}

} // namespace
