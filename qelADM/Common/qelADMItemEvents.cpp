// The item suite's procs, event handlers, data, life cycle and timers.
#include "qelADMItem.h"

#include "qelADMDrawing.h"
#include "qelADMMessage.h"
#include "qelADMPlatform.h"
#include "qelADMUtils.h"
#include "qelCustomCtrl.h"
#include "qelNumberValidator.h"

#include <cairo.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/log.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <map>
#include <set>

namespace {

// Connects the controls to the plug-in's procs: setting a proc binds the toolkit events it needs,
// and the handlers look the proc up again when an event arrives. A control is watched for its
// deletion before anything is stored for it, and a word of bits for each control records which
// handlers are bound, so that each group is bound once and can be unbound by the destructor.
// Mouse, key and scroll events become trackers and paint events become drawers. A click or menu
// choice is stored as the dialog's current item, and the suite is set as the dialog's client data,
// before the event travels on to the dialog.
const wxEventTypeTag<wxMouseEvent> kMouseEvents[] = {
    wxEVT_LEFT_DOWN, wxEVT_LEFT_UP,      wxEVT_RIGHT_DOWN,   wxEVT_RIGHT_UP,     wxEVT_MIDDLE_DOWN,
    wxEVT_MIDDLE_UP, wxEVT_MOTION,       wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DCLICK};
// The thumb's release and the final changed event are left out, so a drag reports through
// THUMBTRACK alone. Binding and unbinding both walk these tables, so an event added here is
// covered by both.
const wxEventTypeTag<wxScrollEvent> kScrollEvents[] = {wxEVT_SCROLL_LINEUP,   wxEVT_SCROLL_LINEDOWN,
                                                       wxEVT_SCROLL_PAGEUP,   wxEVT_SCROLL_PAGEDOWN,
                                                       wxEVT_SCROLL_TOP,      wxEVT_SCROLL_BOTTOM,
                                                       wxEVT_SCROLL_THUMBTRACK};
const wxEventTypeTag<wxCommandEvent> kCommandEvents[] = {wxEVT_BUTTON, wxEVT_CHECKBOX, wxEVT_RADIOBUTTON,
                                                         wxEVT_COMBOBOX, wxEVT_CHOICE, wxEVT_SLIDER, wxEVT_TEXT};

// Bits kept in m_bound for each control. A track proc leaves destroy, track and keys set, 1 + 2 +
// 8 = 11; a draw proc on the same control makes it 15.
enum Bound : unsigned { kDestroyBound = 1, kTrackBound = 2, kPaintBound = 4, kKeysBound = 8, kCommandBound = 16 };

// The control of the last plain button release on a tracked item; double
// and triple clicks that started elsewhere are dropped.
wxEvtHandler* gSavedEventHandler = nullptr;

// Turns the event type into the tracker's action: motion is 0, or 1 with a button held; entering
// is 11 and leaving -11; a press is 2 and a release -2. The double click, which is bound too,
// falls through to the last value.
int32 mouseAction(const wxMouseEvent& e)
{
    const wxEventType type = e.GetEventType();
    if (type == wxEVT_MOTION)
        return e.ButtonIsDown(wxMOUSE_BTN_ANY) ? 1 : 0;
    if (type == wxEVT_ENTER_WINDOW)
        return 11;
    if (type == wxEVT_LEAVE_WINDOW)
        return -11;
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN)
        return 2;
    if (type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP || type == wxEVT_MIDDLE_UP)
        return -2;
    return 0x7FFFFFFF;
}

bool isButtonUp(const wxMouseEvent& e)
{
    const wxEventType type = e.GetEventType();
    return type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP || type == wxEVT_MIDDLE_UP;
}

} // namespace

// ---- timers ----

