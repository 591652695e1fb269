// Dialog event dispatch: notifications to the dialog's proc before the
// item's, the default button and Return, key translation, tab navigation.
#include "GuiItemSupport.h"

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

using qeltest::ItemDialog;

// Holds one call of dialogTrack, copied by value out of the tracker, so that a test can check it
// after the call has returned.
struct Key {
    uint16 virtualKey;
    ADMModifiers modifiers;
    int32 action;
};

// The list is a function-local static and outlives each test. A test must therefore clear it
// before the stroke it wants to count.
std::vector<Key>& keys()
{
    static std::vector<Key> k;
    return k;
}

unsigned char dialogTrack(wxDialog*, qelADMTracker* t)
{
    keys().push_back({t->virtualKey, t->modifiers, t->action});
    return 0;
}

// A key stroke as the dialog's char hook sees it, from the window;
// answers whether the stroke was kept from the toolkit.
bool stroke(wxDialog* dialog, wxWindow* from, int code)
{
    // The event is built by hand and processed at once, so its effects on the procs are there to
    // check when the function returns. It carries just the key code and the window it comes from;
    // no modifier is set on it.
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = code;
    e.SetEventObject(from);
    return dialog->GetEventHandler()->ProcessEvent(e);
}

// Sends the event through the window's own handler, from where a command event climbs to the
// parents unless it is handled. The answer is true when a handler took the event and did not skip
// it.
bool command(wxWindow* window, wxEventType type)
{
    wxCommandEvent e(type, window->GetId());
    e.SetEventObject(window);
    return window->GetEventHandler()->ProcessEvent(e);
}

// Shift held on the virtual keyboard while it lives.
class ShiftHeld {
public:
    ShiftHeld()
    {
        _input.KeyDown(WXK_SHIFT);
        // The simulated key goes through the display server, so its state changes some time after
        // the call. Without the wait, the next step could still see Shift up.
        qeltest::runUntil([] { return wxGetMouseState().ShiftDown(); });
    }
    ~ShiftHeld()
    {
        _input.KeyUp(WXK_SHIFT);
        // Waits for the release as well, so that a held Shift does not leak into later steps or
        // the next test.
        qeltest::runUntil([] { return !wxGetMouseState().ShiftDown(); });
    }

private:
    wxUIActionSimulator _input;
};

// Stands in for a press of Tab: the dialog gets the navigation event directly, and the focus can
// be read right after the call.
void navigate(wxDialog* dialog, bool forward)
{
    wxNavigationKeyEvent e;
    e.SetDirection(forward);
    e.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(e);
}

} // namespace

TEST(Keys, ToolkitKeysBecomeTheHostsVirtualKeys)
{
    // Several toolkit codes fold into one key: '+', WXK_ADD and WXK_NUMPAD_ADD give 237. The
    // keypad's Enter gives 3 and stays apart from Return's 13. 'a' and 127 pass unchanged, while
    // 31 and 400 have no counterpart and give -1.
    const std::pair<int, int32> cases[] = {
        {WXK_BACK, 8},       {WXK_TAB, 9},         {WXK_RETURN, 13},  {WXK_ESCAPE, 27}, {'+', 237},
        {WXK_ADD, 237},      {WXK_NUMPAD_ADD, 237}, {'-', 236},       {WXK_SUBTRACT, 236},
        {WXK_NUMPAD_SUBTRACT, 236}, {WXK_END, 5},  {WXK_HOME, 4},     {WXK_LEFT, 28},   {WXK_UP, 30},
        {WXK_RIGHT, 29},     {WXK_DOWN, 31},       {WXK_PAGEUP, 6},   {WXK_PAGEDOWN, 7}, {WXK_NUMPAD_ENTER, 3},
        {'a', 'a'},          {127, 127},           {400, -1},         {31, -1},
    };
    for (const auto& [code, key] : cases)
        EXPECT_EQ(qelADMVirtualKey(code), key) << code;
}

TEST_F(ItemDialog, TheDefaultButtonNotifiesAndDoesNotCloseTheDialog)
{
    auto* ok = item(6);
    auto* other = item(7);
    ASSERT_TRUE(dialogs.SetDefaultItemID(dialog, 6));
    dialogs.SetNotifyProc(dialog, qeltest::dialogHeard);
    // Just the default button gets an item proc. That is why it is heard of twice below, by dialog
    // and item, and the other button once, by the dialog.
    items.SetNotifyProc(ok, qeltest::itemHeard);
    EXPECT_TRUE(command(ok, wxEVT_BUTTON)); // kept from the dialog's own handling
    const auto about = qeltest::heardAbout(ok);
    // An assertion, not an expectation: the lines below index the list and must not run when it is
    // shorter.
    ASSERT_EQ(about.size(), 2u);
    EXPECT_EQ(about[0].who, "dialog");
    EXPECT_EQ(about[1].who, "item");
    EXPECT_EQ(about[0].type, "ADM User Changed Notifier");
    EXPECT_FALSE(command(other, wxEVT_BUTTON)); // left to the toolkit
    EXPECT_EQ(qeltest::heardAbout(other).size(), 1u);
}

