#include "DialogDriver.h"

#include "Host.h"
#include "plugins/Bundle.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>

namespace qelhost {

namespace {

// The resource id a dialog was loaded from: its window name, the decimal
// text of the id; 0 for a name of another form.
int32_t resourceIdOf(const wxDialog& dialog)
{
    const std::string name = dialog.GetName().utf8_string();
    if (name.empty() || name.size() > 9 ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return int32_t(std::stol(name));
}

// Sends a command event of the control as the toolkit sends a user's click.
void click(wxButton& button)
{
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(event);
}

void sendScroll(wxWindow& window, wxEventType type, int position, int orientation)
{
    wxScrollEvent event(type, window.GetId(), position, orientation);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

// How often a press looks again for the size of an item still being laid out.
constexpr int kSizeWaitMs = 5;

} // namespace

struct DialogDriver::State {
    // One dialog of the run and the script that drives it.
    struct Driven {
        wxWeakRef<wxDialog> dialog;
        size_t script = 0;     // index in the queue
        size_t next = 0;       // the script's next action
        bool busy = false;     // its actions run
        bool pressing = false; // a click waits for its own timer, or runs a nested dialog's loop
        bool done = false;     // pressed or ended
        // A click runs from a timer of its own: the toolkit does not fire a
        // timer again while its handler runs, and the click may open a
        // nested dialog that the driver's timer must go on driving.
        std::unique_ptr<wxTimer> clicker;
    };

    std::optional<std::vector<DialogScript>> pending;
    std::vector<DialogScript> queue;
    std::vector<DialogOutcome> outcomes;
    std::deque<Driven> driven;
    // Dialogs met beyond the queue or of another resource, ended at once.
    std::vector<wxWeakRef<wxDialog>> refused;
    std::unique_ptr<wxTimer> timer;
    std::chrono::steady_clock::time_point armed;
    std::string failure;
    bool expiring = false;
    MenuArming menus;

    static bool isOpenModal(wxDialog* d) { return d && d->IsModal() && d->IsShown(); }

    bool known(wxDialog* d) const
    {
        for (const Driven& x : driven)
            if (x.dialog.get() == d)
                return true;
        for (const auto& r : refused)
            if (r.get() == d)
                return true;
        return false;
    }

    // A modal dialog of the run that no script has met yet.
    wxDialog* newDialog() const
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); isOpenModal(d) && !known(d))
                return d;
        return nullptr;
    }

    void fail(const std::string& text)
    {
        if (failure.empty())
            failure = text;
    }

    // Takes a new dialog for the next script, or refuses it.
    void meet(wxDialog& dialog)
    {
        const size_t index = driven.size();
        const int32_t resource = resourceIdOf(dialog);

        const std::string which = "dialog " + std::to_string(index + 1) + " of the run";
        if (index >= queue.size()) {
            fail(which + " (resource " + std::to_string(resource) + ") has no script");
            refused.emplace_back(&dialog);
            dialog.EndModal(2);
            return;
        }
        DialogOutcome& outcome = outcomes[index];
        outcome.found = true;
        outcome.resourceId = resource;
        Driven entry;
        entry.dialog = &dialog;
        entry.script = index;
        driven.push_back(std::move(entry));
        const DialogScript& script = queue[index];
        if (script.expectId != 0 && script.expectId != resource) {
            fail(which + ": expected resource " + std::to_string(script.expectId) + ", met " +
                 std::to_string(resource));
            driven.back().done = true;
            dialog.EndModal(script.cancelId);
        }
        armed = std::chrono::steady_clock::now();
    }