wxTimer* qelADMItemSuite::CreateTimer(wxControl* item, unsigned long milliseconds, unsigned long actionMask,
                                      ADMItemTimerProc proc, ADMItemTimerAbortProc abortProc)
{
    // Watching first makes sure that _controlGone ends the timer if the control is deleted while
    // it runs.
    _watch(item);
    auto* timer = new qelADMItemTimer(item, actionMask, proc, abortProc);
    // An interval of 0 becomes 1 ms, and one above INT32_MAX is cut to it, since the cast would
    // otherwise turn it negative, which wxTimer takes as "use the previous interval".
    timer->Start(static_cast<int>(std::clamp<unsigned long>(milliseconds, 1, INT32_MAX)), wxTIMER_CONTINUOUS);
    return timer;
}

void qelADMItemSuite::AbortTimer(wxControl* item, wxTimer* timer)
{
    // The test comes before the cast: a timer that is not known as this control's is ignored.
    if (qelADMItemTimer::IsTimerOf(item, timer))
        static_cast<qelADMItemTimer*>(timer)->End();
}

// ---- life of the entries ----

qelADMItemSuite::~qelADMItemSuite()
{
    // Controls may outlive the suite, and a handler left bound would then be called on a deleted
    // object. Deleted controls have already left m_bound through _controlGone, so the map names
    // those still to be unbound.
    for (const auto& [control, bound] : m_bound) {
        control->Unbind(wxEVT_DESTROY, &qelADMItemSuite::_controlGone, this);
        if (bound & kTrackBound) {
            control->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &qelADMItemSuite::HandleCaptureLostDummy, this);
            for (const auto& t : kMouseEvents)
                control->Unbind(t, &qelADMItemSuite::HandleMouseEvent, this);
            control->Unbind(wxEVT_MOUSEWHEEL, &qelADMItemSuite::HandleMouseWheelEvent, this);
            control->Unbind(wxEVT_KEY_UP, &qelADMItemSuite::HandleKeyUpEvent, this);
            // These were bound for scroll bars only; for other controls Unbind finds nothing and
            // just answers false.
            for (const auto& t : kScrollEvents)
                control->Unbind(t, &qelADMItemSuite::HandleScrollBarEvent, this);
        }
        if (bound & (kTrackBound | kKeysBound)) {
            control->Unbind(wxEVT_KEY_DOWN, &qelADMItemSuite::HandleKeyDownEvent, this);
            control->Unbind(wxEVT_NAVIGATION_KEY, &qelADMItemSuite::HandleNavKeyEvent, this);
        }
        if (bound & kPaintBound)
            control->Unbind(wxEVT_PAINT, &qelADMItemSuite::HandlePaintEvent, this);
        if (bound & kCommandBound)
            for (const auto& t : kCommandEvents)
                control->Unbind(t, &qelADMItemSuite::HandleCmdEvent, this);
    }
}

void qelADMItemSuite::_watch(wxControl* item)
{
    if (!item)
        return;
    // A control seen for the first time gets an entry with no bits set. The bit then keeps the
    // destroy handler from being bound twice.
    unsigned& bound = m_bound[item];
    if (bound & kDestroyBound)
        return;
    bound |= kDestroyBound;
    item->Bind(wxEVT_DESTROY, &qelADMItemSuite::_controlGone, this);
}

void qelADMItemSuite::_controlGone(wxWindowDestroyEvent& event)
{
    // Skipped at once so that other handlers of the deletion still run.
    event.Skip();
    // Recognised by address only: the window is being deleted.
    for (const auto& [control, bound] : m_bound) {
        // Destroy events also travel up from child windows, so the event's own object is looked up
        // rather than assuming it is the window the handler was bound on.
        if (static_cast<wxObject*>(control) == event.GetEventObject()) {
            // Copied because the loop variable refers into the map entry that _erase removes.
            wxControl* gone = control;
            // The toolkit expects a window to have given up the mouse before it is deleted.
            if (gone->HasCapture())
                gone->ReleaseMouse();
            // Timers end before the entries go, so their abort procs can still read the control's
            // data through the suite.
            qelADMItemTimer::EndAll(gone);
            _erase(gone);
            // The loop cannot go on: its current entry has just been erased.
            return;
        }
    }
}

