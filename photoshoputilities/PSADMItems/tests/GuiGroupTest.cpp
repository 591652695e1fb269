// The group pane over the panes and items of a loaded dialog: bounds from
// the frame or from the visible members, moves and resizes of members and
// id items, showing and hiding (the frame never shown), the outermost
// group's target and messages only to listening members, and clones.
#include "GroupPane.h"
#include "PushButtonPanes.h"

#include "GuiItemSupport.h"
#include "PaneRecorder.h"
#include "qelADMTesting.h"

#include <memory>

namespace {

// Runs GroupPane against live controls of dialog 17000 and checks control bounds, visibility and
// recorded pane events. The fixture creates and shows the dialog, and its helpers bring control
// bounds and pane bounds into one order (top, left, bottom, right) so that they compare directly.
// Tests refer to an item either through a pane given to AddItem or by a bare id given to AddID.
// Panes and groups live inside a test body, so they are gone before TearDown drops the dialog
// wrapper.
class TestDialog : public BaseADMDialog {
public:
    using BaseADMDialog::BaseADMDialog;
};

// A pane that records what it hears and whether it became the target.
class Member : public ItemADMPane {
public:
    using ItemADMPane::ItemADMPane;
    void ListenToMessage(int32_t message, void* data) override
    {
        // Recorded first and then passed on, so the pane still handles the message as its base
        // class does.
        heard.push_back(message);
        ItemADMPane::ListenToMessage(message, data);
    }
    // Both target hooks write to one list, so a test can check their order as well as their
    // number.
    void BeTarget() override { events.push_back("target"); }
    void BeNotTarget() override { events.push_back("not target"); }
    std::vector<int32_t> heard;
    std::vector<std::string> events;
};

class Groups : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        // The suite is set on the class, not on a pane, so it has to be in place before a test
        // constructs one.
        ItemADMPane::SetDialogSuite(&dialogs);
        wrapper = std::make_unique<TestDialog>(dialogs);
        ASSERT_NE(wrapper->Create(plugin, nullptr, 17000), nullptr);
        own = wrapper->GetDialogRef();
        own->Show();
        // Visibility and bounds are read from the live controls, so the tests wait until the
        // dialog is on screen.
        qeltest::runUntil([&] { return own->IsShownOnScreen(); });
        qeltest::settle();
    }
    void TearDown() override
    {
        // The pointer in own came from the wrapper and is not cleared here, so nothing may use it
        // from this point on.
        wrapper.reset();
        ItemDialog::TearDown();
    }
    wxControl* at(long id) { return dialogs.GetItem(own, id); }
    std::array<int, 4> bounds(wxControl* item)
    {
        ADMRect r{};
        items.GetBoundsRect(item, &r);
        return {r.top, r.left, r.bottom, r.right};
    }
    // Asks the pane for its bounds, where bounds() asks the dialog item itself.
    static std::array<int, 4> of(ItemPane& pane)
    {
        Rect r;
        pane.GetBounds(&r);
        return {r.top, r.left, r.bottom, r.right};
    }
    std::unique_ptr<TestDialog> wrapper;
    wxDialog* own = nullptr;
};

TEST_F(Groups, BoundsComeFromTheFrameOrTheVisibleMembersAndItems)
{
    GroupPane none(items, wrapper.get());
    // With no frame, members or ids the bounds are four zeros, not an error.
    EXPECT_EQ(of(none), (std::array<int, 4>{0, 0, 0, 0}));

    // Items 1 (10,10 40x30) and 2 (60,10 40x30); item 6 is a button at 150,10.
    Member first(items, at(1));
    GroupPane plain(items, wrapper.get());
    plain.AddItem(&first);
    plain.AddID(2);
    // The union of {10, 10, 40, 50} and {10, 60, 40, 100}. Once item 2 is hidden, item 1's
    // rectangle alone remains.
    EXPECT_EQ(of(plain), (std::array<int, 4>{10, 10, 40, 100}));
    items.Show(at(2), false);
    EXPECT_EQ(of(plain), (std::array<int, 4>{10, 10, 40, 50}));
    items.Show(at(2), true);

    GroupPane framed(items, wrapper.get(), 13);
    EXPECT_FALSE(items.IsVisible(at(13)));
    framed.AddItem(&first);
    // The frame wins over the visible member, although the frame itself is hidden.
    EXPECT_EQ(of(framed), bounds(at(13)));
    // The frame's id stands first in the id list without an AddID call.
    EXPECT_EQ(framed.ID(0), 13);
}

