// The dialog suite's event dispatch: notifications, key strokes and the
// tab order.
#include "qelADMDialog.h"

#include "qelADMItem.h"
#include "qelADMList.h"
#include "qelADMUtils.h"
#include "qelCustomCtrl.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// Takes the focus away from a text field once the current event is done.
struct FocusHiderFunc {
    // Run through CallAfter on the text field, so the call is dropped if that field is destroyed
    // first.
    wxDialog* dialog;
    qelADMDialogSuite5* suite;
    void operator()() const { suite->FocusHiddenPanel(dialog); }
};

// Bits as qelADMUtils::GetModifiers reports them. kCapsLock stays out of kKeyModifiers, so a key
// pressed with Caps Lock on still counts as plain.
constexpr ADMModifiers kShift = 0x20;
constexpr ADMModifiers kCommand = 0x40;
constexpr ADMModifiers kOption = 0x80;
constexpr ADMModifiers kCapsLock = 0x1000;
constexpr ADMModifiers kKeyModifiers = kShift | kCommand | kOption | 0x100;

// Reads the keyboard and mouse as they are now, not as they were when the event was made.
ADMModifiers currentModifiers()
{
    return qelADMUtils::GetModifiers(wxGetMouseState());
}

// The user data belongs to the binding being served, so this finds the dialog even when the event
// came up from a child. Null when the binding carries no DataWrapper.
wxDialog* dialogOf(const wxEvent& event)
{
    auto* wrapper = dynamic_cast<DataWrapper*>(event.GetEventUserData());
    return wrapper ? wrapper->m_dialog : nullptr;
}

// Bound for every id: command events propagate from the controls up to the dialog, where a single
// binding catches them.
const wxEventType kAnySource[] = {wxEVT_LEFT_UP,       wxEVT_LEFT_DOWN,          wxEVT_BUTTON,
                                  wxEVT_CHECKBOX,      wxEVT_RADIOBUTTON,        wxEVT_COMBOBOX,
                                  wxEVT_CHOICE,        wxEVT_TEXT,               wxEVT_TEXT_ENTER,
                                  wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED,
                                  wxEVT_TEXT_COPY,     wxEVT_TEXT_CUT,           wxEVT_TEXT_PASTE,
                                  wxEVT_CHILD_FOCUS};
// Bound to the dialog's own id alone; _unbindEvents must pass the same id to find these bindings
// again.
const wxEventType kOwnId[] = {wxEVT_SIZE, wxEVT_MOVE, wxEVT_ACTIVATE, wxEVT_SHOW};

} // namespace

int32 qelADMVirtualKey(int code)
{
    switch (code) {
    // These codes lie below 32, so the default range would turn them into -1.
    case WXK_BACK:
    case WXK_TAB:
    case WXK_RETURN:
    case WXK_ESCAPE:
        return code;
    case '+':
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
        return 237;
    case '-':
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
        return 236;
    case WXK_END: return 5;
    case WXK_HOME: return 4;
    case WXK_LEFT: return 28;
    case WXK_UP: return 30;
    case WXK_RIGHT: return 29;
    case WXK_DOWN: return 31;
    case WXK_PAGEUP: return 6;
    case WXK_PAGEDOWN: return 7;
    case WXK_NUMPAD_ENTER: return 3;
    default:
        // Printable codes stand for themselves: 'A' (65) gives 65, while WXK_F1 is above 127 and
        // gives -1. '+' and '-' are in this range too, but the cases above take them first.
        return code >= 32 && code <= 127 ? code : -1;
    }
}

void qelADMDialogSuite5::_bindEvents(wxDialog* dialog)
{
    // The toolkit sends the character hook before the ordinary key events, so the suite sees a key
    // before the focused control does. Each binding owns and deletes its user data, hence a new
    // DataWrapper for each.
    dialog->Bind(wxEVT_CHAR_HOOK, &qelADMDialogSuite5::HandleKeyDownEvent, this, wxID_ANY, wxID_ANY,
                 new DataWrapper(dialog));
    dialog->Bind(wxEVT_NAVIGATION_KEY, &qelADMDialogSuite5::HandleNavKeyEvent, this, wxID_ANY, wxID_ANY,
                 new DataWrapper(dialog));
    for (wxEventType type : kAnySource)
        dialog->Bind(type, &qelADMDialogSuite5::HandleEvent, this, wxID_ANY, wxID_ANY, new DataWrapper(dialog));
    for (wxEventType type : kOwnId)
        dialog->Bind(type, &qelADMDialogSuite5::HandleEvent, this, dialog->GetId(), wxID_ANY,
                     new DataWrapper(dialog));
    // Focus events do not propagate to the parent, so loss of focus has to be bound on each text
    // field itself. The loop covers the direct children present at this moment.
    for (wxWindow* child : dialog->GetChildren())
        if (dynamic_cast<wxTextCtrl*>(child))
            child->Bind(wxEVT_KILL_FOCUS, &qelADMDialogSuite5::HandleEvent, this, wxID_ANY, wxID_ANY,
                        new DataWrapper(dialog));
}

