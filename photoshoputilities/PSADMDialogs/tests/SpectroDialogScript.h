#pragma once

// Plays the spectrophotometer dialogs in a test: a script of steps, one for
// each turn of the event loop, each checked against the modal dialog it
// meets (by its resource number), and the helpers that press a dialog's
// items and read their texts through the dialogs' own suite.

#include "UPSColorSpectrometerDialog.h"
#include "qelADMDialog.h"
#include "qelADMTracker.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace spectrotest {

inline qelADMDialogSuite5& dialogs()
{
    return UPSColorSpectrometerDialog::DialogSuite();
}

// The open modal dialogs, oldest first: a dialog opened over another comes
// after it.
inline std::vector<wxDialog*>& openDialogs()
{
    static std::vector<wxDialog*> stack;
    std::vector<wxDialog*> open;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && d->IsShown())
            open.push_back(d);
    std::erase_if(stack, [&](wxDialog* d) { return std::find(open.begin(), open.end(), d) == open.end(); });
    for (wxDialog* d : open)
        if (std::find(stack.begin(), stack.end(), d) == stack.end())
            stack.push_back(d);
    return stack;
}

// The modal dialog open on top, or null.
inline wxDialog* modalDialog()
{
    std::vector<wxDialog*>& open = openDialogs();
    return open.empty() ? nullptr : open.back();
}

inline void pressItem(wxDialog* dialog, long id)
{
    qelADMNotifier notifier{dialogs().GetItem(dialog, id), dialog, "ADM User Changed Notifier"};
    dialogs().GetNotifyProc(dialog)(dialog, &notifier);
}

inline std::string itemText(wxDialog* dialog, long id)
{
    return dialogs().GetItem(dialog, id)->GetLabel().utf8_string();
}

// One step for the dialog of that resource: true when done, false to be
// asked again on the next turn.
struct Step {
    long resource;
    std::function<bool(wxDialog&)> act;
};

inline Step press(long resource, long id)
{
    return {resource, [id](wxDialog& d) {
                pressItem(&d, id);
                return true;
            }};
}
inline Step check(long resource, std::function<void(wxDialog&)> f)
{
    return {resource, [f](wxDialog& d) {
                f(d);
                return true;
            }};
}

// Plays the steps on the modal dialogs as they come. Each turn starts the
// next turn's timer before it acts, so a step that runs a nested loop (a
// strip being measured) still lets the following steps run.
class Script {
public:
    explicit Script(std::vector<Step> steps) : _steps(steps.begin(), steps.end()) { schedule(); }
    ~Script() { _timers.clear(); }
    std::vector<std::string> failures;
    bool done() const { return _steps.empty(); }

private:
    void schedule()
    {
        auto timer = std::make_unique<wxTimer>();
        wxTimer* t = timer.get();
        t->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { turn(); });
        _timers.push_back(std::move(timer));
        t->StartOnce(15);
    }
    void turn()
    {
        wxDialog* d = modalDialog();
        schedule();
        if (!d || !d->IsShownOnScreen())
            return;
        if (_steps.empty()) {
            // A dialog still open when the script is done fails the test.
            if (++_idle > 100) {
                failures.push_back("dialog " + d->GetName().utf8_string() + " stayed open");
                dialogs().EndModal(d, 2, 1);
            }
            return;
        }
        Step step = _steps.front();
        // A dialog about to open over this one may not be on screen yet.
        if (d->GetName() != std::to_string(step.resource) && ++_waited < 100)
            return;
        _waited = 0;
        if (d->GetName() != std::to_string(step.resource)) {
            failures.push_back("expected dialog " + std::to_string(step.resource) + ", met " +
                               d->GetName().utf8_string());
            _steps.clear();
            dialogs().EndModal(d, 2, 1);
            return;
        }
        _steps.pop_front();
        if (!step.act(*d))
            _steps.push_front(step);
    }

    std::deque<Step> _steps;
    std::vector<std::unique_ptr<wxTimer>> _timers;
    int _idle = 0;
    int _waited = 0;
};

} // namespace spectrotest
