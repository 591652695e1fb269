/*
 * Keeps what a plug-in attaches to a dialog (procedures, user data, tab order, focus item, hidden
 * panel) in maps keyed by the dialog's address. Create loads the window from the resources, fills
 * the maps, runs the init procedure and binds the events. Destroy runs the destroy procedure and
 * asks wx to delete the window, and _windowGone clears the remaining entries once that happens.
 * Modal joins these steps into one call. Items are controls found by their id in decimal, and most
 * geometry calls pass through to qelADMUtils.
 */
#include "qelADMDialog.h"

#include "qelADMDialogPlace.h"
#include "qelADMDisplay.h"
#include "qelADMPlatform.h"
#include "qelADMTesting.h"
#include "qelADMUtils.h"
#include "qelCustomCtrl.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/generic/stattextg.h>
#include <wx/log.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cstring>

namespace {

// Gives null, or an empty vector, for a dialog without an entry. Unlike operator[] it adds nothing
// to the map, so asking about an unknown dialog leaves no trace.
template <class Map> typename Map::mapped_type lookup(const Map& map, wxDialog* dialog)
{
    auto it = map.find(dialog);
    return it == map.end() ? typename Map::mapped_type() : it->second;
}

constexpr size_t kMaxNameBytes = 255;

// The resource a dialog is loaded from: its name, else its id in decimal.
std::string resourceName(const char* name, long dialogID)
{
    // An empty name counts as none: ("", 128) loads the resource "128".
    return name && *name ? std::string(name) : std::to_string(dialogID);
}

} // namespace

// Dialogs still alive would go on calling handlers of this object after it is gone, so their
// bindings are taken off first.
qelADMDialogSuite5::~qelADMDialogSuite5()
{
    for (const auto& [dialog, object] : _watched) {
        dialog->Unbind(wxEVT_DESTROY, &qelADMDialogSuite5::_windowGone, this);
        _unbindEvents(dialog);
    }
}

// Every map that gains an entry per dialog has to be listed here, or a later window at the same
// address inherits the old value. _watched is not cleared here.
void qelADMDialogSuite5::_erase(wxDialog* dialog)
{
    _notifyProcs.erase(dialog);
    _destroyProcs.erase(dialog);
    _userData.erase(dialog);
    _trackProcs.erase(dialog);
    _plugins.erase(dialog);
    _tabOrders.erase(dialog);
    _defaultFocus.erase(dialog);
    _hiddenPanels.erase(dialog);
    _names.erase(dialog);
}

void qelADMDialogSuite5::_windowGone(wxWindowDestroyEvent& event)
{
    // Skipped first, so that other handlers see the event too, also on the early return.
    event.Skip();
    // The window is being deleted: it is recognised by its address only.
    auto it = std::find_if(_watched.begin(), _watched.end(),
                           [&](const auto& w) { return w.second == event.GetEventObject(); });
    // Destroy events of child windows can travel up to the dialog; they match no watched window
    // and are ignored.
    if (it == _watched.end())
        return;
    // Copied out before the entry is erased, as the iterator is invalid afterwards.
    wxDialog* dialog = it->first;
    _watched.erase(it);
    qelADMDialogTimer::EndAll(dialog);
    _erase(dialog);
}