// Mirrors _bindEvents: type, method, object and id must match for a binding to be found. No user
// data is given, which matches any, and removing a binding deletes its DataWrapper.
void qelADMDialogSuite5::_unbindEvents(wxDialog* dialog)
{
    dialog->Unbind(wxEVT_CHAR_HOOK, &qelADMDialogSuite5::HandleKeyDownEvent, this);
    dialog->Unbind(wxEVT_NAVIGATION_KEY, &qelADMDialogSuite5::HandleNavKeyEvent, this);
    for (wxEventType type : kAnySource)
        dialog->Unbind(type, &qelADMDialogSuite5::HandleEvent, this);
    for (wxEventType type : kOwnId)
        dialog->Unbind(type, &qelADMDialogSuite5::HandleEvent, this, dialog->GetId());
    for (wxWindow* child : dialog->GetChildren())
        if (dynamic_cast<wxTextCtrl*>(child))
            child->Unbind(wxEVT_KILL_FOCUS, &qelADMDialogSuite5::HandleEvent, this);
}

void qelADMDialogSuite5::HandleEvent(wxEvent& event)
{
    // Skipped first, so that every early return below leaves the event to the toolkit's own
    // handling.
    event.Skip();
    wxDialog* dialog = dialogOf(event);
    if (!dialog)
        return;
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    const wxEventType type = event.GetEventType();
    const bool mouse = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP;

    // A click commits the text being typed before it is notified.
    if ((event.IsCommandEvent() || (mouse && qelADMUtils::IsCustomCtrl(source))) &&
        !dynamic_cast<wxTextCtrl*>(source) && dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus()) &&
        (!mouse || static_cast<wxMouseEvent&>(event).GetClickCount() <= 1))
        FocusHiddenPanel(dialog);

    // Null when the source is no control, as when the dialog itself is resized or moved.
    wxControl* item = dynamic_cast<wxControl*>(source);
    qelADMItemSuite* items = qelADMItemSuite::OfDialog(dialog);
    if (items) {
        // The control whose click was passed on serves one notification:
        // a later click on the background is no click of that control.
        if (!item)
            item = items->GetDialogItem(dialog);
        if (item && item == items->GetDialogItem(dialog))
            items->SetDialogItem(dialog, nullptr);
    }
    if (item && !item->IsEnabled())
        return;

    if (event.IsCommandEvent() && item && type != wxEVT_CHILD_FOCUS) {
        if (auto* choice = dynamic_cast<wxChoice*>(item)) {
            // The index may be -1 for no selection, and client objects may be asked for only when
            // the choice holds them, so both are checked before the entry is read.
            const int chosen = static_cast<wxCommandEvent&>(event).GetInt();
            if (chosen >= 0 && static_cast<unsigned>(chosen) < choice->GetCount() && choice->HasClientObjectData() &&
                qelADMEntryRefusesChoice(dynamic_cast<qelADMEntry*>(choice->GetClientObject(chosen))))
                return;
        } else if (dynamic_cast<qelADMListMenu*>(qelADMListOf(item))) {
            return;
        }
    }

    // Either proc may be null; the dialog's alone is enough to go on.
    ADMItemNotifyProc itemProc = items && item ? items->GetNotifyProc(item) : nullptr;
    ADMDialogNotifyProc dialogProc = GetNotifyProc(dialog);
    if (!itemProc && !dialogProc)
        return;

    // Stays in force for the types that set no other below, among them check boxes, choices,
    // buttons and mouse clicks.
    const char* notifier = "ADM User Changed Notifier";
    const bool plain = (currentModifiers() & kKeyModifiers) == 0;
    if (type == wxEVT_BUTTON) {
        // Keeps the toolkit from closing the dialog by itself on its affirmative button. This is
        // reached only if a proc exists to be told; with none, the return above leaves the
        // toolkit's closing in place.
        if (item && item->GetId() == dialog->GetAffirmativeId())
            event.Skip(false);
    } else if (type == wxEVT_SCROLL_THUMBTRACK) {
        notifier = "ADM Intermediate Changed Notifier";
    } else if (type == wxEVT_SLIDER) {
        return;
    } else if (type == wxEVT_TEXT) {
        // Typing is an intermediate change; a text change while Up or Down is held is reported as
        // a finished one.
        if (!wxGetKeyState(WXK_UP) && !wxGetKeyState(WXK_DOWN))
            notifier = "ADM Intermediate Changed Notifier";
    } else if (type == wxEVT_SIZE) {
        notifier = "ADM Bounds Changed Notifier";
    } else if (type == wxEVT_MOVE) {
        notifier = "ADM Window Moved By Drag";
    } else if (type == wxEVT_ACTIVATE) {
        const bool active = static_cast<wxActivateEvent&>(event).GetActive();
        notifier = active ? "ADM Activate Window Notifier" : "ADM Deactivate Window Notifier";
        if (active)
            dialog->SetFocus();
    } else if (type == wxEVT_SHOW) {
        const bool shown = static_cast<wxShowEvent&>(event).IsShown();
        notifier = shown ? "ADM Show Window Notifier" : "ADM Hide Window Notifier";
        if (shown)
            dialog->SetFocus();
    } else if (type == wxEVT_TEXT_COPY) {
        notifier = "ADM Post Clipboard Copy Notifier";
    } else if (type == wxEVT_TEXT_CUT) {
        notifier = "ADM Post Clipboard Cut Notifier";
    } else if (type == wxEVT_TEXT_PASTE) {
        notifier = "ADM Post Clipboard Paste Notifier";
    } else if (type == wxEVT_CHILD_FOCUS) {
        auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
        if (!field)
            return;
        notifier = "ADM Pre Selection Change Notification";
        item = field;
        // The item is now the focused field rather than the event's source, so its proc has to be
        // looked up again.
        itemProc = items ? items->GetNotifyProc(item) : nullptr;
        if (wxGetKeyState(WXK_TAB))
            field->SelectAll();
    } else if (type == wxEVT_KILL_FOCUS || type == wxEVT_TEXT_ENTER) {
        auto* field = dynamic_cast<wxTextCtrl*>(item);
        // DiscardEdits only clears the field's modified flag; the text stays as typed.
        if (field && (type == wxEVT_KILL_FOCUS || plain) && field->IsModified())
            field->DiscardEdits();
        // Queued, because moving the focus here would raise the field's kill-focus event in the
        // middle of this notification.
        if (field && type == wxEVT_TEXT_ENTER && plain)
            field->CallAfter(FocusHiderFunc{dialog, this});
    }

    // Lives on the stack, so it is valid only during the two calls. The item is null for events of
    // the dialog itself.
    qelADMNotifier record{item, dialog, notifier};
    if (dialogProc)
        dialogProc(dialog, &record);
    if (itemProc)
        itemProc(item, &record);

    if (type == wxEVT_BUTTON && item) {
        item->Refresh(true);
        FocusHiddenPanel(dialog);
    }
}

