#include "RunProgressDialogs.h"

#include "CStProgress.h"
#include "CStTestAbort.h"
#include "NLog.h"

#include <qelsdk/PIActions.h>

wxDialog* RunProgressDialogs::Show(SPPluginRef plugin, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                   int32_t playOption, bool cover)
{
    Close();
    if (playOption == plugInDialogSilent)
        return nullptr;
    _progress = std::make_unique<ProgressDialog>(dialogs, items, cover);
    wxDialog* dialog = _progress->Create(plugin, nullptr, 19102);
    if (dialog) {
        dialogs.Show(dialog, true);
        CStProgress::SetTemporaryProgress(_progress.get());
        CStTestAbort::SetTemporaryTestAbort(_progress.get());
    } else {
        // The run goes on without it (so it does without a display): said in the log.
        NLog::Warning("The progress window could not be made");
        _progress.reset();
    }
    _display2 = std::make_unique<ProgressDisplay2Dialog>(dialogs, items);
    _display2->SetFillDisplay(cover);
    if (wxDialog* display = _display2->Create(plugin, nullptr, ProgressDisplay2Dialog::kDialogID)) {
        dialogs.Show(display, true);
    } else {
        NLog::Warning("The second display's progress picture could not be made");
        _display2.reset();
    }
    return dialog;
}

void RunProgressDialogs::Close()
{
    if (_progress) {
        CStProgress::RestoreTemporaryProgress();
        CStTestAbort::RestoreTemporaryTestAbort();
    }
    _progress.reset();
    _display2.reset();
}

void RunProgressDialogs::Prompt(const char* text)
{
    if (_progress)
        _progress->SetPrompt(text);
}

void RunProgressDialogs::Start()
{
    if (_progress)
        _progress->StartProgress();
}

void RunProgressDialogs::Stop()
{
    if (_progress)
        _progress->StopProgress();
}