    // Applies the script from its next action on; false while a Wait holds it.
    bool advance(Driven& run, wxDialog& dialog)
    {
        const DialogScript& script = queue[run.script];
        std::vector<int32_t>& applied = outcomes[run.script].applied;
        for (; run.next < script.actions.size(); ++run.next) {
            const DialogAction& a = script.actions[run.next];
            if (a.kind == DialogAction::Wait) {
                if (a.until && !a.until(dialog))
                    return false;
                continue;
            }
            wxWindow* w = dialog.FindWindow(std::to_string(a.item));
            bool done = false;
            switch (a.kind) {
            case DialogAction::Text:
                if (auto* t = dynamic_cast<wxTextCtrl*>(w))
                    t->SetValue(wxString::FromUTF8(a.text)), done = true;
                break;
            case DialogAction::Check:
                if (auto* c = dynamic_cast<wxCheckBox*>(w))
                    c->SetValue(a.number != 0), done = true;
                break;
            case DialogAction::Choice:
                if (auto* c = dynamic_cast<wxChoice*>(w);
                    c && a.number >= 0 && unsigned(a.number) < c->GetCount())
                    c->SetSelection(a.number), done = true;
                break;
            case DialogAction::Value:
                if (auto* s = dynamic_cast<wxSpinCtrl*>(w))
                    s->SetValue(a.number), done = true;
                else if (auto* s = dynamic_cast<wxSlider*>(w))
                    s->SetValue(a.number), done = true;
                break;
            case DialogAction::Enter:
                if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
                    t->SetValue(wxString::FromUTF8(a.text));
                    wxCommandEvent enter(wxEVT_TEXT_ENTER, t->GetId());
                    enter.SetEventObject(t);
                    enter.SetString(t->GetValue());
                    t->GetEventHandler()->ProcessEvent(enter);
                    done = true;
                }
                break;
            case DialogAction::Scroll:
                if (auto* b = dynamic_cast<wxScrollBar*>(w)) {
                    b->SetThumbPosition(a.number);
                    const int orientation = b->IsVertical() ? wxVERTICAL : wxHORIZONTAL;
                    sendScroll(*b, wxEVT_SCROLL_THUMBRELEASE, b->GetThumbPosition(), orientation);
                    sendScroll(*b, wxEVT_SCROLL_CHANGED, b->GetThumbPosition(), orientation);
                    done = true;
                }
                break;
            case DialogAction::Slide:
                if (auto* s = dynamic_cast<wxSlider*>(w)) {
                    // The press that starts a drag takes the focus first, so
                    // what the field that had it reports on leaving comes first.
                    s->SetFocus();
                    wxTheApp->Yield(true);
                    s->SetValue(a.number);
                    const int orientation = s->HasFlag(wxSL_VERTICAL) ? wxVERTICAL : wxHORIZONTAL;
                    sendScroll(*s, wxEVT_SCROLL_THUMBTRACK, s->GetValue(), orientation);
                    sendScroll(*s, wxEVT_SCROLL_THUMBRELEASE, s->GetValue(), orientation);
                    sendScroll(*s, wxEVT_SCROLL_CHANGED, s->GetValue(), orientation);
                    done = true;
                }
                break;
            case DialogAction::Press:
                if (auto* b = dynamic_cast<wxButton*>(w)) {
                    applied.push_back(a.item);
                    ++run.next;
                    clickLater(run, *b);
                    return false;
                }
                if (auto* c = dynamic_cast<wxChoice*>(w);
                    c && a.number >= 0 && unsigned(a.number) < c->GetCount()) {
                    // Chosen from a timer of its own, as a click is, so that
                    // a dialog the choice opens is driven by the next script.
                    applied.push_back(a.item);
                    ++run.next;
                    chooseLater(run, *c, a.number);
                    return false;
                }
                if (auto* c = dynamic_cast<wxCheckBox*>(w)) {
                    c->SetValue(!c->GetValue());
                    wxCommandEvent event(wxEVT_CHECKBOX, c->GetId());
                    event.SetEventObject(c);
                    event.SetInt(c->GetValue() ? 1 : 0);
                    c->GetEventHandler()->ProcessEvent(event);
                    done = true;
                }
                // A radio button is chosen, as a click on it chooses it.
                if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
                    r->SetValue(true);
                    wxCommandEvent event(wxEVT_RADIOBUTTON, r->GetId());
                    event.SetEventObject(r);
                    event.SetInt(1);
                    r->GetEventHandler()->ProcessEvent(event);
                    done = true;
                }
                break;
            case DialogAction::Click:
            case DialogAction::Menu:
                if (w) {
                    applied.push_back(a.item);
                    ++run.next;
                    clickItemLater(run, *w, a);
                    return false;
                }
                break;
            case DialogAction::Wait:
                break;
            }
            if (done)
                applied.push_back(a.item);
        }
        return true;
    }

    void clickLater(Driven& run, wxButton& button)
    {
        run.pressing = true;
        run.clicker = std::make_unique<wxTimer>();
        wxWeakRef<wxButton> target(&button);
        run.clicker->Bind(wxEVT_TIMER, [this, &run, target](wxTimerEvent&) {
            if (wxButton* b = target.get())
                click(*b);
            run.pressing = false;
            armed = std::chrono::steady_clock::now();
        });
        run.clicker->StartOnce(1);
    }

    void chooseLater(Driven& run, wxChoice& choice, int32_t entry)
    {
        run.pressing = true;
        run.clicker = std::make_unique<wxTimer>();
        wxWeakRef<wxChoice> target(&choice);
        run.clicker->Bind(wxEVT_TIMER, [this, &run, target, entry](wxTimerEvent&) {
            if (wxChoice* c = target.get()) {
                c->SetSelection(entry);
                wxCommandEvent event(wxEVT_CHOICE, c->GetId());
                event.SetEventObject(c);
                event.SetInt(entry);
                c->GetEventHandler()->ProcessEvent(event);
            }
            run.pressing = false;
            armed = std::chrono::steady_clock::now();
        });
        run.clicker->StartOnce(1);
    }

    // A mouse click in the item (its middle unless the action names a
    // point): button down and up, for Click with the keys of the bits (1
    // shift, 2 control, 4 alt, 8 the raw control key), 16 for a double
    // click and 32 for the right button; for Menu with the popup the press
    // opens answered.
    void clickItemLater(Driven& run, wxWindow& window, const DialogAction& action)
    {
        run.pressing = true;
        run.clicker = std::make_unique<wxTimer>();
        wxWeakRef<wxWindow> target(&window);
        const bool menu = action.kind == DialogAction::Menu;
        const int32_t keys = menu ? 0 : action.number;
        const int32_t entry = action.number, item = action.item, x = action.x, y = action.y;
        const std::string which =
            "dialog " + std::to_string(run.script + 1) + " of the run, menu of item " + std::to_string(item);
        run.clicker->Bind(wxEVT_TIMER, [this, &run, target, menu, keys, entry, x, y, which](wxTimerEvent&) {
            // A window the layout has not given a size yet (or has taken it
            // from while it lays the dialog out again) cannot be clicked
            // where it will stand: the press waits for the size, as a user
            // waits to see the item. The watchdog bounds the wait.
            if (wxWindow* w = target.get(); w && (x < 0 || y < 0)) {
                const wxSize size = w->GetClientSize();
                if (size.x <= 0 || size.y <= 0) {
                    run.clicker->StartOnce(kSizeWaitMs);
                    return;
                }
            }
            bool opened = false;
            std::function<void()> restore;
            // Without an answer the popup would wait for a user: no press.
            const bool press = !menu || menus;
            if (!press)
                fail(which + ": no menu arming");
            else if (menu)
                restore = menus([this, &opened, entry, which](wxMenu& popup) -> int {
                    if (opened)
                        return wxID_NONE; // one popup a press
                    opened = true;
                    wxMenuItem* chosen = entry >= 0 && size_t(entry) < popup.GetMenuItemCount()
                                             ? popup.FindItemByPosition(size_t(entry))
                                             : nullptr;
                    if (!chosen || chosen->IsSeparator() || !chosen->IsEnabled()) {
                        fail(which + ": entry " + std::to_string(entry) + " cannot be chosen");
                        return wxID_NONE;
                    }
                    return chosen->GetId();
                });
            if (wxWindow* w = press ? target.get() : nullptr) {
                const wxPoint at(x >= 0 ? x : w->GetClientSize().x / 2,
                                 y >= 0 ? y : w->GetClientSize().y / 2);
                const bool right = keys & 32;
                const wxEventType down = right ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN;
                const wxEventType up = right ? wxEVT_RIGHT_UP : wxEVT_LEFT_UP;
                for (wxEventType type : {down, up}) {
                    wxMouseEvent event(type);
                    event.SetEventObject(w);
                    event.SetPosition(at);
                    event.SetShiftDown(keys & 1);
                    event.SetControlDown(keys & 2);
                    event.SetAltDown(keys & 4);
                    event.SetRawControlDown(keys & 8);
                    if (right)
                        event.SetRightDown(type == down);
                    else
                        event.SetLeftDown(type == down);
                    event.m_clickCount = (keys & 16) ? 2 : 1;
                    w->GetEventHandler()->ProcessEvent(event);
                    if (!target.get())
                        break;
                }
            }
            if (restore)
                restore();
            if (menu && menus && !opened)
                fail(which + ": the press opened no menu");
            run.pressing = false;
            armed = std::chrono::steady_clock::now();
        });
        run.clicker->StartOnce(1);
    }

    void finish(Driven& run, wxDialog& dialog)
    {
        run.done = true;
        const DialogScript& script = queue[run.script];
        armed = std::chrono::steady_clock::now();
        if (script.closeBox) {
            dialog.Close();
            return;
        }
        // A button is pressed as a click would; otherwise the loop ends with the id.
        if (auto* b = dynamic_cast<wxButton*>(dialog.FindWindow(std::to_string(script.press))))
            clickLater(run, *b);
        else
            dialog.EndModal(script.press);
    }

    void tick()
    {
        if (expiring || expired()) {
            endInnermost();
            return;
        }
        if (wxDialog* d = newDialog()) {
            meet(*d);
            return;
        }
        // The newest dialog still open whose actions do not run.
        for (auto it = driven.rbegin(); it != driven.rend(); ++it) {
            wxDialog* d = it->dialog.get();
            if (it->pressing)
                return; // an outer dialog waits for its click and the dialogs it opens
            if (!isOpenModal(d) || it->done)
                continue;
            if (it->busy)
                return;
            it->busy = true;
            Driven* run = &*it; // deque entries stay where they are
            const bool ready = advance(*run, *d);
            run->busy = false;
            if (ready && !run->done && isOpenModal(run->dialog.get()))
                finish(*run, *run->dialog.get());
            return;
        }
        // Every driven dialog has ended: the run goes on without the driver.
        // One still open after its script's press (a button that did not end
        // it) stays under the watchdog, which ends it.
        const bool stillOpen =
            std::any_of(driven.begin(), driven.end(), [](Driven& x) { return isOpenModal(x.dialog.get()); });
        if (!driven.empty() && driven.size() >= queue.size() && !stillOpen)
            timer->Stop();
    }

    bool expired()
    {
        const size_t current = std::min(driven.size(), queue.empty() ? size_t(0) : queue.size() - 1);
        int32_t limit = queue.empty() ? DialogScript::kDefaultTimeoutMs : queue[current].timeoutMs;
        // A script's own limit guards its dialog once it is open; until then
        // the dialog may be slow to come on a busy machine, and a watchdog
        // that expired first would leave it open with nothing to end it.
        if (current >= driven.size())
            limit = std::max(limit, DialogScript::kDefaultTimeoutMs);
        if (std::chrono::steady_clock::now() - armed <= std::chrono::milliseconds(limit))
            return false;
        expiring = true;
        for (size_t i = 0; i < outcomes.size(); ++i)
            if (i >= driven.size() || !driven[i].done || isOpenModal(driven[i].dialog.get()))
                outcomes[i].timedOut = true;
        return true;
    }

    // Whatever window the bundle shows is ended with the cancel id of its
    // script, the innermost first.
    void endInnermost()
    {
        wxDialog* innermost = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); isOpenModal(d))
                innermost = d; // the list keeps creation order
        if (!innermost) {
            timer->Stop();
            return;
        }
        int32_t cancel = 2;
        for (Driven& x : driven)
            if (x.dialog.get() == innermost) {
                cancel = queue[x.script].cancelId;
                x.done = true;
            }
        innermost->EndModal(cancel);
    }
};