// A character hook event that is not skipped is consumed and the control never gets the key, so
// each Skip below decides whether the toolkit still acts on it.
void qelADMDialogSuite5::HandleKeyDownEvent(wxKeyEvent& event)
{
    wxDialog* dialog = dialogOf(event);
    ADMModifiers modifiers = currentModifiers();
    // With a modifier held and no window focused, the custom control under the pointer gets a
    // made-up motion event carrying the current modifiers, then the focus.
    if (modifiers & kKeyModifiers) {
        auto* under = dynamic_cast<qelCustomCtrl*>(wxFindWindowAtPoint(wxGetMousePosition()));
        if (under && !wxWindow::FindFocus()) {
            auto* motion = new wxMouseEvent(wxEVT_MOTION);
            // The copied state holds a screen position, so the next line must replace it with
            // client coordinates. QueueEvent takes ownership of the event.
            static_cast<wxMouseState&>(*motion) = wxGetMouseState();
            motion->SetPosition(under->ScreenToClient(wxGetMousePosition()));
            motion->SetEventObject(under);
            under->GetEventHandler()->QueueEvent(motion);
            under->SetFocusFromKbd();
        }
    }
    auto* control = dynamic_cast<wxControl*>(event.GetEventObject());
    ADMDialogTrackProc dialogTrack = dialog ? GetTrackProc(dialog) : nullptr;

    const int code = event.GetKeyCode();
    int32 key = qelADMVirtualKey(code);
    // Shift with '=' counts as the plus key: 61 becomes 237 and Shift is removed, so with no other
    // modifier the stroke is plain from here on.
    if (code == '=' && (modifiers & kShift)) {
        key = 237;
        modifiers &= ~kShift;
    }
    if (key < 0) {
        event.Skip();
        return;
    }
    const bool plain = (modifiers & kKeyModifiers) == 0;
    // Escape and an unmodified Return or numpad Enter (3) go on to the toolkit, which uses them
    // for the dialog's cancel and default buttons.
    const bool leftToToolkit = key == WXK_ESCAPE || ((key == WXK_RETURN || key == 3) && plain);
    if (leftToToolkit)
        event.Skip();

    if (auto* field = dynamic_cast<wxTextCtrl*>(control)) {
        event.Skip();
        // Ordinary typing belongs to the field and reaches no track proc. The raw code is tested
        // because a typed '+' has key 237 but code 43.
        if (plain && (code == WXK_DELETE || code == WXK_NUMPAD_DELETE || (code >= 32 && code <= 127)))
            return;
        // The skip is withdrawn so that Return does not press the default button and Tab does not
        // move the focus.
        if (field->GetWindowStyleFlag() & wxTE_MULTILINE) {
            if (key == WXK_RETURN || key == 3) {
                event.Skip(false);
                field->AppendText("\n");
                return;
            }
            if (key == WXK_TAB) {
                event.Skip(false);
                field->AppendText("\t");
                return;
            }
        }
        if (leftToToolkit && dialog)
            field->CallAfter(FocusHiderFunc{dialog, this});
        // Caret and deletion keys with at most one modifier stay with the field: Shift+Left holds
        // 0x20 and returns, Shift+Option+Left holds 0xA0 and goes on to the track procs.
        const ADMModifiers held = modifiers & ~kCapsLock;
        const bool editing = event.IsKeyInCategory(WXK_CATEGORY_CUT | WXK_CATEGORY_ARROW | WXK_CATEGORY_PAGING |
                                                   WXK_CATEGORY_JUMP);
        if (editing && code != WXK_TAB && (held == 0 || held == kShift || held == kCommand || held == kOption))
            return;
    }

    const wxMouseState state = wxGetMouseState();
    qelADMTracker tracker(nullptr, &state);
    tracker.time = event.GetTimestamp();
    tracker.action = -15;
    tracker.mouseStateWord = 0;
    tracker.modifiers = modifiers;
    // Negative keys have returned above and the largest is 237, so the narrowing loses nothing.
    tracker.virtualKey = static_cast<uint16>(key);
    tracker.character = static_cast<uint16>(key);

    // The item's proc comes before the dialog's, the reverse of HandleEvent, and an answer of 1
    // keeps the stroke from the dialog.
    if (control && control->IsEnabled()) {
        tracker.eventHandler = control->GetEventHandler();
        qelADMItemSuite* items = dialog ? qelADMItemSuite::OfDialog(dialog) : nullptr;
        bool handled = false;
        if (items)
            if (ADMItemTrackProc proc = items->GetTrackProc(control))
                handled = proc(control, &tracker) == 1;
        // The proc may have hidden or disabled its own control; the key must then not be passed on
        // to it.
        if (!control->IsShown() || !control->IsEnabled())
            event.Skip(false);
        if (handled)
            return;
    }
    if (dialog) {
        tracker.eventHandler = dialog->GetEventHandler();
        if (dialogTrack)
            dialogTrack(dialog, &tracker);
        if (control && dialog->GetAffirmativeId() == wxID_NONE && (!control->IsShown() || !control->IsEnabled()))
            event.Skip(false);
    }
}

