/*
 * Keeps repeating timers in a per-owner registry, which the constructor fills and the destructor
 * empties. A tick whose proc answers zero, or a call to EndAll, leads to End, which deletes the
 * timer, so timers must be created with new.
 */
#include "qelADMOwnedTimer.h"

#include <wx/control.h>
#include <wx/dialog.h>

template <class Owner>
qelADMOwnedTimer<Owner>::qelADMOwnedTimer(Owner* owner, wxEvtHandler* toolkitOwner, unsigned long actionMask,
                                          Proc proc, AbortProc abortProc)
    : _owner(owner)
    , _actionMask(actionMask)
    , _proc(proc)
    , _abortProc(abortProc)
{
    if (toolkitOwner)
        SetOwner(toolkitOwner);
    timers()[owner].insert(this);
}

template <class Owner> qelADMOwnedTimer<Owner>::~qelADMOwnedTimer()
{
    auto it = timers().find(_owner);
    if (it != timers().end()) {
        it->second.erase(this);
        // Dropping the empty set keeps the map from holding keys of owners that are gone.
        if (it->second.empty())
            timers().erase(it);
    }
}

template <class Owner> std::map<Owner*, std::set<wxTimer*>>& qelADMOwnedTimer<Owner>::timers()
{
    static std::map<Owner*, std::set<wxTimer*>> t;
    return t;
}

template <class Owner> void qelADMOwnedTimer<Owner>::Notify()
{
    // End deletes this object, so nothing may touch a member after it. Without a proc the timer
    // simply keeps ticking.
    if (_proc && !_proc(_owner, this))
        End();
}

template <class Owner> void qelADMOwnedTimer<Owner>::End()
{
    Stop();
    if (_abortProc)
        _abortProc(_owner, this, kAbortAction);
    delete this;
}

template <class Owner> bool qelADMOwnedTimer<Owner>::IsTimerOf(Owner* owner, wxTimer* timer)
{
    // Compares addresses only and never dereferences the timer, so a pointer to an already deleted
    // one may be asked about.
    auto it = timers().find(owner);
    return it != timers().end() && it->second.count(timer) != 0;
}

template <class Owner> void qelADMOwnedTimer<Owner>::EndAll(Owner* owner)
{
    auto it = timers().find(owner);
    if (it == timers().end())
        return;
    // Each End erases from the registered set, so the loop walks a copy; the check below skips
    // timers that an abort proc has ended meanwhile.
    const std::set<wxTimer*> ending = it->second;
    for (wxTimer* t : ending)
        if (IsTimerOf(owner, t))
            static_cast<qelADMOwnedTimer*>(t)->End();
}

// The member definitions live in this source file, so another owner type needs its own
// instantiation here.
template class qelADMOwnedTimer<wxDialog>;
template class qelADMOwnedTimer<wxControl>;
