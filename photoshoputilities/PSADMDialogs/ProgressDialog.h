#pragma once

// ProgressDialog: the modeless progress window of a plug-in's run (the
// plug-in's own resource; the colorations plug-in's is 19102), which is at
// the same time a progress display and an abort test (ProgressUI). Items:
// 1 the prompt, 2 the information line, 5 the progress bar (optional).
// StartProgress shows the prompt, the line and the bar and starts the bar;
// StopProgress stops it and hides them. The abort flag is set by Escape, or
// the command key with ".", and read and cleared by CustomTest. The caller
// shows the dialog, makes it the current progress and abort test and
// deletes it after StopProgress.

#include "BaseADMDialog.h"
#include "ProgressBarPane.h"
#include "qelADMItem.h"
#include "qelADMTracker.h"

#include <memory>

class ProgressDialog : public BaseADMDialog, public ProgressUI {
public:
    static constexpr long kItemPrompt = 1;
    static constexpr long kItemInfo = 2;
    static constexpr long kItemBar = 5;
    static constexpr int32 kKeyStrokeAction = -15;

    ProgressDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, bool fullScreen = false)
        : BaseADMDialog(dialogs), _items(items), _fullScreen(fullScreen)
    {
    }
    ~ProgressDialog() override;

    wxTimer* StartProgress() override;
    void StopProgress() override;
    void SetPrompt(const char* text) override;
    void SetInfo(const char* text) override;
    void DoProgress(double done, double total) override;
    void DoUpdate() override;
    void CustomPromptProgress(const unsigned char* text) override;
    void CustomInfoProgress(const unsigned char* text) override;
    void CustomStartProgress() override;
    void CustomStopProgress() override;
    void CustomUpdateProgress(double done, double total) override { DoProgress(done, total); }
    int CustomTest() override;

    // The abort keys: true when the key stroke asked for an abort.
    bool KeyDown(int key, uint32_t modifiers);
    bool FullScreen() const { return _fullScreen; }
    ProgressBarPane* Bar() const { return _bar.get(); }

protected:
    int Init() override;
    void Destroy() override;

private:
    void _showItems(bool show);
    static unsigned char _track(wxDialog* dialog, qelADMTracker* tracker);

    qelADMItemSuite& _items;
    bool _fullScreen;
    bool _abort = false;
    std::unique_ptr<ProgressBarPane> _bar;
    static inline ProgressDialog* s_tracking = nullptr;
};