// Without a tab order the toolkit navigates; with one the event is consumed, even if no item can
// take the focus.
void qelADMDialogSuite5::HandleNavKeyEvent(wxNavigationKeyEvent& event)
{
    wxDialog* dialog = dialogOf(event);
    const std::vector<int32> order = dialog ? GetTabOrder(dialog) : std::vector<int32>();
    if (order.empty()) {
        event.Skip();
        return;
    }
    const bool back = (currentModifiers() & kShift) != 0;
    wxWindow* focus = wxWindow::FindFocus();
    auto it = focus ? std::find(order.begin(), order.end(), focus->GetId()) : order.end();
    // Also the start when the focused window is not in the order, whichever the direction.
    size_t start = 0;
    if (it != order.end()) {
        // With the order 10, 20, 30 and the focus on 30, p is 2: forward starts at 0, back at 1.
        // From 10, back starts at 2.
        const size_t p = static_cast<size_t>(it - order.begin());
        if (back)
            start = p == 0 ? order.size() - 1 : p - 1;
        else
            start = p + 1 == order.size() ? 0 : p + 1;
    }
    if (wxControl* next = FindFirstEnabledItem(dialog, start, order))
        next->SetFocus();
}

wxControl* qelADMDialogSuite5::FindFirstEnabledItem(wxDialog* dialog, size_t start, const std::vector<int32>& order)
{
    // For three ids and start 2 the positions tried are 2, 0, 1. An empty order never enters the
    // loop, so the modulo never divides by zero.
    for (size_t n = 0; n < order.size(); ++n) {
        wxControl* control = GetItem(dialog, order[(start + n) % order.size()]);
        if (control && control->IsEnabled())
            return control;
    }
    return nullptr;
}