void qelADMItemSuite::_erase(wxControl* item)
{
    m_trackProcs.erase(item);
    m_drawProcs.erase(item);
    m_userData.erase(item);
    m_customData.erase(item);
    m_lastKey.erase(item);
    m_precision.erase(item);
    m_limits.erase(item);
    m_pendingValues.erase(item);
    m_notifyProcs.erase(item);
    m_smallIncrements.erase(item);
    m_largeIncrements.erase(item);
    // This map is keyed by dialog, so the control is searched for among the values; erase returns
    // the next entry, which keeps the walk valid.
    for (auto it = m_dialogItems.begin(); it != m_dialogItems.end();)
        it = it->second == item ? m_dialogItems.erase(it) : std::next(it);
    // The bits must go too: a new control may get the same address, and with old bits left it
    // would look bound already and receive no events.
    m_bound.erase(item);
}

// ---- procs ----

void qelADMItemSuite::SetTrackProc(wxControl* item, ADMItemTrackProc proc)
{
    _watch(item);
    unsigned& bound = m_bound[item];
    // Handlers are bound the first time only; a later call just replaces the proc. A null proc
    // leaves them bound, and they find nothing to call.
    if (!(bound & kTrackBound)) {
        bound |= kTrackBound;
        item->Bind(wxEVT_MOUSE_CAPTURE_LOST, &qelADMItemSuite::HandleCaptureLostDummy, this);
        for (const auto& t : kMouseEvents)
            item->Bind(t, &qelADMItemSuite::HandleMouseEvent, this);
        item->Bind(wxEVT_MOUSEWHEEL, &qelADMItemSuite::HandleMouseWheelEvent, this);
        item->Bind(wxEVT_KEY_UP, &qelADMItemSuite::HandleKeyUpEvent, this);
        if (dynamic_cast<wxScrollBar*>(item))
            for (const auto& t : kScrollEvents)
                item->Bind(t, &qelADMItemSuite::HandleScrollBarEvent, this);
    }
    // Trackers carry the last key pressed, which HandleKeyDownEvent records, so a tracked control
    // needs the key handlers as well.
    SetupKeyDownHandler(item);
    m_trackProcs[item] = proc;
}

ADMItemTrackProc qelADMItemSuite::GetTrackProc(wxControl* item)
{
    auto it = m_trackProcs.find(item);
    return it == m_trackProcs.end() ? nullptr : it->second;
}

void qelADMItemSuite::SetDrawProc(wxControl* item, ADMItemDrawProc proc)
{
    _watch(item);
    unsigned& bound = m_bound[item];
    // Text controls keep painting themselves: their proc is stored and returned by GetDrawProc,
    // but no paint handler is bound for it.
    if (proc && !dynamic_cast<wxTextCtrl*>(item) && !(bound & kPaintBound)) {
        bound |= kPaintBound;
        item->Bind(wxEVT_PAINT, &qelADMItemSuite::HandlePaintEvent, this);
    }
    m_drawProcs[item] = proc;
}

ADMItemDrawProc qelADMItemSuite::GetDrawProc(wxControl* item)
{
    auto it = m_drawProcs.find(item);
    return it == m_drawProcs.end() ? nullptr : it->second;
}

void qelADMItemSuite::SetNotifyProc(wxControl* item, ADMItemNotifyProc proc)
{
    _watch(item);
    unsigned& bound = m_bound[item];
    // The command handler does not call the proc; it only prepares the dialog. The proc is run by
    // SendNotify.
    if (proc && !GetNotifyProc(item) && !(bound & kCommandBound)) {
        bound |= kCommandBound;
        for (const auto& t : kCommandEvents)
            item->Bind(t, &qelADMItemSuite::HandleCmdEvent, this);
    }
    m_notifyProcs[item] = proc;
}

