#pragma once

// A short explanation shown the first times a step is taken: a modal
// dialog (OK, item 1, is its only way out; item 2 the "do not show this
// again" box, unchecked at first; item 5 the separator; the rest of the
// resource is the explanation) whose box is kept as a boolean under the
// caller's key in the plug-in's preference file. The dialog shows only
// while the key is missing or false; the key takes the box's state
// whatever the dialog returned. Known use: resource 16012 with
// "Interface.NewPanel.Information" when the user starts a new panel.

#include "LumetraDialogs.h"

class LumetraMessageInfoDialog : public LumetraADMDialog {
public:
    LumetraMessageInfoDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, long resourceID);
    long ResourceID() const override { return _resourceID; }
    void Notify(qelADMNotifier* notifier) override;
    bool Checked() const { return _checked; }

protected:
    int Init() override;
    void InitItems() override;

private:
    long _resourceID;
    bool _checked = false;
};

// Runs the dialog unless the key is set; the dialog's result, or 0 when it
// did not show.
long LumetraMessageInfo(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                        long resourceID, const char* key, wxDialog* parent = nullptr);