TEST_F(ItemDialog, EachEventGetsItsNotifierType)
{
    auto* field = item(3);
    dialogs.SetNotifyProc(dialog, qeltest::dialogHeard);
    items.SetNotifyProc(field, qeltest::itemHeard);
    struct Case {
        wxEventType type;
        const char* notifier;
    } cases[] = {
        {wxEVT_TEXT, "ADM Intermediate Changed Notifier"},
        {wxEVT_TEXT_COPY, "ADM Post Clipboard Copy Notifier"},
        {wxEVT_TEXT_CUT, "ADM Post Clipboard Cut Notifier"},
        {wxEVT_TEXT_PASTE, "ADM Post Clipboard Paste Notifier"},
        {wxEVT_TEXT_ENTER, "ADM User Changed Notifier"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count of two belongs to this one event.
        qeltest::heard().clear();
        // Handlers for the clipboard event types take a wxClipboardTextEvent, so a plain
        // wxCommandEvent would be the wrong object for them.
        if (c.type == wxEVT_TEXT_COPY || c.type == wxEVT_TEXT_CUT || c.type == wxEVT_TEXT_PASTE) {
            wxClipboardTextEvent e(c.type, field->GetId());
            e.SetEventObject(field);
            field->GetEventHandler()->ProcessEvent(e);
        } else {
            command(field, c.type);
        }
        const auto about = qeltest::heardAbout(field);
        ASSERT_EQ(about.size(), 2u) << c.notifier;
        EXPECT_EQ(about[0].type, c.notifier);
        EXPECT_EQ(about[0].who, "dialog");
    }

    // The dialog's own events notify the dialog with no item.
    qeltest::heard().clear();
    wxSizeEvent size(wxSize(300, 200), dialog->GetId());
    size.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(size);
    wxMoveEvent move(wxPoint(5, 5), dialog->GetId());
    move.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(move);
    wxShowEvent hide(dialog->GetId(), false);
    hide.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(hide);
    // Asking for the null item picks out the notifications sent without one. They come in the
    // order of the events above: size, move, hide.
    const auto own = qeltest::heardAbout(nullptr);
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[0].type, "ADM Bounds Changed Notifier");
    EXPECT_EQ(own[1].type, "ADM Window Moved By Drag");
    EXPECT_EQ(own[2].type, "ADM Hide Window Notifier");
}

TEST_F(ItemDialog, ReturnInAFieldCommitsItAndLeavesIt)
{
    show();
    auto* field = item<wxTextCtrl>(3);
    dialogs.SetNotifyProc(dialog, qeltest::dialogHeard);
    field->SetFocus();
    // The focus may arrive later than the SetFocus call, so the test runs events until it is
    // there.
    qeltest::runUntil([&] { return wxWindow::FindFocus() == field; });
    ASSERT_EQ(wxWindow::FindFocus(), field);
    field->ChangeValue("12");
    // ChangeValue sends no text event and resets the modified flag, so the field must be marked
    // dirty after it. In the other order the check for a cleared flag would pass without any
    // commit.
    field->MarkDirty();
    command(field, wxEVT_TEXT_ENTER);
    EXPECT_FALSE(field->IsModified());
    // The flag is checked right after the event, but the focus only once pending events have run.
    qeltest::settle();
    EXPECT_NE(wxWindow::FindFocus(), field);
    // The focus does not go on to another field; the dialog's hidden panel takes it.
    EXPECT_EQ(wxWindow::FindFocus(), dialogs.GetHiddenPanel(dialog));

    // Return in a multi-line field is a line break, kept from the dialog.
    auto* lines = item<wxTextCtrl>(12);
    lines->ChangeValue("a");
    // A char hook event made by hand types nothing by itself, so the new line in the value shows
    // that the dialog's handling put it there. Tab below works the same way.
    EXPECT_TRUE(stroke(dialog, lines, WXK_RETURN));
    EXPECT_EQ(lines->GetValue(), "a\n");
    EXPECT_TRUE(stroke(dialog, lines, WXK_TAB));
    EXPECT_EQ(lines->GetValue(), "a\n\t");
}