DialogDriver::DialogDriver(Host& host) : _host(host), _state(std::make_shared<State>())
{
    std::weak_ptr<State> weak = _state;
    _host.beforeCall.push_back([weak](Bundle& b, const char* caller, const char* selector) {
        auto s = weak.lock();
        // A plug-in's "Do It", or a format's write start, where its save dialog opens.
        const bool run = std::strcmp(selector, kPSDoIt) == 0 ||
                         (std::strcmp(caller, Host::kFormatCaller) == 0 &&
                          std::strcmp(selector, Host::kFormatWriteStart) == 0);
        if (!s || !s->pending || b.manifest.toolkit != "wx" || !run || !wxTheApp)
            return;
        s->queue = std::move(*s->pending);
        s->pending.reset();
        s->outcomes.assign(s->queue.size(), DialogOutcome{});
        s->driven.clear();
        s->refused.clear();
        s->failure.clear();
        s->expiring = false;
        s->armed = std::chrono::steady_clock::now();
        s->timer = std::make_unique<wxTimer>();
        s->timer->Bind(wxEVT_TIMER, [raw = s.get()](wxTimerEvent&) { raw->tick(); });
        s->timer->Start(20);
    });
}

DialogDriver::~DialogDriver()
{
    if (_state->timer)
        _state->timer->Stop();
    _state.reset(); // the hook stays but finds no state
}

