/*
 * Reads the plug-in's strings, shows its alerts and manages the progress windows around a run.
 * BeginProgress creates the windows and installs the progress one as the temporary current
 * progress; EndProgress undoes this in reverse. The two calls belong in pairs, and this object
 * owns both windows in between.
 */
#include "RepeatPluginWindows.h"

#include "CStProgress.h"
#include "NLog.h"
#include "ProgressDialog.h"
#include "ProgressDisplay2Dialog.h"
#include "qelADMBasic.h"

#include <utility>

namespace {

constexpr const char* kMark = "\xEF\xBB\xBF";

} // namespace

RepeatPluginWindows::RepeatPluginWindows(std::string tag) : _tag(std::move(tag)) {}

// Defined here because the unique_ptr members need the complete dialog types, which the header
// only declares.
RepeatPluginWindows::~RepeatPluginWindows() = default;

std::string RepeatPluginWindows::Text(SPPluginRef plugin, int32_t id)
{
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(plugin, id, 1, buffer, sizeof buffer);
    const std::string text = buffer;
    return text.rfind(kMark, 0) == 0 ? text.substr(3) : text;
}

int32_t RepeatPluginWindows::AskQuestion(const std::string& title, const std::string& text,
                                         bool thirdButtonEmpty)
{
    qelADMBasicSuite4 basic;
    basic.SetAlertTitle((kMark + title).c_str());
    basic.SetAlertButtonText(nullptr, nullptr, thirdButtonEmpty ? "" : nullptr);
    const std::string marked = kMark + text;
    // Any answer other than 1 becomes 0, so a caller cannot tell the second button from the third.
    return basic.QuestionAlert(marked.c_str(), basic.GetActiveWindow()) == 1 ? 1 : 0;
}

void RepeatPluginWindows::ShowMessage(const std::string& title, const std::string& text)
{
    qelADMBasicSuite4 basic;
    basic.SetAlertTitle((kMark + title).c_str());
    const std::string marked = kMark + text;
    basic.MessageAlert(marked.c_str(), basic.GetActiveWindow());
}

CStProgress* RepeatPluginWindows::BeginProgress(SPPluginRef plugin, bool coverDisplay)
{
    _progressDialog = std::make_unique<ProgressDialog>(_dialogs, _items, coverDisplay);
    if (wxDialog* dialog = _progressDialog->Create(plugin, nullptr, 19102)) {
        _dialogs.Show(dialog, true);
    } else {
        // The run goes on without it (so it does without a display): said in the log.
        NLog::Warning(_tag + ": the progress window could not be made");
        _progressDialog.reset();
    }
    // The cover does not depend on the progress window. It can be open even when null is returned,
    // so EndProgress must be called with null as well to close it.
    if (coverDisplay) {
        _coverDialog = std::make_unique<ProgressDisplay2Dialog>(_dialogs, _items);
        _coverDialog->SetFillDisplay(true);
        if (wxDialog* dialog = _coverDialog->Create(plugin, nullptr, ProgressDisplay2Dialog::kDialogID))
            _dialogs.Show(dialog, true);
        else
            _coverDialog.reset();
    }
    CStProgress* progress = _progressDialog.get();
    // Only a window that exists is installed; EndProgress makes the matching test before it
    // restores.
    if (progress)
        CStProgress::SetTemporaryProgress(progress);
    return progress;
}

void RepeatPluginWindows::EndProgress(CStProgress* progress)
{
    // The earlier progress is restored only while this one is still current, so a progress
    // installed later is not removed by mistake. It has to happen before the reset below, which
    // destroys the object that the current progress points to.
    if (progress && CStProgress::GetProgress() == progress)
        CStProgress::RestoreTemporaryProgress();
    _coverDialog.reset();
    _progressDialog.reset();
}

void RepeatPluginWindows::SetProgressPrompt(CStProgress* progress, const std::string& prompt)
{
    // The pointer is only compared, so a progress from elsewhere is ignored.
    if (progress && progress == _progressDialog.get())
        _progressDialog->SetPrompt((kMark + prompt).c_str());
}
