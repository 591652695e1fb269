#pragma once

// RepeatPluginWindows: what the repeat plug-ins' objects show around a run,
// the same for each: the plug-in's texts without their mark, the question
// and message alerts titled with the plug-in's display name, and the
// progress window (19102), for a run that asks for it with the second
// display's cover (19150) beside it. It owns the dialog and item suites the
// plug-in's dialogs are made with. Texts in and out are UTF-8 without the
// byte-order mark; the alerts and the prompt are handed on marked. `tag`
// names the plug-in in the standard error's messages. Host thread only.

#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <qelsdk/SPTypes.h>

#include <cstdint>
#include <memory>
#include <string>

class CStProgress;
class ProgressDialog;
class ProgressDisplay2Dialog;

class RepeatPluginWindows {
public:
    explicit RepeatPluginWindows(std::string tag);
    ~RepeatPluginWindows();

    qelADMDialogSuite5& Dialogs() { return _dialogs; }
    qelADMItemSuite& Items() { return _items; }

    // The plug-in's string `id` of its table, without its mark.
    static std::string Text(SPPluginRef plugin, int32_t id);
    // A question: 1 when the first button ends it, else 0. With
    // `thirdButtonEmpty` the third button gets no text (it is not shown).
    static int32_t AskQuestion(const std::string& title, const std::string& text, bool thirdButtonEmpty);
    static void ShowMessage(const std::string& title, const std::string& text);

    // Shows the progress window (and the cover when asked) and makes it the
    // current progress; null (told on standard error) when it cannot be
    // made. EndProgress gives the earlier progress back and closes both.
    CStProgress* BeginProgress(SPPluginRef plugin, bool coverDisplay);
    void EndProgress(CStProgress* progress);
    // The prompt of the progress window BeginProgress made; others are left.
    void SetProgressPrompt(CStProgress* progress, const std::string& prompt);

private:
    std::string _tag;
    qelADMDialogSuite5 _dialogs;
    qelADMItemSuite _items{&_dialogs};
    std::unique_ptr<ProgressDialog> _progressDialog;
    std::unique_ptr<ProgressDisplay2Dialog> _coverDialog;
};