TEST_F(Groups, MovesAndResizesReachMembersAndItems)
{
    Member first(items, at(1));
    GroupPane group(items, wrapper.get());
    group.AddItem(&first);
    group.AddID(2);
    // Spanning from (left 10, top 10): to (100, 50) everything moves by (90, 40).
    group.DoMove(100, 50);
    // Item 1 was {10, 10, 40, 50}: 40 is added to top and bottom, 90 to left and right.
    EXPECT_EQ(bounds(at(1)), (std::array<int, 4>{50, 100, 80, 140}));
    EXPECT_EQ(bounds(at(2)), (std::array<int, 4>{50, 150, 80, 190}));
    group.DoOffset(-5, 5);
    EXPECT_EQ(bounds(at(2)), (std::array<int, 4>{55, 145, 85, 185}));
    // Inflating adds to width and height and leaves the top left corner. Item 1 goes from {55, 95,
    // 85, 135} to {55, 95, 87, 145}.
    group.DoInflate(10, 2);
    EXPECT_EQ(bounds(at(1)), (std::array<int, 4>{55, 95, 87, 145}));
    EXPECT_EQ(bounds(at(2)), (std::array<int, 4>{55, 145, 87, 195}));
    // The size applies to the single item, not to the span of the group: item 2 becomes 20 by 20
    // at its old corner.
    group.DoSize(20, 20);
    EXPECT_EQ(bounds(at(2)), (std::array<int, 4>{55, 145, 75, 165}));

    // With a frame the frame's corner is the one placed.
    GroupPane framed(items, wrapper.get(), 13);
    framed.AddID(7);
    const auto frame = bounds(at(13));
    const auto button = bounds(at(7));
    // The horizontal position comes first, so left (index 1) precedes top (index 0). The button
    // moves by the same 7 and 3.
    framed.DoMove(frame[1] + 7, frame[0] + 3);
    EXPECT_EQ(bounds(at(13)), (std::array<int, 4>{frame[0] + 3, frame[1] + 7, frame[2] + 3, frame[3] + 7}));
    EXPECT_EQ(bounds(at(7)),
              (std::array<int, 4>{button[0] + 3, button[1] + 7, button[2] + 3, button[3] + 7}));
}

TEST_F(Groups, ShowingNeverShowsTheFrameAndHidingHidesIt)
{
    Member first(items, at(1));
    GroupPane group(items, wrapper.get(), 13);
    group.AddItem(&first);
    group.AddID(2);
    group.DoShow(false);
    EXPECT_FALSE(group.Visible());
    EXPECT_FALSE(items.IsVisible(at(1)));
    EXPECT_FALSE(items.IsVisible(at(2)));
    group.DoShow(true);
    // The group counts as visible although its frame stays hidden.
    EXPECT_TRUE(group.Visible());
    EXPECT_TRUE(items.IsVisible(at(1)));
    EXPECT_TRUE(items.IsVisible(at(2)));
    EXPECT_FALSE(items.IsVisible(at(13)));
    // Showing the group left the frame hidden, so it is shown by hand here. Otherwise the check
    // after DoHide would pass without DoHide touching the frame.
    items.Show(at(13), true);
    group.DoHide();
    EXPECT_FALSE(items.IsVisible(at(13)));
    EXPECT_FALSE(items.IsVisible(at(2)));
    EXPECT_FALSE(group.Visible());
}