wxDialog* qelADMDialogSuite5::Create(SPPluginRef plugin, const char* name, long dialogID, long, ADMDialogInitProc initProc,
                                     ADMDialogDestroyProc destroyProc, void* userData, long, wxDialog* parent)
{
    // Worked out before the display check, because the log line there names the dialog too.
    const std::string resource = resourceName(name, dialogID);
    // A window without a display is left out, as a run's progress windows
    // are then; a modal dialog that cannot be shown is Modal's to report.
    if (!qeladm::DisplayOpen()) {
        wxLogDebug("No display to show dialog %s on", resource);
        return nullptr;
    }
    auto* dialog = new wxDialog();
    wxWindow* owner = parent ? parent : qelADMUtils::GetPhotoshopWindow();
    // A name of more than 255 bytes is refused without asking the resources. In both cases the
    // unloaded dialog is deleted and the caller gets null.
    if (resource.size() > kMaxNameBytes ||
        !wxXmlResource::Get()->LoadDialog(dialog, owner, wxString::FromUTF8(resource))) {
        wxLogError("Error loading dialog");
        delete dialog;
        return nullptr;
    }
    // A window at the address of a deleted one starts without its entries.
    _erase(dialog);
    // The entries are made before initProc runs, so the procedure can already call GetPluginRef,
    // GetUserData or GetHiddenPanel, and can replace the user data or the destroy procedure.
    _plugins[dialog] = plugin;
    // An empty child window that can take the focus away from the items (see FocusHiddenPanel). As
    // a panel it is no wxControl, so the item walks pass over it.
    _hiddenPanels[dialog] = new wxPanel(dialog, wxID_ANY, wxPoint(0, 0), wxSize(0, 0), wxBORDER_NONE,
                                        "qelADM_hidden_panel");
    _userData[dialog] = userData;
    _destroyProcs[dialog] = destroyProc;
    dialog->Bind(wxEVT_DESTROY, &qelADMDialogSuite5::_windowGone, this);
    _watched.emplace_back(dialog, dialog);
    if (initProc)
        initProc(dialog);
    // Comes after initProc, so the suite's own event handling starts only once the dialog is set
    // up.
    _bindEvents(dialog);
    // A dialog with a given parent already has its owner; only the others are tied to the window
    // now in front.
    if (!parent)
        SetNSWinParent(dialog->GetHandle(), GetFrontWindow());
    return dialog;
}

long qelADMDialogSuite5::Modal(SPPluginRef plugin, const char* name, long dialogID, long style,
                               ADMDialogInitProc initProc, ADMDialogDestroyProc destroyProc, void* userData,
                               long options, wxDialog* parent)
{
    // Checked here as well as in Create, because a modal dialog that cannot be shown is reported,
    // while Create only leaves a debug line.
    if (!qeladm::DisplayOpen()) {
        qeladm::ReportUnshownDialog(resourceName(name, dialogID));
        return -1;
    }
    wxDialog* dialog = Create(plugin, name, dialogID, style, initProc, destroyProc, userData, options, parent);
    if (!dialog)
        return -1;
    wxYield();
    long result = dialog->ShowModal();
    // A cancel is handed back as the dialog's own cancel item: after SetCancelItemID(dialog, 2)
    // the result is 2. After SetCancelItemID(dialog, 0) the escape id is wxID_NONE and wxID_CANCEL
    // itself is returned.
    if (result == wxID_CANCEL && dialog->GetEscapeId() != wxID_NONE)
        result = dialog->GetEscapeId();
    // The window goes only after the result has been taken; the destroy procedure runs inside this
    // call, before Modal returns.
    Destroy(dialog);
    return result;
}

// Unlike Modal this leaves the dialog alive, so the caller still has to call Destroy.
long qelADMDialogSuite5::DisplayAsModal(wxDialog* dialog)
{
    return dialog->ShowModal();
}

bool qelADMDialogSuite5::EndModal(wxDialog* dialog, long itemID, unsigned char force)
{
    // Without force, a dialog whose validation fails stays open and the caller gets false.
    if (!force && !dialog->Validate())
        return false;
    dialog->EndModal(static_cast<int>(itemID));
    return true;
}

void qelADMDialogSuite5::Destroy(wxDialog* dialog)
{
    // Runs first, while the plug-in reference, the user data and the items can still be reached.
    if (ADMDialogDestroyProc proc = lookup(_destroyProcs, dialog))
        proc(dialog);
    _plugins.erase(dialog);
    _userData.erase(dialog);
    auto panel = _hiddenPanels.find(dialog);
    if (panel != _hiddenPanels.end() && panel->second) {
        panel->second->Destroy();
        // The window itself lives on for a while, so GetHiddenPanel has to answer null from here
        // on and not the destroyed panel.
        panel->second = nullptr;
    }
    // wx deletes a dialog later, from its idle handling. The entries not erased above stay until
    // _windowGone is called.
    dialog->Destroy();
}

wxControl* qelADMDialogSuite5::GetItem(wxDialog* dialog, long itemID)
{
    // Resource names are decimal ids. A numeric name without a record of its own stands for that
    // number, so id 12 finds a control named "12" in the resource as well as one that CreateItem
    // made with the window id 12.
    const int id = wxXmlResource::DoGetXRCID(std::to_string(itemID).c_str(), wxID_NONE);
    wxWindow* window = dialog->FindWindow(id);
    if (!window)
        return nullptr;
    auto* control = dynamic_cast<wxControl*>(window);
    // A window of another kind is no item: answering it as one would be a
    // control pointer to something that is none.
    wxASSERT_MSG(control, "GetItem: the window is not a control");
    return control;
}