ADMItemNotifyProc qelADMItemSuite::GetNotifyProc(wxControl* item)
{
    auto it = m_notifyProcs.find(item);
    return it == m_notifyProcs.end() ? nullptr : it->second;
}

void qelADMItemSuite::SetupKeyDownHandler(wxControl* item)
{
    _watch(item);
    unsigned& bound = m_bound[item];
    // The keys have a bit of their own, so they can be bound with or without a track proc.
    if (bound & kKeysBound)
        return;
    bound |= kKeysBound;
    item->Bind(wxEVT_KEY_DOWN, &qelADMItemSuite::HandleKeyDownEvent, this);
    item->Bind(wxEVT_NAVIGATION_KEY, &qelADMItemSuite::HandleNavKeyEvent, this);
}

void qelADMItemSuite::DefaultDraw(wxControl*, NDrawer* drawer)
{
    // While an item is painted, the drawer's user data points to a byte in HandlePaintEvent.
    // Setting bit 1 there asks for the control's own painting once the proc has returned.
    if (drawer && drawer->GetUserData())
        *static_cast<unsigned char*>(drawer->GetUserData()) |= 1;
}

void qelADMItemSuite::SendNotify(wxControl* item, const char* notifierType)
{
    ADMItemNotifyProc proc = GetNotifyProc(item);
    if (!proc)
        return;
    auto* dlg = dynamic_cast<wxDialog*>(wxGetTopLevelParent(item));
    wxASSERT(dlg);
    // The notifier lives on the stack, so a proc must not keep its address after returning.
    qelADMNotifier notifier{item, dlg, notifierType};
    proc(item, &notifier);
}

// ---- data ----

void qelADMItemSuite::SetUserData(wxControl* item, void* data)
{
    _watch(item);
    // Only the pointer is kept. The suite does not free what it points to, and the entry is
    // dropped when the control is deleted.
    m_userData[item] = data;
}

void* qelADMItemSuite::GetUserData(wxControl* item)
{
    auto it = m_userData.find(item);
    return it == m_userData.end() ? nullptr : it->second;
}

void qelADMItemSuite::SetCustomData(wxControl* item, void* data)
{
    _watch(item);
    m_customData[item] = data;
}

void* qelADMItemSuite::GetCustomData(wxControl* item)
{
    auto it = m_customData.find(item);
    return it == m_customData.end() ? nullptr : it->second;
}

void qelADMItemSuite::Destroy(wxControl* item)
{
    if (!item)
        return;
    if (item->HasCapture())
        item->ReleaseMouse();
    // Deleting the control raises its destroy event, through which _controlGone clears the
    // entries; the pointer must not be used afterwards.
    item->Destroy();
}

void qelADMItemSuite::Activate(wxControl* item, bool on)
{
    if (!item)
        return;
    if (on) {
        item->SetFocus();
        return;
    }
    // Dropping the focus hands it to the dialog's hidden panel, so that no
    // item keeps it.
    if (auto* dialog = dynamic_cast<wxDialog*>(GetDialog(item)); dialog && m_dialogSuite)
        m_dialogSuite->FocusHiddenPanel(dialog);
}

bool qelADMItemSuite::IsActive(wxControl* item)
{
    // The focus has to be on the control itself; a focused child window inside it does not count.
    return item && wxWindow::FindFocus() == item;
}

wxWindow* qelADMItemSuite::GetDialog(wxControl* item)
{
    return item ? wxGetTopLevelParent(item) : nullptr;
}

SPPluginRef qelADMItemSuite::GetPluginRef(wxControl* item)
{
    auto* dialog = dynamic_cast<wxDialog*>(GetDialog(item));
    // Null when the control is not inside a wxDialog or when the suite was made without a dialog
    // suite.
    return m_dialogSuite && dialog ? m_dialogSuite->GetPluginRef(dialog) : nullptr;
}

