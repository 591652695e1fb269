// The view container's mouse over 30 test items in one column (cells 30
// pixels high from the inner top 1): selection with each modifier and the
// order of its messages, the anchor, single selection, clicks on empty
// space and on the empty tail of the last row, the long press with its
// timer fired by the test, double clicks for the fields a pane edits, and
// the step to the next field after an edit.
#include "GuiItemSupport.h"
#include "ViewContainerTestSupport.h"
#include "qelADMTesting.h"

#include <wx/timer.h>

#include <memory>

namespace {

using viewtest::Items;

constexpr unsigned short kShift = 32, kCommand = 64, kOption = 128, kRight = 256, kDouble = 2048;

class Pane : public ViewContainerPaneDD {
public:
    using ViewContainerPaneDD::ViewContainerPaneDD;
    void SetEditing(bool on) { mEditing = on; }
};

class Mouse : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
    }
    // Local 102 x 202 by default: a view of 100 x 200 inside the margins.
    std::unique_ptr<Pane> pane(Items* container, CLayout* layout, int16 width = 102)
    {
        const ADMRect r{10, 10, 212, int16(10 + width)};
        wxControl* item = dialogs.CreateItem(dialog, ++_next, "ADM User Type", &r, nullptr, nullptr, 0);
        EXPECT_NE(item, nullptr);
        auto p = std::make_unique<Pane>(items, item, nullptr, container, layout, &filler);
        p->SetCTRL(container, layout, &filler);
        p->AddListener(&heard);
        heard.heard.clear();
        return p;
    }
    bool track(Pane& p, int32 action, short h, short v, unsigned short modifiers = 0)
    {
        qeladm::TrackerEvent event;
        event.action = action;
        event.point = ADMPoint{v, h};
        event.modifiers = modifiers;
        return qeladm::SendTrackerEvent(items, p.GetItemRef(), event);
    }
    void click(Pane& p, short h, short v, unsigned short modifiers = 0)
    {
        track(p, 2, h, v, modifiers);
        track(p, -2, h, v, modifiers);
    }
    // The middle of the cell of the item in the one column.
    static short rowOf(int index) { return short(1 + 30 * index + 15); }
    void select(Items& c, std::vector<int> which)
    {
        c.bits.assign(c.bits.size(), 0);
        for (int i : which)
            c.bits[size_t(i)] = 1;
    }

    viewtest::Filler filler;
    viewtest::Heard heard;
    viewtest::Layout body{viewtest::kBody};

private:
    long _next = 40;
};