// Picks the wx class by the type's name, then names the control and runs the init procedure. The
// options are used as the wx window style, and without a parent item the dialog is the parent.
wxControl* qelADMDialogSuite5::CreateItem(wxDialog* dialog, long itemID, const char* type, const ADMRect* rect,
                                          ADMItemInitProc initProc, void* userData, long options, wxControl* parent)
{
    // Without a rectangle, position and size are all zero.
    const wxRect r = rect ? qelADMUtils::ADMRectToWX(*rect) : wxRect();
    wxWindow* owner = parent ? static_cast<wxWindow*>(parent) : dialog;
    const int id = static_cast<int>(itemID);
    const std::string t = type ? type : "";
    wxControl* control = nullptr;
    if (t == kADMUserType) {
        // Options of 0 would be a style without any border flag, so a control without options is
        // made borderless explicitly.
        control = new qelCustomCtrl(owner, id, r.GetPosition(), r.GetSize(), options ? options : long(wxBORDER_NONE));
    } else if (t == kADMTextStaticType || t == kADMPicturePushButtonType) {
        // Generic static texts get paint and mouse events under GTK.
        control = new wxGenericStaticText(owner, id, wxString(), r.GetPosition(), r.GetSize(), options);
    } else if (t == kADMTextEditType) {
        control = new wxTextCtrl(owner, id, wxString(), r.GetPosition(), r.GetSize(), options);
        // Text fields also report losing the focus. The wrapper carries the dialog to HandleEvent;
        // wx owns it as the binding's user data and deletes it with the binding.
        control->Bind(wxEVT_KILL_FOCUS, &qelADMDialogSuite5::HandleEvent, this, wxID_ANY, wxID_ANY,
                      new DataWrapper(dialog));
    } else if (t == kADMTextCheckBoxType) {
        control = new wxCheckBox(owner, id, wxString(), r.GetPosition(), r.GetSize(), options);
    } else if (t == kADMScrollbarType) {
        control = new wxScrollBar(owner, id, r.GetPosition(), r.GetSize(), options);
    } else if (t == kADMSliderType) {
        // Starts at 0 in a range of 0 to 100.
        control = new wxSlider(owner, id, 0, 0, 100, r.GetPosition(), r.GetSize(), options | wxSL_HORIZONTAL);
    } else if (t == kADMPopupMenuType) {
        control = new wxChoice(owner, id, r.GetPosition(), r.GetSize(), 0, nullptr, options);
    } else {
        // An unknown or null type raises an assertion in debug builds and gives null; no control
        // has been made by then.
        wxFAIL_MSG("Unknown item type");
        return nullptr;
    }
    control->SetName(std::to_string(itemID));
    if (initProc)
        initProc(control);
    // Set after initProc, so the procedure does not find this data on the control yet. Data that
    // the procedure attached itself stays only when userData is null.
    if (userData)
        control->SetClientData(userData);
    return control;
}

void qelADMDialogSuite5::DestroyItem(wxDialog*, wxControl* item)
{
    if (item)
        item->Destroy();
}

// The dialog's items in their order: its child controls, other windows
// (panels) passed over. Without an item the walk starts at the first (the
// last going back), as a dialog's styling loop walks them.
wxControl* qelADMDialogSuite5::GetNextItem(wxDialog* dialog, wxControl* item)
{
    // With an item the walk goes on from its sibling and the dialog is not looked at; with neither
    // an item nor children the answer is null.
    wxWindow* next = item ? item->GetNextSibling()
                          : dialog && !dialog->GetChildren().empty() ? dialog->GetChildren().GetFirst()->GetData()
                                                                     : nullptr;
    // Ends at the first wxControl or at null, which is why the plain cast below is enough.
    while (next && !dynamic_cast<wxControl*>(next))
        next = next->GetNextSibling();
    return static_cast<wxControl*>(next);
}

wxControl* qelADMDialogSuite5::GetPreviousItem(wxDialog* dialog, wxControl* item)
{
    wxWindow* previous = item ? item->GetPrevSibling()
                              : dialog && !dialog->GetChildren().empty() ? dialog->GetChildren().GetLast()->GetData()
                                                                         : nullptr;
    // Create adds the hidden panel after the loaded controls, so a walk from the end usually meets
    // it first and steps past it.
    while (previous && !dynamic_cast<wxControl*>(previous))
        previous = previous->GetPrevSibling();
    return static_cast<wxControl*>(previous);
}