void qelADMItemSuite::SetDialogItem(wxDialog* dialog, wxControl* item)
{
    _watch(item);
    // One item is kept for each dialog, and the latest replaces the one before. Watching the
    // control takes the entry away when the control is deleted.
    m_dialogItems[dialog] = item;
}

wxControl* qelADMItemSuite::GetDialogItem(wxDialog* dialog)
{
    auto it = m_dialogItems.find(dialog);
    return it == m_dialogItems.end() ? nullptr : it->second;
}

void qelADMItemSuite::AttachToDialog(wxControl* item)
{
    // Replaces whatever client data the dialog had. Controls whose top-level window is not a
    // wxDialog are ignored.
    if (auto* dialog = dynamic_cast<wxDialog*>(item ? wxGetTopLevelParent(item) : nullptr))
        dialog->SetClientData(this);
}

qelADMItemSuite* qelADMItemSuite::OfDialog(wxWindow* dialog)
{
    // The cast is right only while the dialog's client data is null or was set by AttachToDialog.
    return dialog ? static_cast<qelADMItemSuite*>(dialog->GetClientData()) : nullptr;
}

std::pair<int32, int32> qelADMItemSuite::_lastKey(wxControl* item) const
{
    auto it = m_lastKey.find(item);
    // A control that has seen no key press answers zeros for both the key code and the character.
    return it == m_lastKey.end() ? std::pair<int32, int32>(0, 0) : it->second;
}

// ---- handlers ----

void qelADMItemSuite::HandleCmdEvent(wxCommandEvent& event)
{
    // This runs on the control before the event climbs to the dialog, so the dialog's dispatcher
    // finds the suite in place. Skipping is what lets the event climb.
    AttachToDialog(dynamic_cast<wxControl*>(event.GetEventObject()));
    event.Skip();
}

void qelADMItemSuite::HandleMouseEvent(wxMouseEvent& event)
{
    // Native handling goes on by default; the branches below that must stop it call Skip(false).
    event.Skip();
    auto* control = dynamic_cast<wxControl*>(event.GetEventObject());
    if (!control || !control->IsEnabled())
        return;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION && event.ButtonIsDown(wxMOUSE_BTN_ANY))
        control->SetFocus();
    auto* menuList = dynamic_cast<qelADMListMenu*>(qelADMListOf(control));
    // Tells the tracker what this event did to the mouse capture: 1 when it took it, 2 when it
    // gave it up, otherwise 0.
    int32 stateWord = 0;
    // A window that is not on the screen cannot hold the pointer.
    if (qelADMUtils::IsCustomCtrl(control) && !menuList && control->IsShownOnScreen()) {
        // The capture tests matter: a second button pressed during a drag must not capture again,
        // and a release without capture must not release it. Capturing keeps motion and the
        // release coming to the control when the pointer leaves it.
        if (event.ButtonDown() && !control->HasCapture()) {
            control->CaptureMouse();
            stateWord = 1;
        } else if (isButtonUp(event) && control->HasCapture()) {
            control->ReleaseMouse();
            stateWord = 2;
        }
    }
    ADMItemTrackProc proc = GetTrackProc(control);
    // Without a track proc the handler ends here, so the menu and click steps below need one as
    // well.
    if (!proc)
        return;
    ADMModifiers modifiers = qelADMUtils::GetModifiers(event);
    if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP)
        modifiers |= 0x100;
    if (isButtonUp(event)) {
        if (modifiers & (kADMDoubleClickModifier | kADMTripleClickModifier)) {
            // A double or triple click counts only if the plain click before it ended on the same
            // control. If A is clicked and then B quickly, the release on B carries the
            // double-click modifier while A is the one remembered, so it is dropped before the
            // proc sees it.
            if (gSavedEventHandler != control->GetEventHandler()) {
                wxLogDebug("qelADM ignoring: %p", static_cast<void*>(control->GetEventHandler()));
                event.Skip(false);
                return;
            }
        } else {
            gSavedEventHandler = control->GetEventHandler();
            wxLogDebug("qelADM saving evtHandler = %p", static_cast<void*>(gSavedEventHandler));
        }
    }
    qelADMTracker tracker(control->GetEventHandler(), &event);
    tracker.time = event.GetTimestamp();
    tracker.action = mouseAction(event);
    tracker.mouseStateWord = stateWord;
    tracker.modifiers = modifiers;
    const auto key = _lastKey(control);
    tracker.virtualKey = static_cast<uint16>(key.first);
    tracker.character = static_cast<uint16>(key.second);
    // The answer is not used. The control is used again below, so it has to outlive the call.
    proc(control, &tracker);

    auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(control));
    if (type == wxEVT_LEFT_DOWN) {
        control->SetFocus();
        // The menu call runs before the dialog is tested, so the menu opens in any case; the steps
        // inside follow only when an entry was chosen.
        if (menuList && HandleButtonMouseDownEvent(event, control) && dialog) {
            AttachToDialog(control);
            SetDialogItem(dialog, control);
            if (control->GetParent() == dialog) {
                // The menu handler cleared the skip flag, so it is set again. Mouse events do not
                // climb to parents by themselves, hence the resumed propagation.
                event.Skip();
                event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
                event.SetEventObject(control);
            } else {
                // With panels in between, the dialog gets a copy instead, turned into a left
                // release that names the control as its source. QueueEvent takes ownership of the
                // copy and delivers it later.
                auto* up = new wxMouseEvent(event);
                up->SetEventType(wxEVT_LEFT_UP);
                up->SetEventObject(control);
                dialog->GetEventHandler()->QueueEvent(up);
            }
        }
    } else if (type == wxEVT_LEFT_UP && !menuList && qelADMUtils::IsCustomCtrl(control) &&
               control->HitTest(event.GetPosition()) == wxHT_WINDOW_INSIDE && dialog) {
        AttachToDialog(control);
        SetDialogItem(dialog, control);
        event.Skip();
        event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    }
}

