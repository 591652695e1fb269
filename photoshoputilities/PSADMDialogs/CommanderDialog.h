#pragma once

// CommanderDialog: the base of dialogs whose keyboard shortcuts belong to
// the command handlers (CCommander) rather than to the dialog. A key stroke
// (tracker action -15) that the dialog's default tracking leaves alone
// becomes one command, the key in the high 16 bits and the low 16 bits of
// the modifiers in the low ones, offered with null data to the chain of
// command handlers, the newest first. Init installs the dialog's track
// procedure: a subclass that overrides Init calls this one.

#include "ADMHandles.h"
#include "BaseADMDialog.h"
#include "qelADMTracker.h"

class CommanderDialog : public BaseADMDialog {
public:
    static constexpr int32 kKeyStrokeAction = -15;

    explicit CommanderDialog(qelADMDialogSuite5& suite) : BaseADMDialog(suite) {}
    ~CommanderDialog() override;

    // True when the default tracking or a command handler took the event.
    virtual bool Track(IADMTracker tracker);

protected:
    int Init() override;
    // The dialog manager's own tracking of the dialog.
    virtual bool DefaultTrack(IADMTracker tracker);

private:
    static unsigned char trackProc(wxDialog* dialog, qelADMTracker* tracker);
};