TEST_F(ItemDialog, KeyStrokesReachTheTrackProcsTranslated)
{
    show();
    dialogs.SetTrackProc(dialog, dialogTrack);
    auto* custom = item(1);
    keys().clear();
    stroke(dialog, custom, 400); // no host key: nobody hears it
    EXPECT_TRUE(keys().empty());
    stroke(dialog, custom, WXK_LEFT);
    ASSERT_EQ(keys().size(), 1u);
    EXPECT_EQ(keys()[0].virtualKey, 28);
    EXPECT_EQ(keys()[0].action, -15);
    {
        // Shift must really be held, because the event itself carries no modifier. With it, '=' is
        // heard as 237, the same key as '+', and bit 0x20 is clear in the recorded modifiers.
        ShiftHeld shift;
        keys().clear();
        stroke(dialog, custom, '=');
        ASSERT_EQ(keys().size(), 1u);
        EXPECT_EQ(keys()[0].virtualKey, 237);
        EXPECT_EQ(keys()[0].modifiers & 0x20, 0u);
    }
    // Plain typing in a field stays with the field.
    keys().clear();
    // The false answer leaves the stroke to the toolkit, and the dialog's track proc is not called
    // for it.
    EXPECT_FALSE(stroke(dialog, item(3), 'x'));
    EXPECT_TRUE(keys().empty());
}

TEST_F(ItemDialog, TabFollowsTheTabOrderPastDisabledItems)
{
    show();
    auto* a = item(3);
    auto* b = item(14);
    auto* c = item(12);
    // The order is a, b, c by item id, and differs from the numeric order of the ids.
    const int order[] = {3, 14, 12};
    dialogs.SetTabOrder(dialog, order, 3);
    auto focusOn = [](wxWindow* w) {
        w->SetFocus();
        qeltest::runUntil([&] { return wxWindow::FindFocus() == w; });
        // ASSERT_EQ leaves just the lambda here: a focus that never arrives is recorded as a
        // failure, and the test goes on.
        ASSERT_EQ(wxWindow::FindFocus(), w);
    };
    focusOn(a);
    navigate(dialog, true);
    EXPECT_EQ(wxWindow::FindFocus(), b);
    {
        ShiftHeld shift;
        focusOn(a);
        navigate(dialog, false);
        EXPECT_EQ(wxWindow::FindFocus(), c); // from the first back to the last
        b->Disable();
        focusOn(c);
        navigate(dialog, false);
        // Back from c is b, which is disabled. The search then goes forward from b and meets c, so
        // the focus ends where it began and does not reach a.
        EXPECT_EQ(wxWindow::FindFocus(), c); // forward from the disabled one
    }
    // The search starts at index 1, the disabled b, and goes on to c at index 2.
    EXPECT_EQ(dialogs.FindFirstEnabledItem(dialog, 1, {3, 14, 12}), c);
}

TEST_F(ItemDialog, ClicksOnTheBackgroundNotifyTheDialogWithoutAnItem)
{
    show();
    auto* custom = item(1);
    dialogs.SetNotifyProc(dialog, qeltest::dialogHeard);
    items.SetNotifyProc(custom, qeltest::itemHeard);
    items.SetTrackProc(custom, [](wxControl*, qelADMTracker*) -> unsigned char { return 0; });
    qeltest::settle();
    // Showing the dialog may notify too, so those records are dropped before the press is counted.
    qeltest::heard().clear();
    qeltest::mouse(dialog, wxEVT_LEFT_DOWN, wxPoint(380, 250));
    ASSERT_EQ(qeltest::heard().size(), 1u);
    EXPECT_EQ(qeltest::heard()[0].who, "dialog");
    EXPECT_EQ(qeltest::heard()[0].item, nullptr);
    EXPECT_EQ(qeltest::heard()[0].type, "ADM User Changed Notifier");

    // A click passed on from a custom control is that control's, once.
    qeltest::click(custom);
    // Drops what the control's own click recorded. The next press on the background must again
    // come with no item, so the earlier click may not still count as its source.
    qeltest::heard().clear();
    qeltest::mouse(dialog, wxEVT_LEFT_DOWN, wxPoint(380, 250));
    ASSERT_EQ(qeltest::heard().size(), 1u);
    EXPECT_EQ(qeltest::heard()[0].item, nullptr);
}

TEST_F(ItemDialog, FocusEnteringAFieldIsAPreSelectionChange)
{
    show();
    auto* field = item<wxTextCtrl>(3);
    dialogs.SetNotifyProc(dialog, qeltest::dialogHeard);
    qeltest::settle();
    // Whatever showing the dialog caused is dropped, so the first record about the field comes
    // from the focus set below.
    qeltest::heard().clear();
    field->SetFocus();
    qeltest::runUntil([&] { return !qeltest::heardAbout(field).empty(); });
    const auto about = qeltest::heardAbout(field);
    // The number of notifications is left open; the test pins the type of the first.
    ASSERT_FALSE(about.empty());
    EXPECT_EQ(about[0].type, "ADM Pre Selection Change Notification");
}