bool qelADMItemSuite::HandleButtonMouseDownEvent(wxMouseEvent& event, wxControl* item)
{
    auto* list = dynamic_cast<qelADMListMenu*>(qelADMListOf(item));
    if (!list)
        return false;
    // Repainted at once, because the menu call returns only when the menu has closed.
    item->Refresh();
    item->Update();
    event.Skip(false);
    const wxPoint origin = item->GetClientAreaOrigin();
    const int chosen = qeladm::PopupMenu(item, *list->GetMenu(),
                                         wxPoint(item->GetClientSize().x - origin.x, -origin.y));
    // A made-up release goes through the control's handlers straight away, so the track proc gets
    // its -2 whether or not an entry was chosen.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(item);
    up.SetId(item->GetId());
    item->GetEventHandler()->ProcessEvent(up);
    if (chosen == wxID_NONE)
        return false;
    // Set before returning, so that the list already has its new active entry when the dialog
    // hears of the choice.
    list->SetActiveById(chosen);
    return true;
}

void qelADMItemSuite::HandleKeyDownEvent(wxKeyEvent& event)
{
    auto* control = dynamic_cast<wxControl*>(event.GetEventObject());
    if (!control) {
        event.Skip();
        return;
    }
    const int code = event.GetKeyCode();
    // The character is kept only for codes 32 to 127: the A key gives (65, 65), while the Up arrow
    // gives its key code and 0.
    m_lastKey[control] = {code, code >= 32 && code <= 127 ? code : 0};
    event.Skip();
    // The validator marks a text field or combo box as one that can be stepped. After a step the
    // key goes no further, so the control does not act on the arrow as well.
    if ((code == WXK_UP || code == WXK_DOWN) && (dynamic_cast<wxTextCtrl*>(control) || dynamic_cast<wxComboBox*>(control)) &&
        control->GetValidator()) {
        ApplyIncrement(control, code == WXK_UP, event.ShiftDown());
        event.Skip(false);
    }
    AttachToDialog(control);
}

