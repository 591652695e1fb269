/*
 * Calls a callback on each tick of a dialog's timer and ends the timer when the callback answers
 * 0. The constructor registers the timer under its dialog and the destructor removes it, which
 * lets EndAll and IsTimerOf find the live ones.
 */
#include "qelADMDialogTimer.h"

#include <map>
#include <set>

namespace {

std::map<wxDialog*, std::set<wxTimer*>>& timers()
{
    static std::map<wxDialog*, std::set<wxTimer*>> t;
    return t;
}

} // namespace

qelADMDialogTimer::qelADMDialogTimer(wxDialog* dialog, unsigned long actionMask, ADMDialogTimerProc proc,
                                     ADMDialogTimerAbortProc abortProc, long options)
    : wxTimer(dialog, wxID_ANY)
    , _dialog(dialog)
    , _actionMask(actionMask)
    , _proc(proc)
    , _abortProc(abortProc)
    , _options(options)
{
    timers()[dialog].insert(this);
}

qelADMDialogTimer::~qelADMDialogTimer()
{
    auto it = timers().find(_dialog);
    if (it != timers().end()) {
        it->second.erase(this);
        if (it->second.empty())
            timers().erase(it);
    }
}

void qelADMDialogTimer::Notify()
{
    if (!_proc)
        return;
    if (!_proc(_dialog, this))
        End();
}

void qelADMDialogTimer::End()
{
    Stop();
    if (_abortProc)
        _abortProc(_dialog, this, kAbortAction);
    // The object is gone after this, so callers must not touch it once End returns.
    delete this;
}

bool qelADMDialogTimer::IsTimerOf(wxDialog* dialog, wxTimer* timer)
{
    auto it = timers().find(dialog);
    return it != timers().end() && it->second.count(timer) != 0;
}

void qelADMDialogTimer::EndAll(wxDialog* dialog)
{
    auto it = timers().find(dialog);
    if (it == timers().end())
        return;
    // End deletes the timer and so changes the registered set, hence the copy. The recheck skips a
    // timer that an earlier abort callback has already deleted.
    const std::set<wxTimer*> ending = it->second;
    for (wxTimer* t : ending)
        if (IsTimerOf(dialog, t))
            static_cast<qelADMDialogTimer*>(t)->End();
}
