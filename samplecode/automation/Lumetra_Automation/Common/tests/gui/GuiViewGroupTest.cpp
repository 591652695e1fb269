// The simulation dialog's view group over items of a loaded dialog: the
// buttons placed below the list, the scroll bar's and the editable text's
// renumbered messages, resizing and the group's two messages.
#include "CLumetraData.h"
#include "CLumetraDataMarked.h"
#include "CNewDataController.h"
#include "EditLayoutTextPane.h"
#include "GuiItemSupport.h"
#include "ItemPane.h"
#include "LumetraInfoSTextPane.h"
#include "LumetraViewGroup.h"
#include "SliderPanes.h"

namespace {

// Sets up the dialog and then points the item panes at its suite, so panes built in a test find
// their items.
class ViewGroup : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
    }
    Rect bounds(ItemPane* pane)
    {
        Rect r{};
        pane->GetBounds(&r);
        return r;
    }
};

TEST_F(ViewGroup, LaysOutRenumbersAndResizes)
{
    CNewDataController memory;
    CLumetraData data(&memory, 1000, 1000, 72.0);
    CLumetraDataMarked panels(&data);
    TLumetraViewGroupItems ids{item(1), item(8), item(6), item(7), item(10), item(14)};
    LumetraViewGroup group(items, nullptr, plugin, ids, ItemPane::MemoryController(), &panels, nullptr,
                           nullptr);

    // These rectangles are taken before any resizing; every later expectation is a difference from
    // them.
    const Rect list = bounds(group.List()), add = bounds(group.NewButton()),
               pref = bounds(group.PreferencesButton());
    EXPECT_EQ(add.right, list.right);
    EXPECT_EQ(add.top, list.bottom + 2);
    // The two buttons overlap by one pixel, so their edges share a column.
    EXPECT_EQ(pref.right, add.left + 1);
    EXPECT_EQ(pref.top, add.top);
    EXPECT_EQ(group.ScrollBar()->ValueMessage(), 17201);

    const Rect scroll = bounds(group.ScrollBar()), info = bounds(group.Information()),
               edit = bounds(group.EditText());
    // The arguments are width, then height: the list takes both, the scroll bar moves by 10 and
    // grows by 20, and the items below the list move down by 20.
    group.DoInflate(10, 20);
    Rect now = bounds(group.List());
    EXPECT_EQ(now.right - now.left, list.right - list.left + 10);
    EXPECT_EQ(now.bottom - now.top, list.bottom - list.top + 20);
    now = bounds(group.ScrollBar());
    EXPECT_EQ(now.left, scroll.left + 10);
    EXPECT_EQ(now.bottom - now.top, scroll.bottom - scroll.top + 20);
    EXPECT_EQ(bounds(group.NewButton()).top, add.top + 20);
    EXPECT_EQ(bounds(group.PreferencesButton()).top, pref.top + 20);
    EXPECT_EQ(bounds(group.Information()).top, info.top + 20);
    EXPECT_EQ(bounds(group.EditText()).top, edit.top);

    // The point starts with its vertical part, so 5 is the height and 3 the width. The second
    // inflation adds to the first: 10 + 3 = 13.
    ADMPoint by{5, 3}; // v, h
    group.ListenToMessage(LumetraViewGroup::kMsgInflate, &by);
    EXPECT_EQ(bounds(group.List()).right - bounds(group.List()).left, list.right - list.left + 13);
    group.ListenToMessage(LumetraViewGroup::kMsgOffset, &by);
    // Only the offset moves the text; both inflations left its left and top edges alone.
    EXPECT_EQ(bounds(group.EditText()).left, edit.left + 3);
    EXPECT_EQ(bounds(group.EditText()).top, edit.top + 5);
    // Taken as an offset, this message would move the text to edit.left + 6.
    group.ListenToMessage(18021, &by); // any other message: ignored
    EXPECT_EQ(bounds(group.EditText()).left, edit.left + 3);
}

} // namespace