bool qelADMDialogSuite5::SetDefaultItemID(wxDialog* dialog, long itemID)
{
    // Callers write "no default item" as 0, wx as wxID_NONE; GetDefaultItemID turns it back.
    const int id = itemID == 0 ? wxID_NONE : static_cast<int>(itemID);
    dialog->SetAffirmativeId(id);
    if (id == wxID_NONE) {
        dialog->SetDefaultItem(nullptr);
        return true;
    }
    auto* button = dynamic_cast<wxButton*>(GetItem(dialog, id));
    // False when the id belongs to no wxButton. The affirmative id set above stays in force all
    // the same.
    if (!button)
        return false;
    ADMRect r;
    button->SetDefault();
    // The bounds are taken before the bezel style changes and put back afterwards, so the button
    // keeps its place and size.
    qelADMUtils::GetBoundsRect(button, &r);
    SetButtonBezelStyle(button->GetHandle(), 2);
    qelADMUtils::SetBoundsRect(button, r);
    return true;
}

long qelADMDialogSuite5::GetDefaultItemID(wxDialog* dialog)
{
    const int id = dialog->GetAffirmativeId();
    return id == wxID_NONE ? 0 : id;
}

void qelADMDialogSuite5::SetCancelItemID(wxDialog* dialog, long itemID)
{
    // The id set here is also what Modal returns for a cancelled dialog; 0 means no cancel item.
    dialog->SetEscapeId(itemID == 0 ? wxID_NONE : static_cast<int>(itemID));
}

long qelADMDialogSuite5::GetCancelItemID(wxDialog* dialog)
{
    const int id = dialog->GetEscapeId();
    return id == wxID_NONE ? 0 : id;
}

void qelADMDialogSuite5::SetTabOrder(wxDialog* dialog, const int* ids, int count)
{
    // The ids are copied, so the caller's array may go. Null ids or a count of 0 or less store an
    // empty order.
    _tabOrders[dialog].assign(ids, ids + (ids && count > 0 ? count : 0));
}

std::vector<int32> qelADMDialogSuite5::GetTabOrder(wxDialog* dialog)
{
    return lookup(_tabOrders, dialog);
}

void qelADMDialogSuite5::SetDefaultFocusItem(wxDialog* dialog, wxControl* item)
{
    // Only remembers the item; the focus does not move here.
    _defaultFocus[dialog] = item;
}

wxControl* qelADMDialogSuite5::GetDefaultFocusItem(wxDialog* dialog)
{
    return lookup(_defaultFocus, dialog);
}

void qelADMDialogSuite5::SetNotifyProc(wxDialog* dialog, ADMDialogNotifyProc proc)
{
    // A null procedure is allowed and turns notifying off, as SendNotify then does nothing.
    _notifyProcs[dialog] = proc;
}

ADMDialogNotifyProc qelADMDialogSuite5::GetNotifyProc(wxDialog* dialog)
{
    return lookup(_notifyProcs, dialog);
}

void qelADMDialogSuite5::SetTrackProc(wxDialog* dialog, ADMDialogTrackProc proc)
{
    _trackProcs[dialog] = proc;
}

ADMDialogTrackProc qelADMDialogSuite5::GetTrackProc(wxDialog* dialog)
{
    return lookup(_trackProcs, dialog);
}

void qelADMDialogSuite5::SetDestroyProc(wxDialog* dialog, ADMDialogDestroyProc proc)
{
    // Replaces the procedure given to Create. With null, Destroy calls none.
    _destroyProcs[dialog] = proc;
}

ADMDialogDestroyProc qelADMDialogSuite5::GetDestroyProc(wxDialog* dialog)
{
    return lookup(_destroyProcs, dialog);
}

void qelADMDialogSuite5::SetUserData(wxDialog* dialog, void* data)
{
    _userData[dialog] = data;
}

void* qelADMDialogSuite5::GetUserData(wxDialog* dialog)
{
    return lookup(_userData, dialog);
}

void qelADMDialogSuite5::SendNotify(wxDialog* dialog, const char* notifierType)
{
    if (ADMDialogNotifyProc proc = lookup(_notifyProcs, dialog)) {
        // The notifier lives on the stack, so the procedure must not keep its address after
        // returning. Its first field is null because the dialog itself notifies.
        qelADMNotifier notifier{nullptr, dialog, notifierType};
        proc(dialog, &notifier);
    }
}