void DialogDriver::drive(DialogScript script)
{
    _state->pending = std::vector<DialogScript>{std::move(script)};
}
void DialogDriver::driveQueue(std::vector<DialogScript> scripts)
{
    _state->pending = std::move(scripts);
}
void DialogDriver::armMenus(MenuArming arming)
{
    _state->menus = std::move(arming);
}

namespace {
const DialogOutcome& firstOf(const std::vector<DialogOutcome>& outcomes)
{
    static const DialogOutcome none;
    return outcomes.empty() ? none : outcomes.front();
}
} // namespace

bool DialogDriver::found() const
{
    return firstOf(_state->outcomes).found;
}
const std::vector<int32_t>& DialogDriver::applied() const
{
    return firstOf(_state->outcomes).applied;
}
bool DialogDriver::timedOut() const
{
    return firstOf(_state->outcomes).timedOut;
}
const std::vector<DialogOutcome>& DialogDriver::outcomes() const
{
    return _state->outcomes;
}
const std::vector<DialogScript>& DialogDriver::scripts() const
{
    return _state->queue;
}
const std::string& DialogDriver::failure() const
{
    return _state->failure;
}
void DialogDriver::endDialogs()
{
    if (_state->timer)
        _state->expiring = true;
}

} // namespace qelhost
