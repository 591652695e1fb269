#pragma once

// The progress bars: ProgressBarPane, a plain shaded bar, and
// ProgressBarPlusPane, a bar with a prompt, an estimate of the remaining
// time and an abort key (Escape, or command and period). Both take their
// progress from the static progress hub once their owner makes them
// current; the plus pane also answers the static abort test. Progress is
// value / total: a total of 0 draws a full bar, a value of 0 an empty one.
// While running, a 500 ms timer of the item redraws the estimate. The skin
// colours them: frame part 9, background part 18, bar part 20, texts part
// 29, in "Helvetica" 9.

#include "CStProgress.h"
#include "CStTestAbort.h"
#include "ItemADMPane.h"

#include <wx/timer.h>

// The shaded bar in the rectangle: the upper half darkening from the bar
// colour, the lower half running from a shade of twice its saturation to
// one of two thirds of it.
void _drawProgressBar(IADMDrawer drawer, const ADMRect& rect);

// A progress display that is also an abort test.
class ProgressUI : public CStProgress, public CStTestAbort {
public:
    ProgressUI() : CStProgress(false) {}
    virtual wxTimer* StartProgress() = 0;
    virtual void StopProgress() = 0;
    virtual void SetPrompt(const char* text) = 0;
    virtual void SetInfo(const char* text) = 0;
    virtual void DoProgress(double value, double total) = 0;
    virtual void DoUpdate() = 0;
};

class ProgressBarPane : public ItemADMPane, public CStProgress {
public:
    ProgressBarPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ProgressBarPane() override;

    ItemPane* Clone() override;
    // A 500 ms timer on the item; null when one already runs.
    virtual wxTimer* StartProgress();
    virtual void StopProgress();
    // Stores a changed value and total and redraws the item at once.
    virtual void DoProgress(double value, double total);
    virtual void DoProgress(long value, long total) { DoProgress(double(value), double(total)); }
    void CustomUpdateProgress(double value, double total) override { DoProgress(value, total); }

    double Value() const { return _value; }
    double Total() const { return _total; }
    bool Running() const { return _timer != nullptr; }

protected:
    void Draw(IADMDrawer drawer) override;

private:
    static unsigned char timerProc(wxControl* item, wxTimer* timer);
    double _value = 0;
    double _total = 0;
    wxTimer* _timer = nullptr;
};

class ProgressBarPlusPane : public ItemADMPane, public ProgressUI {
public:
    static constexpr size_t kPromptBytes = 262;

    ProgressBarPlusPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ProgressBarPlusPane() override;

    ItemPane* Clone() override;
    wxTimer* StartProgress() override;
    void StopProgress() override;
    // At most 262 bytes of the text, cut before a character that does not fit whole.
    void SetPrompt(const char* text) override;
    void SetInfo(const char*) override {}
    void DoProgress(double value, double total) override;
    virtual void DoProgress(long value, long total) { DoProgress(double(value), double(total)); }
    void DoUpdate() override;
    void CustomPromptProgress(const unsigned char* text) override;
    void CustomInfoProgress(const unsigned char* text) override;
    void CustomStartProgress() override;
    void CustomStopProgress() override;
    void CustomUpdateProgress(double value, double total) override { DoProgress(value, total); }
    // The abort flag, cleared by the asking.
    int CustomTest() override;

    const char* Prompt() const { return _prompt; }
    double Value() const { return _value; }
    double Total() const { return _total; }
    bool Running() const { return _timer != nullptr; }
    // The remaining time as drawn ("hh:mm:ss\n"); empty while none is shown.
    const std::string& Estimate() const { return _estimate; }

protected:
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;

private:
    static unsigned char timerProc(wxControl* item, wxTimer* timer);
    double _value = 0;
    double _total = 0;
    unsigned char _abort = 0;
    char _prompt[kPromptBytes + 1] = {};
    uint32_t _startTick = 0;
    wxTimer* _timer = nullptr;
    int32_t _timeWidth = 0;
    std::string _estimate;
};