SPPluginRef qelADMDialogSuite5::GetPluginRef(wxDialog* dialog)
{
    return lookup(_plugins, dialog);
}

wxPanel* qelADMDialogSuite5::GetHiddenPanel(wxDialog* dialog)
{
    return lookup(_hiddenPanels, dialog);
}

void qelADMDialogSuite5::FocusHiddenPanel(wxDialog* dialog)
{
    if (wxPanel* panel = GetHiddenPanel(dialog))
        panel->SetFocus();
}

wxTimer* qelADMDialogSuite5::CreateTimer(wxDialog* dialog, unsigned long milliseconds, unsigned long actionMask,
                                         ADMDialogTimerProc proc, ADMDialogTimerAbortProc abortProc, long options)
{
    auto* timer = new qelADMDialogTimer(dialog, actionMask, proc, abortProc, options);
    qeladm::NoteDialogTimer(dialog, timer);
    // Keeps the interval within what a positive int can hold: 0 becomes 1 ms, and a value above
    // INT32_MAX is cut to it instead of turning negative in the cast.
    const int interval = static_cast<int>(std::clamp<unsigned long>(milliseconds, 1, INT32_MAX));
    // A timer that fails to start is logged and still returned.
    if (!timer->Start(interval, wxTIMER_CONTINUOUS))
        wxLogError("Can't start time");
    return timer;
}

void qelADMDialogSuite5::AbortTimer(wxDialog* dialog, wxTimer* timer)
{
    // A timer that already ended is not ended twice.
    if (qelADMDialogTimer::IsTimerOf(dialog, timer))
        static_cast<qelADMDialogTimer*>(timer)->End();
}

void qelADMDialogSuite5::SetText(wxDialog* dialog, const char* text)
{
    dialog->SetTitle(qelADMUtils::ADMStringToWX(text));
}

void qelADMDialogSuite5::GetText(wxDialog* dialog, char* buffer, int32 length)
{
    qelADMUtils::WXStringToUTF8(dialog->GetTitle(), buffer, length);
}

int32 qelADMDialogSuite5::GetTextLength(wxDialog* dialog)
{
    // Counts characters, not the bytes GetText writes: "Größe" has 5 characters but 7 bytes in
    // UTF-8, without the marks around it.
    return static_cast<int32>(dialog->GetTitle().length());
}

const char* qelADMDialogSuite5::GetDialogName(wxDialog* dialog)
{
    // The text is kept per dialog so that the returned pointer outlives this call. It holds until
    // the next GetDialogName for the same dialog or until the dialog's entries are erased.
    std::string& name = _names[dialog];
    name = dialog->GetName().utf8_string();
    return name.c_str();
}

long qelADMDialogSuite5::GetID(wxDialog* dialog)
{
    return dialog->GetId();
}

void* qelADMDialogSuite5::GetWindowRef(wxDialog* dialog)
{
    return dialog->GetHandle();
}

void qelADMDialogSuite5::SetDialogStyle(wxDialog* dialog, long style)
{
    dialog->SetWindowStyleFlag(style);
}

long qelADMDialogSuite5::GetDialogStyle(wxDialog* dialog)
{
    return dialog->GetWindowStyleFlag();
}

void qelADMDialogSuite5::SetDialogBackgroundColour(wxDialog* dialog, const ADMRGBColor& c)
{
    // Colours come with 16 bits a channel and wx takes 8, so the upper byte is used: 0x80FF
    // becomes 0x80.
    dialog->SetBackgroundColour(wxColour(c.red >> 8, c.green >> 8, c.blue >> 8, 255));
    dialog->ClearBackground();
}

ADMRGBColor qelADMDialogSuite5::GetDialogBackgroundColour(wxDialog* dialog)
{
    const wxColour c = dialog->GetBackgroundColour();
    // Multiplying by 257 repeats the byte in both halves: 255 gives 65535 and 0x80 gives 0x8080.
    // Setting such a value again yields the same 8 bits.
    return ADMRGBColor{static_cast<uint16>(c.Red() * 257), static_cast<uint16>(c.Green() * 257),
                       static_cast<uint16>(c.Blue() * 257)};
}

void qelADMDialogSuite5::SetLocalRect(wxDialog* dialog, const ADMRect& rect)
{
    qelADMUtils::SetClientRect(dialog, rect);
    // Each method here that moves or resizes the dialog ends with this call, because GetBoundsRect
    // prefers the kept bounds; a new one has to do the same.
    qeladm::KeepDialogBounds(dialog);
}

