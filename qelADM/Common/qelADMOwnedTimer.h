#pragma once

// qelADMOwnedTimer: a repeating timer of a dialog or a control. Every tick
// calls the timer proc; a false answer ends the timer. An ended timer (by
// its proc, by an abort, or because its owner's window goes) is stopped,
// its abort proc runs once with the action 0x7FFFFFFF, and it deletes
// itself. The timers of each owner are known, so none outlives its window.
// The action mask is kept and never read.

#include "qelADMExport.h"

#include <IADM.h>

#include <map>
#include <set>

#include <wx/timer.h>

typedef int32 ADMAction;

template <class Owner> class QELADM_API qelADMOwnedTimer : public wxTimer {
public:
    using Proc = unsigned char (*)(Owner* owner, wxTimer* timer);
    using AbortProc = void (*)(Owner* owner, wxTimer* timer, ADMAction action);
    static constexpr ADMAction kAbortAction = 0x7FFFFFFF;

    // The toolkit owner gets the timer's events (null: the timer itself).
    qelADMOwnedTimer(Owner* owner, wxEvtHandler* toolkitOwner, unsigned long actionMask, Proc proc,
                     AbortProc abortProc);
    ~qelADMOwnedTimer() override;
    qelADMOwnedTimer(const qelADMOwnedTimer&) = delete;
    qelADMOwnedTimer& operator=(const qelADMOwnedTimer&) = delete;

    void Notify() override;
    // Stops the timer, runs the abort proc and deletes the timer.
    void End();

    // Whether the timer is a live timer of the owner.
    static bool IsTimerOf(Owner* owner, wxTimer* timer);
    // Ends every timer of the owner.
    static void EndAll(Owner* owner);

private:
    static std::map<Owner*, std::set<wxTimer*>>& timers();

    Owner* _owner;
    unsigned long _actionMask;
    Proc _proc;
    AbortProc _abortProc;
};

class wxDialog;
class wxControl;
extern template class qelADMOwnedTimer<wxDialog>;
extern template class qelADMOwnedTimer<wxControl>;