TEST_F(Mouse, ClicksSelectByTheirModifiersAndAnnounceInOrder)
{
    struct Case {
        const char* name;
        std::vector<int> before;
        int anchor; // the item a plain click makes the anchor first, -1 for none
        bool single, commandAlways;
        unsigned short modifiers;
        int item;
        std::vector<std::string> heard;
        std::vector<int> after;
        int anchorAfter;
    };
    const std::vector<Case> cases = {
        {"plain over three others",
         {1, 2, 3},
         -1,
         false,
         false,
         0,
         5,
         {"18202:1", "18202:2", "18202:3", "18201:5", "18203:-2"},
         {5},
         5},
        {"plain on the only selected", {4}, -1, false, false, 0, 4, {}, {4}, 4},
        {"shift from the anchor",
         {5},
         5,
         false,
         false,
         kShift,
         2,
         {"18202:5", "18201:2", "18201:3", "18201:4", "18201:5", "18203:3"},
         {2, 3, 4, 5},
         5},
        {"shift with single selection",
         {5},
         5,
         true,
         false,
         kShift,
         2,
         {"18202:5", "18201:5", "18203:0"},
         {5},
         5},
        {"shift without an anchor",
         {3},
         -1,
         false,
         false,
         kShift,
         6,
         {"18202:3", "18201:6", "18203:0"},
         {6},
         -1},
        {"command on a selected item",
         {2, 3},
         -1,
         false,
         false,
         kCommand,
         3,
         {"18202:3", "18203:-1"},
         {2},
         3},
        {"command adds", {2}, -1, false, false, kCommand, 6, {"18201:6", "18203:1"}, {2, 6}, 6},
        {"command with single selection replaces",
         {2},
         -1,
         true,
         false,
         kCommand,
         6,
         {"18202:2", "18201:6", "18203:0"},
         {6},
         6},
        {"command always adds a plain click", {1}, -1, false, true, 0, 4, {"18201:4", "18203:1"}, {1, 4}, 4},
        {"option wins over command",
         {1},
         -1,
         false,
         false,
         kOption | kCommand,
         4,
         {"18202:1", "18201:4", "18203:0"},
         {4},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items container(30);
        auto p = pane(&container, &body.layout);
        p->SetSingleSelection(c.single);
        if (c.anchor != -1)
            click(*p, 50, rowOf(c.anchor));
        select(container, c.before);
        p->SetCommandAllways(c.commandAlways);
        heard.heard.clear();
        click(*p, 50, rowOf(c.item), c.modifiers);
        EXPECT_EQ(heard.heard, c.heard);
        EXPECT_EQ(container.selected(), c.after);
        EXPECT_EQ(p->Anchor(), c.anchorAfter);
    }
}

TEST_F(Mouse, EmptySpaceDeselectsAllUnlessASelectionMustStayAndFillsNothing)
{
    Items container(10);
    auto p = pane(&container, &body.layout, 302);
    // Three columns along the rows: the last row holds item 9 and two
    // empty cells.
    p->SetDirHorizontal(1);
    p->SetColumns(3);
    select(container, {1, 9});
    filler.filled.clear();
    click(*p, 1 + 100 + 50, 1 + 90 + 15, kDouble);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18201:-1", "18203:-2"}));
    EXPECT_TRUE(container.selected().empty());
    EXPECT_EQ(p->Anchor(), -1);
    EXPECT_TRUE(filler.filled.empty());

    // A right click there announces no item.
    heard.heard.clear();
    click(*p, 1 + 200 + 50, 1 + 90 + 15, kRight);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18205:-1/-1"}));
    EXPECT_TRUE(filler.filled.empty());

    select(container, {2});
    p->SetAllwaysSelection(1);
    heard.heard.clear();
    click(*p, 1 + 200 + 50, 1 + 90 + 15);
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_EQ(container.selected(), std::vector<int>{2});
}

TEST_F(Mouse, TheLongPressIsAnnouncedOnceAndItsAbortOnlyAfterItFired)
{
    Items container(30);
    auto p = pane(&container, &body.layout);
    p->ChangeMessage(0, 18300);
    track(*p, 2, 50, rowOf(5));
    ASSERT_NE(p->MouseDownTimer(), nullptr);
    EXPECT_TRUE(heard.heard.empty());
    p->MouseDownTimer()->Notify();
    p->MouseDownTimer()->Notify();
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18300:5"}));
    track(*p, -2, 50, rowOf(5));
    EXPECT_EQ(p->MouseDownTimer(), nullptr);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18300:5", "18300:5", "18201:5", "18203:1"}));

    // Released before it fired: no abort.
    heard.heard.clear();
    track(*p, 2, 50, rowOf(6));
    track(*p, -2, 50, rowOf(6));
    EXPECT_EQ(p->MouseDownTimer(), nullptr);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18202:5", "18201:6", "18203:0"}));
}

TEST_F(Mouse, ADoubleClickAnnouncesTheFieldsThePaneEdits)
{
    struct Case {
        const char* name;
        bool userOnly;
        short v; // within the cell of item 5
        bool announced;
        int element;
    };
    const Case cases[] = {
        {"a plain field", false, 3, true, 0},           {"a plain field, user-only", true, 3, false, 0},
        {"a user field, user-only", true, 13, true, 1}, {"a document field, user-only", true, 23, false, 2},
        {"a document field", false, 23, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items container(30);
        auto p = pane(&container, &body.layout);
        p->SetEditUSROnly(c.userOnly);
        select(container, {5});
        bool handled = false;
        heard.onHeard = [&](int32_t message, void* data) {
            if (message == 18204 && handled)
                static_cast<TViewItemInfo*>(data)->handled = 1;
        };
        for (bool h : {false, true}) {
            handled = h;
            heard.heard.clear();
            click(*p, 10, short(1 + 150 + c.v), kDouble);
            if (c.announced) {
                EXPECT_EQ(heard.heard, std::vector<std::string>{"18204:5/" + std::to_string(c.element)});
                // Editing stays on only while an editor took the field.
                EXPECT_EQ(p->Editing(), h);
            } else {
                EXPECT_TRUE(heard.heard.empty());
                EXPECT_FALSE(p->Editing());
            }
        }
        // Any tracked event while editing ends the edit.
        if (c.announced) {
            heard.heard.clear();
            track(*p, 2, 10, rowOf(6));
            ASSERT_FALSE(heard.heard.empty());
            EXPECT_EQ(heard.heard.front(), "18076:-");
        }
        heard.onHeard = nullptr;
        p->SetEditing(false);
        p->mEditEnabled = false;
        heard.heard.clear();
        click(*p, 10, short(1 + 150 + c.v), kDouble);
        EXPECT_TRUE(heard.heard.empty());
    }
}

TEST_F(Mouse, AnEditWithTheNextFieldFlagMovesOnOnTheTimerAfterScrollingFirst)
{
    Items container(30);
    auto p = pane(&container, &body.layout);
    TViewItemInfo info;
    // Item 5 is in view: the next field (element 2) on the first tick.
    p->GetItemInfo(1, 5, 0, &info);
    info.changeFlags = 2;
    p->ListenToMessage(18075, &info);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18075:5/1"}));
    ASSERT_NE(p->FieldStepTimer(), nullptr);
    p->FieldStepTimer()->Notify();
    EXPECT_EQ(p->FieldStepTimer(), nullptr);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18075:5/1", "18204:5/2"}));

    // Item 8 first scrolls into view, the field follows on the next tick
    // at the cell's new place; element 3 is no field, so 2 comes round to 0.
    heard.heard.clear();
    p->GetItemInfo(2, 8, 0, &info);
    info.changeFlags = 2;
    TViewItemInfo announced;
    heard.onHeard = [&](int32_t message, void* data) {
        if (message == 18204)
            announced = *static_cast<TViewItemInfo*>(data);
    };
    p->ListenToMessage(18075, &info);
    ASSERT_NE(p->FieldStepTimer(), nullptr);
    p->FieldStepTimer()->Notify();
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18075:8/2"}));
    ASSERT_NE(p->FieldStepTimer(), nullptr);
    EXPECT_EQ(p->GetOriginV(), 8 * 30 + 29 - 201);
    p->FieldStepTimer()->Notify();
    EXPECT_EQ(p->FieldStepTimer(), nullptr);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18075:8/2", "18204:8/0"}));
    EXPECT_EQ(announced.itemRect.top, 1 + 240 - p->GetOriginV());
    heard.onHeard = nullptr;

    // A new edit stops a step still waiting.
    p->GetItemInfo(1, 5, 0, &info);
    p->ListenToMessage(18075, &info);
    ASSERT_NE(p->FieldStepTimer(), nullptr);
    p->EditTextTABStopTimer();
    EXPECT_EQ(p->FieldStepTimer(), nullptr);
}

} // namespace
