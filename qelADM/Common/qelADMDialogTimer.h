#pragma once

// qelADMDialogTimer: a repeating timer of a dialog. Every tick calls the
// timer proc; a false answer ends the timer. An ended timer (by its proc, by
// an abort, or because its dialog's window goes) is stopped, its abort proc
// runs once with the action 0x7FFFFFFF, and it deletes itself. The timers of
// each dialog are known, so none outlives its window.

#include "qelADMExport.h"

#include <IADM.h>

#include <wx/dialog.h>
#include <wx/timer.h>

typedef int32 ADMAction;
typedef unsigned char (*ADMDialogTimerProc)(wxDialog* dialog, wxTimer* timer);
typedef void (*ADMDialogTimerAbortProc)(wxDialog* dialog, wxTimer* timer, ADMAction action);

class QELADM_API qelADMDialogTimer : public wxTimer {
public:
    static constexpr ADMAction kAbortAction = 0x7FFFFFFF;

    qelADMDialogTimer(wxDialog* dialog, unsigned long actionMask, ADMDialogTimerProc proc,
                      ADMDialogTimerAbortProc abortProc, long options);
    ~qelADMDialogTimer() override;

    void Notify() override;
    // Stops the timer, runs the abort proc and deletes the timer.
    void End();

    // Whether the timer is a live timer of the dialog.
    static bool IsTimerOf(wxDialog* dialog, wxTimer* timer);
    // Ends every timer of the dialog.
    static void EndAll(wxDialog* dialog);

private:
    wxDialog* _dialog;
    unsigned long _actionMask;
    ADMDialogTimerProc _proc;
    ADMDialogTimerAbortProc _abortProc;
    long _options;
};
