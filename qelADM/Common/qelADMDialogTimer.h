#pragma once

// qelADMDialogTimer: a repeating timer of a dialog, owned by the dialog's
// window (see qelADMOwnedTimer). The options are kept and never read.

#include "qelADMOwnedTimer.h"

#include <wx/dialog.h>

typedef unsigned char (*ADMDialogTimerProc)(wxDialog* dialog, wxTimer* timer);
typedef void (*ADMDialogTimerAbortProc)(wxDialog* dialog, wxTimer* timer, ADMAction action);

class QELADM_API qelADMDialogTimer : public qelADMOwnedTimer<wxDialog> {
public:
    qelADMDialogTimer(wxDialog* dialog, unsigned long actionMask, ADMDialogTimerProc proc,
                      ADMDialogTimerAbortProc abortProc, long options)
        : qelADMOwnedTimer<wxDialog>(dialog, dialog, actionMask, proc, abortProc)
        , _options(options)
    {
    }

private:
    [[maybe_unused]] long _options;
};
