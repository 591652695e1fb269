#pragma once

// The two windows a plug-in's run shows while it works: the progress dialog
// (resource 19102), made the process-wide progress sink and abort tester
// while it is open, and the picture that covers the second display (19150).
// With the cover flag the progress dialog covers the main display and the
// picture fills the second display. A silent play (play option
// plugInDialogSilent) shows no window at all: Show then makes none and the
// run goes on without them, its prompts and progress going nowhere. Show
// closes what an earlier Show left open; a window that cannot be made is
// reported on stderr and the run goes on without it. Host thread only.

#include "ProgressDialog.h"
#include "ProgressDisplay2Dialog.h"

#include <cstdint>
#include <memory>

class RunProgressDialogs {
public:
    RunProgressDialogs() = default;
    ~RunProgressDialogs() { Close(); }
    RunProgressDialogs(const RunProgressDialogs&) = delete;
    RunProgressDialogs& operator=(const RunProgressDialogs&) = delete;

    // The progress dialog's window (the parent of the run's questions), or
    // null; `playOption` is the play's (plugInDialogSilent makes no window).
    wxDialog* Show(SPPluginRef plugin, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, int32_t playOption,
                   bool cover = false);
    void Close();
    void Prompt(const char* text);
    void Start();
    void Stop();
    ProgressDialog* Progress() const { return _progress.get(); }
    ProgressDisplay2Dialog* Display() const { return _display2.get(); }

private:
    std::unique_ptr<ProgressDialog> _progress;
    std::unique_ptr<ProgressDisplay2Dialog> _display2;
};