void qelADMItemSuite::HandleKeyUpEvent(wxKeyEvent& event)
{
    if (auto* control = dynamic_cast<wxControl*>(event.GetEventObject())) {
        const wxMouseState state = wxGetMouseState();
        // Letting go of a key moves no pointer, so a motion event is queued to make the track proc
        // run again. Only the mouse state part is copied in, and its buttons decide between action
        // 0 and 1. The queue owns the event.
        auto* motion = new wxMouseEvent(wxEVT_MOTION);
        static_cast<wxMouseState&>(*motion) = state;
        motion->SetEventObject(control);
        motion->SetId(control->GetId());
        control->GetEventHandler()->QueueEvent(motion);
    }
    event.Skip();
}

void qelADMItemSuite::HandleNavKeyEvent(wxNavigationKeyEvent& event)
{
    event.Skip();
    auto* control = dynamic_cast<wxControl*>(event.GetEventObject());
    // A control nested in a panel needs the key to climb past that panel; one placed directly in
    // the dialog does not.
    if (control && !dynamic_cast<wxDialog*>(control->GetParent()))
        event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
}

void qelADMItemSuite::HandleScrollBarEvent(wxScrollEvent& event)
{
    auto* bar = dynamic_cast<wxScrollBar*>(event.GetEventObject());
    if (!bar)
        return;
    bar->SetFocus();
    if (ADMItemTrackProc proc = GetTrackProc(bar)) {
        // A scroll event carries no mouse state, so the tracker is given an empty one. It is
        // static, which keeps the address valid.
        static const wxMouseState empty;
        qelADMTracker tracker(bar->GetEventHandler(), &empty);
        tracker.time = event.GetTimestamp();
        // Each scroll step is reported with the action of a motion with a button held.
        tracker.action = 1;
        const auto key = _lastKey(bar);
        tracker.virtualKey = static_cast<uint16>(key.first);
        tracker.character = static_cast<uint16>(key.second);
        proc(bar, &tracker);
    }
}

void qelADMItemSuite::HandlePaintEvent(wxPaintEvent& event)
{
    auto* control = dynamic_cast<wxControl*>(event.GetEventObject());
    if (!control) {
        event.Skip();
        return;
    }
    if (auto* bar = dynamic_cast<wxScrollBar*>(control)) {
        // A paint handler has to create a wxPaintDC even when, as here, the drawing goes through
        // the native handle.
        wxPaintDC dc(bar);
        DrawTransparentScrollbar(bar->GetHandle(), bar->IsEnabled());
        return;
    }
    ADMItemDrawProc proc = GetDrawProc(control);
    // With no proc the event is left to the control's own painting.
    if (!proc) {
        event.Skip();
        return;
    }
    wxPaintDC dc(control);
    // Filled in by DefaultDraw through the drawer's user data while the proc runs.
    unsigned char request = 0;
    wxGraphicsContext* gc = wxGraphicsContext::Create(dc);
    // If no graphics context could be made, the proc is not called.
    if (gc && gc->GetNativeContext()) {
        const wxSize size = control->GetClientSize();
        // The item draws into a layer laid over what the window shows
        // beneath it: a rectangle it clears shows that, as a cleared view
        // does, rather than a hole the window system fills with black.
        auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
        cairo_push_group(cr);
        {
            // The inner scope ends the drawer before the group is popped, so its clean-up still
            // falls inside the layer.
            NDrawer drawer(cr, size.x, size.y);
            drawer.SetUserData(&request);
            proc(control, &drawer);
        }
        // Pairs with the push above: the finished layer becomes the source, and painting it lays
        // it over the window.
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    delete gc;
    // Tested only after the proc's drawing is done and the context is deleted, so the control's
    // own painting follows the item's.
    if (request & 1)
        event.Skip();
}
