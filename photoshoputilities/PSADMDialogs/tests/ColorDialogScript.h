#pragma once

// Plays steps on the colour dialogs while they run modally: each turn of
// the event loop the open modal dialog on top meets the next step, which
// must be meant for its resource. Items are changed as the user does, by
// setting a value and sending the dialog "ADM User Changed Notifier".

#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace colortest {

struct Step {
    long resource;
    std::function<void(wxDialog&)> act;
    // When given, the step waits on its dialog's turns until this answers
    // true (a test that looks at what is drawn waits for the drawing).
    std::function<bool(wxDialog&)> ready = {};
};

inline wxDialog* topModal()
{
    wxDialog* top = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && d->IsShown())
            top = d;
    return top;
}

class Script {
public:
    Script(qelADMDialogSuite5& dialogs, std::vector<Step> steps)
        : _dialogs(dialogs), _steps(steps.begin(), steps.end())
    {
        schedule();
    }
    ~Script()
    {
        _timers.clear();
        for (const std::string& f : failures)
            ADD_FAILURE() << f;
        EXPECT_TRUE(_steps.empty()) << "steps left over";
    }
    std::vector<std::string> failures;

private:
    // A timer a turn, started before the turn acts: a step that runs a
    // nested dialog's loop still lets the following turns come.
    void schedule()
    {
        auto timer = std::make_unique<wxTimer>();
        timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { turn(); });
        timer->StartOnce(15);
        _timers.push_back(std::move(timer));
    }
    void turn()
    {
        schedule();
        wxDialog* d = topModal();
        // A step may open a nested dialog; the turns go on inside its loop.
        if (!d || !d->IsShownOnScreen())
            return;
        if (_steps.empty()) {
            if (++_idle > 200) {
                failures.push_back("dialog " + d->GetName().utf8_string() + " stayed open");
                _dialogs.EndModal(d, 2, 1);
            }
            return;
        }
        Step step = _steps.front();
        if (d->GetName() != std::to_string(step.resource)) {
            if (++_waited < 100)
                return;
            failures.push_back("expected dialog " + std::to_string(step.resource) + ", met " +
                               d->GetName().utf8_string());
            _steps.clear();
            _dialogs.EndModal(d, 2, 1);
            return;
        }
        _waited = 0;
        if (step.ready && !_steps.front().ready(*d))
            return;
        _steps.pop_front();
        step.act(*d);
    }

    qelADMDialogSuite5& _dialogs;
    std::deque<Step> _steps;
    std::vector<std::unique_ptr<wxTimer>> _timers;
    int _idle = 0, _waited = 0;
};

// The user's change of an item: a typed text, a press.
inline void change(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, wxDialog& d, long id,
                   const char* text = nullptr)
{
    wxControl* c = dialogs.GetItem(&d, id);
    ASSERT_NE(c, nullptr) << "item " << id;
    if (text)
        items.SetText(c, text);
    qelADMNotifier notifier{c, &d, "ADM User Changed Notifier"};
    dialogs.GetNotifyProc (&d)(&d, &notifier);
}

// The value a numeric field shows.
inline float shown(qelADMItemSuite& items, wxDialog& d, qelADMDialogSuite5& dialogs, long id)
{
    return items.GetFloatValue(dialogs.GetItem(&d, id));
}

inline std::string text(qelADMItemSuite& items, wxDialog& d, qelADMDialogSuite5& dialogs, long id)
{
    char buffer[64] = {};
    items.GetText(dialogs.GetItem(&d, id), buffer, sizeof buffer);
    // Without the mark that names the encoding.
    std::string t = buffer;
    return t.rfind("\xEF\xBB\xBF", 0) == 0 ? t.substr(3) : t;
}

} // namespace colortest