void qelADMDialogSuite5::GetLocalRect(wxDialog* dialog, ADMRect* rect)
{
    qelADMUtils::GetClientRect(dialog, rect);
}

void qelADMDialogSuite5::SetBoundsRect(wxDialog* dialog, const ADMRect& rect)
{
    qelADMUtils::SetBoundsRect(dialog, rect);
    qeladm::KeepDialogBounds(dialog);
}

void qelADMDialogSuite5::GetBoundsRect(wxDialog* dialog, ADMRect* rect)
{
    // Kept bounds win over the window's own, which are asked for only when none are kept.
    if (const auto kept = qeladm::KeptDialogBounds(dialog))
        *rect = qelADMUtils::wxRectToADM(*kept);
    else
        qelADMUtils::GetBoundsRect(dialog, rect);
}

void qelADMDialogSuite5::Move(wxDialog* dialog, int32 x, int32 y)
{
    qelADMUtils::Move(dialog, x, y);
    qeladm::KeepDialogBounds(dialog);
}

void qelADMDialogSuite5::Size(wxDialog* dialog, int32 width, int32 height)
{
    qelADMUtils::Size(dialog, width, height);
    qeladm::KeepDialogBounds(dialog);
}

void qelADMDialogSuite5::SetMinWidth(wxDialog* dialog, int32 width)
{
    qelADMUtils::SetMinWidth(dialog, width);
}

void qelADMDialogSuite5::SetMinHeight(wxDialog* dialog, int32 height)
{
    qelADMUtils::SetMinHeight(dialog, height);
}

void qelADMDialogSuite5::SetMaxWidth(wxDialog* dialog, int32 width)
{
    // Both sides are read and one is replaced, so setting the width leaves the height limit as it
    // was.
    wxSize s = dialog->GetMaxSize();
    s.x = width;
    dialog->SetMaxSize(s);
}

void qelADMDialogSuite5::SetMaxHeight(wxDialog* dialog, int32 height)
{
    wxSize s = dialog->GetMaxSize();
    s.y = height;
    dialog->SetMaxSize(s);
}

int32 qelADMDialogSuite5::GetMinWidth(wxDialog* dialog)
{
    return dialog->GetMinSize().x;
}

int32 qelADMDialogSuite5::GetMinHeight(wxDialog* dialog)
{
    return dialog->GetMinSize().y;
}

int32 qelADMDialogSuite5::GetMaxWidth(wxDialog* dialog)
{
    // A side without a limit reads as wxDefaultCoord, that is -1.
    return dialog->GetMaxSize().x;
}

int32 qelADMDialogSuite5::GetMaxHeight(wxDialog* dialog)
{
    return dialog->GetMaxSize().y;
}

void qelADMDialogSuite5::Show(wxDialog* dialog, unsigned char show)
{
    if (show) {
        // Disables the other top-level windows only while the dialog is being shown; they are
        // enabled again at the end of this block, so the dialog does not stay modal.
        wxWindowDisabler others(dialog);
        qelADMUtils::Show(dialog, 1);
    } else {
        qelADMUtils::Show(dialog, 0);
    }
}

bool qelADMDialogSuite5::IsVisible(wxDialog* dialog)
{
    return qelADMUtils::IsVisible(dialog);
}

void qelADMDialogSuite5::Enable(wxDialog* dialog, unsigned char enable)
{
    qelADMUtils::Enable(dialog, enable);
}

bool qelADMDialogSuite5::IsEnabled(wxDialog* dialog)
{
    return qelADMUtils::IsEnabled(dialog);
}

void qelADMDialogSuite5::Invalidate(wxDialog* dialog)
{
    qelADMUtils::Invalidate(dialog);
}

void qelADMDialogSuite5::InvalidateRect(wxDialog* dialog, const ADMRect& rect)
{
    qelADMUtils::InvalidateRect(dialog, rect);
}

void qelADMDialogSuite5::Update(wxDialog* dialog, bool yield)
{
    qelADMUtils::Update(dialog, yield);
}

void qelADMDialogSuite5::BringToFront(wxDialog* dialog)
{
    SetFrontWindow(dialog->GetHandle());
    dialog->Raise();
}

double qelADMDialogSuite5::GetDisplayScale(wxDialog* dialog)
{
    return GetNSViewScale(dialog->GetHandle());
}
