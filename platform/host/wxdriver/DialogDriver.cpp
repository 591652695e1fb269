#include "DialogDriver.h"

#include "Host.h"
#include "plugins/Bundle.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstring>
#include <optional>

namespace qelhost {

struct DialogDriver::State {
    std::optional<DialogScript> pending;
    std::unique_ptr<wxTimer> timer;
    std::chrono::steady_clock::time_point armed;
    DialogScript script;
    bool found = false;
    bool ticking = false; // a tick runs (a Wait's check may run the toolkit's loop)
    bool timedOut = false;
    size_t next = 0; // the script's next action
    std::vector<int32_t> applied;

    static wxDialog* modalDialog()
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && d->IsShown())
                return d;
        return nullptr;
    }

    // Applies the script from its next action on; false while a Wait holds it.
    bool advance(wxDialog& dialog)
    {
        for (; next < script.actions.size(); ++next) {
            const DialogAction& a = script.actions[next];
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
                    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, b->GetId(), b->GetThumbPosition(),
                                          orientation);
                    release.SetEventObject(b);
                    b->GetEventHandler()->ProcessEvent(release);
                    wxScrollEvent changed(wxEVT_SCROLL_CHANGED, b->GetId(), b->GetThumbPosition(),
                                          orientation);
                    changed.SetEventObject(b);
                    b->GetEventHandler()->ProcessEvent(changed);
                    done = true;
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

    void press(wxDialog& dialog)
    {
        timer->Stop();
        // A button is pressed as a click would; otherwise the loop ends with the id.
        if (auto* b = dynamic_cast<wxButton*>(dialog.FindWindow(std::to_string(script.press)))) {
            wxCommandEvent click(wxEVT_BUTTON, b->GetId());
            click.SetEventObject(b);
            b->GetEventHandler()->ProcessEvent(click);
        } else {
            dialog.EndModal(script.press);
        }
    }

    void tick()
    {
        if (ticking)
            return;
        ticking = true;
        step();
        ticking = false;
    }

    void step()
    {
        if (wxDialog* d = modalDialog()) {
            found = true;
            if (advance(*d))
                press(*d);
            else
                expire();
            return;
        }
        if (found) {
            // The dialog ended on its own while a Wait held the script.
            timer->Stop();
            return;
        }
        expire();
    }

    void expire()
    {
        const auto waited = std::chrono::steady_clock::now() - armed;
        if (waited > std::chrono::milliseconds(script.timeoutMs)) {
            timer->Stop();
            timedOut = true;
            // Whatever window the bundle shows instead is ended with the cancel id.
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* dl = dynamic_cast<wxDialog*>(w); dl && dl->IsModal())
                    dl->EndModal(script.cancelId);
        }
    }
};

DialogDriver::DialogDriver(Host& host) : _host(host), _state(std::make_shared<State>())
{
    std::weak_ptr<State> weak = _state;
    _host.beforeCall.push_back([weak](Bundle& b, const char*, const char* selector) {
        auto s = weak.lock();
        if (!s || !s->pending || b.manifest.toolkit != "wx" || std::strcmp(selector, kPSDoIt) != 0 ||
            !wxTheApp)
            return;
        s->script = *s->pending;
        s->pending.reset();
        s->found = s->ticking = s->timedOut = false;
        s->next = 0;
        s->applied.clear();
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
    _state->pending = std::move(script);
}
bool DialogDriver::found() const
{
    return _state->found;
}
const std::vector<int32_t>& DialogDriver::applied() const
{
    return _state->applied;
}
bool DialogDriver::timedOut() const
{
    return _state->timedOut;
}

} // namespace qelhost
