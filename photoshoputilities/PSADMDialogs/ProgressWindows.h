#pragma once

// ProgressWindows: the two windows a plug-in shows for as long as a run
// goes on, made from the plug-in's own resources when the object is made
// and destroyed with it: the progress window (ProgressDialog, 19102) and
// the second display's picture (ProgressDisplay2Dialog, 19150), both
// modeless and shown. With the cover flag the progress window covers the
// main display and the picture fills the second display. While the object
// lives the progress window is the current progress and abort test
// (CStProgress, CStTestAbort); the destructor stops the progress, makes the
// former ones current again and destroys both windows. A window that cannot
// be made is reported on stderr and the run goes on without it.

#include "ProgressDialog.h"
#include "ProgressDisplay2Dialog.h"

#include <memory>
#include <string>

class ProgressWindows {
public:
    static constexpr long kProgressDialogID = 19102;

    ProgressWindows(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, bool cover);
    ~ProgressWindows();
    ProgressWindows(const ProgressWindows&) = delete;
    ProgressWindows& operator=(const ProgressWindows&) = delete;

    // Starts the progress with a UTF-8 prompt at `done` of `total`.
    void Start(const std::string& prompt, double done, double total);
    void Stop();

    ProgressDialog* Progress() const { return _progress.get(); }
    ProgressDisplay2Dialog* Display() const { return _display.get(); }

private:
    std::unique_ptr<ProgressDialog> _progress;
    std::unique_ptr<ProgressDisplay2Dialog> _display;
    bool _current = false;
    bool _started = false;
};
