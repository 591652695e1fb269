#include "ProgressWindows.h"

#include "CStProgress.h"
#include "CStTestAbort.h"

#include <cstdio>

ProgressWindows::ProgressWindows(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                 bool cover)
{
    _progress = std::make_unique<ProgressDialog>(dialogs, items, cover);
    if (wxDialog* dialog = _progress->Create(plugin, nullptr, kProgressDialogID)) {
        dialogs.Show(dialog, true);
        CStProgress::SetTemporaryProgress(_progress.get());
        CStTestAbort::SetTemporaryTestAbort(_progress.get());
        _current = true;
    } else {
        std::fprintf(stderr, "The progress window %ld could not be made\n", kProgressDialogID);
        _progress.reset();
    }
    _display = std::make_unique<ProgressDisplay2Dialog>(dialogs, items);
    _display->SetFillDisplay(cover);
    if (wxDialog* dialog = _display->Create(plugin, nullptr, ProgressDisplay2Dialog::kDialogID)) {
        dialogs.Show(dialog, true);
    } else {
        std::fprintf(stderr, "The second display's window %ld could not be made\n", ProgressDisplay2Dialog::kDialogID);
        _display.reset();
    }
}

ProgressWindows::~ProgressWindows()
{
    Stop();
    if (_current) {
        CStProgress::RestoreTemporaryProgress();
        CStTestAbort::RestoreTemporaryTestAbort();
    }
    _display.reset();
    _progress.reset();
}

void ProgressWindows::Start(const std::string& prompt, double done, double total)
{
    if (!_progress)
        return;
    _progress->StartProgress();
    _started = true;
    _progress->DoProgress(done, total);
    // Unmarked texts are read as Mac Roman by the items.
    _progress->SetPrompt(("\xEF\xBB\xBF" + prompt).c_str());
}

void ProgressWindows::Stop()
{
    if (_progress && _started)
        _progress->StopProgress();
    _started = false;
}
