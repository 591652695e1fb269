#pragma once

// ProgressDialog: the modeless progress window of a plug-in's run (the
// plug-in's own resource; the colorations and separation plug-ins' is
// 19102), which is at the same time a progress display and an abort test
// (ProgressUI). Items: 1 the prompt, 2 the information line (centred), 4
// the picture 19100, 5 the progress bar (optional), 6 the remaining time
// (optional, right-aligned). The remaining time shows from the sixth second
// of a measure (301 ticks of 1/60 s) as "hh:mm:ss", hours modulo 24; a
// measure restarts whenever done reaches total. With the full-screen flag
// the dialog covers the main display and its items keep their arrangement,
// centred on it.
// StartProgress shows the prompt, the line and the bar and starts the bar;
// StopProgress stops it and hides them. The abort flag is set by Escape, or
// the command key with ".", and read and cleared by CustomTest. The caller
// shows the dialog, makes it the current progress and abort test and
// deletes it after StopProgress.

#include "BaseADMDialog.h"
#include "ProgressBarPane.h"
#include "qelADMItem.h"
#include "qelADMTracker.h"

#include <cstdint>
#include <memory>
#include <string>

class ProgressDialog : public BaseADMDialog, public ProgressUI {
public:
    static constexpr long kItemPrompt = 1;
    static constexpr long kItemInfo = 2;
    static constexpr long kItemPicture = 4;
    static constexpr long kItemBar = 5;
    static constexpr long kItemRemaining = 6;
    static constexpr int32 kPictureID = 19100;
    // Ticks of 1/60 s before a remaining time is shown.
    static constexpr uint64_t kFirstEstimate = 301;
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
    // The remaining-time text of a measure: total / done x elapsed ticks
    // (truncated) less the elapsed ticks, in whole seconds, 0 when negative
    // or not a number.
    static std::string RemainingText(double done, double total, uint64_t elapsed);
    // The tick source (the host's tick count by default; tests give theirs).
    static void SetTickSource(uint64_t (*ticks)());
    ProgressBarPane* Bar() const { return _bar.get(); }

protected:
    int Init() override;
    void Destroy() override;

private:
    void _showItems(bool show);
    void _setRemaining(const std::string& text);
    static unsigned char _track(wxDialog* dialog, qelADMTracker* tracker);

    qelADMItemSuite& _items;
    bool _fullScreen;
    bool _abort = false;
    uint64_t _startTick = 0;
    std::unique_ptr<ProgressBarPane> _bar;
    static inline ProgressDialog* s_tracking = nullptr;
};