TEST_F(Groups, TheOutermostGroupHoldsTheTarget)
{
    Member first(items, at(1)), second(items, at(2));
    GroupPane outer(items, wrapper.get()), inner(items, wrapper.get());
    // The nesting is outer holding inner and second, with first inside inner.
    outer.AddItem(&inner);
    inner.AddItem(&first);
    outer.AddItem(&second);
    EXPECT_EQ(inner.GetGroup(), &outer);
    EXPECT_TRUE(first.IsTarget(&second)); // no target yet: everyone is
    EXPECT_EQ(first.GetTarget(), nullptr);

    // Set through a member two levels down, the target is then reported by both groups.
    first.SetTarget(&first);
    EXPECT_EQ(outer.GetTarget(), static_cast<ItemPane*>(&first));
    EXPECT_EQ(inner.GetTarget(), static_cast<ItemPane*>(&first));
    // IsTarget asks about the pane passed in, not about the pane it is called on.
    EXPECT_TRUE(second.IsTarget(&first));
    EXPECT_FALSE(second.IsTarget(&second));
    inner.SetTarget(&second);
    first.SetTarget(&second); // the same again changes nothing
    EXPECT_EQ(outer.GetTarget(), static_cast<ItemPane*>(&second));
    // The ItemPane part stands for the pane as well.
    EXPECT_TRUE(first.IsTarget(static_cast<ItemPane*>(&second)));
    // One entry for gaining and one for losing the target: setting the same target twice must not
    // announce it again.
    EXPECT_EQ(first.events, (std::vector<std::string>{"target", "not target"}));
    EXPECT_EQ(second.events, (std::vector<std::string>{"target"}));
}

TEST_F(Groups, MessagesReachOnlyTheListeningMembersInOrder)
{
    Member first(items, at(1)), second(items, at(2));
    GroupPane group(items, wrapper.get());
    group.AddItem(&first);
    group.AddItem(&second);
    second.StopListening();
    group.ListenToMessage(18555, nullptr);
    second.StartListening();
    group.RemoveItem(&first);
    group.ListenToMessage(18556, nullptr);
    // The first message came while second was not listening, the second one after first had left
    // the group.
    EXPECT_EQ(first.heard, (std::vector<int32_t>{18555}));
    EXPECT_EQ(second.heard, (std::vector<int32_t>{18556}));
    EXPECT_EQ(group.CountMembers(), 1);
    group.RemoveID(99); // not there
    EXPECT_EQ(group.CountIDs(), 0);
}

TEST_F(Groups, ACloneCopiesMembersAndItemsAndTakesTheNewFrame)
{
    auto push = std::make_unique<PushButtonPane>(items, at(1));
    GroupPane group(items, wrapper.get(), 10); // a static text stands for the area
    group.AddItem(push.get());
    group.AddID(2);
    // Read before cloning, because the copied items take the ids that follow: frame + 1, member's
    // item + 2, copy of item 2 + 3.
    const long highest = ItemADMPane::GetMaxID(own);
    std::unique_ptr<ItemPane> copy(group.Clone());
    auto* clone = dynamic_cast<GroupPane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->FrameID(), highest + 1);
    EXPECT_FALSE(items.IsVisible(at(highest + 1)));
    EXPECT_EQ(bounds(at(highest + 1)), bounds(at(10)));
    ASSERT_EQ(clone->CountMembers(), 1);
    // The test takes over the cloned member. Declared after copy, it is destroyed while the cloned
    // group still exists.
    std::unique_ptr<ItemPane> owned(clone->Member(0));
    auto* member = dynamic_cast<PushButtonPane*>(owned.get());
    ASSERT_NE(member, nullptr);
    // The copied member must point to the new group, not to the one it was copied from.
    EXPECT_EQ(member->GetGroup(), clone);
    EXPECT_EQ(items.GetID(member->GetItemRef()), highest + 2);
    // The two ids are the new frame and the copy of item 2. The member's item is not counted among
    // them.
    ASSERT_EQ(clone->CountIDs(), 2);
    EXPECT_EQ(clone->ID(0), highest + 1);
    EXPECT_EQ(clone->ID(1), highest + 3);
    EXPECT_EQ(bounds(at(highest + 3)), bounds(at(2)));
}

} // namespace
