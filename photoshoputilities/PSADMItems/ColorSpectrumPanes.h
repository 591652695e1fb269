#pragma once

// The colour picker's two spectrum controls over dialog items:
// ColorSpectrumPane, a square in which two components of a colour vary
// across and down while the fixed one keeps its value, with a round mark
// at the colour; and ColorSliderSpectrumPane, a slider over the whole
// range of the fixed component at the other components' values. Both draw
// the pictures their drawers render in UpdateData (ColorSpectrumDrawers.h)
// and take a new colour from the colour message 18301 (a TPixel).
//
// Messages (ids renamed by ChangeMessage, sent with listening off):
// - field: heard offset 18101, inflate 18102, 18301; sent the position
//   (default 18300, a point of the mark's components, vertical first,
//   0..255) while the mouse moves the mark, and 18303 without data on the
//   release. The mark (1..256 each way) is hidden from the press to the
//   release.
// - slider: heard offset, inflate, redraw (0: none), 18053 (an int64_t:
//   the value, no redraw) and 18301; sent 18060 (an int64_t 0..255) while
//   the thumb moves and 18053 on the release; BroadcastPositionMessage
//   sends the hue (default 3000, 0..359) and the saturation (3001, 0..100)
//   as int64_t.
// A fixed component outside 0..8 is ignored: the pane keeps its colour.

#include "ColorSpectrumDrawers.h"
#include "SliderPanes.h"

#include <cstdint>

class NOffscreen;

class ColorSpectrumPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgPosition = 18300;
    static constexpr int32_t kMsgPickerColor = 18301;
    static constexpr int32_t kMsgReleased = 18303;

    ColorSpectrumPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ColorSpectrumPane() override;

    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(ColorSpectrumPane* source);
    virtual void SetBackGW(NOffscreen* picture) { mBack = picture; }
    virtual NOffscreen* GetBackGW() { return mBack; }
    virtual long GetFixedComponent() { return long(mFixed); }
    virtual long GetFixedComponentData() { return 0; }
    virtual void NotifyDataChangesMessage() {}
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    // The position message with (b - 1, a - 1).
    virtual void BroadcastPositionMessage(long a, long b);
    // The mark becomes (h + 1, v + 1).
    virtual void UpdateMarkSelection(long h, long v);
    virtual void UpdateData(long component, unsigned char* colour, short space, char* profile, short value,
                            char* text, char flag, char* text2, short byte, char b1, char b2, char b3,
                            char b4, unsigned char* further);

    bool Initialising() const { return mInitialising; }
    int16_t MarkH() const { return mMarkH; }
    int16_t MarkV() const { return mMarkV; }
    bool MarkVisible() const { return mMarkVisible; }
    int TrackState() const { return mTrackState; }
    CPIColorSpectrumGW* Drawer() const { return mDrawer; }
    int64_t PositionMessage() const { return mMsgPosition; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool mInitialising = true;
    NOffscreen* mBack = nullptr;
    CPIColorSpectrumGW* mDrawer = nullptr;
    int16_t mMarkV = 0, mMarkH = 0;
    int64_t mMsgOffset = kMsgOffset, mMsgInflate = kMsgInflate, mMsgSpare = 0, mMsgPosition = kMsgPosition;
    int mTrackState = 0;
    bool mMarkVisible = true;
    int64_t mFixed = 0;
    char mProfile[256] = {};
    TSpectrumExtras mExtras{};
};

class ColorSliderSpectrumPane : public SliderPane {
public:
    static constexpr int64_t kMsgHue = 3000;
    static constexpr int64_t kMsgSaturation = 3001;
    static constexpr int32_t kMsgMoving = 18060;
    static constexpr int32_t kMsgReleased = 18053;

    ColorSliderSpectrumPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ColorSliderSpectrumPane() override;

    ItemPane* Clone() override;
    using SliderPane::Copy;
    virtual void Copy(ColorSliderSpectrumPane* source);
    virtual void SetBackGW(NOffscreen* picture) { mBack = picture; }
    virtual NOffscreen* GetBackGW() { return mBack; }
    virtual void NotifyDataChangesMessage() {}
    void ChangeMessage(int oldMessage, int newMessage) override;
    void ListenToMessage(int32_t message, void* data) override;
    virtual void BroadcastPositionMessage(long a, long b);
    virtual void UpdateData(long component, unsigned char* colour, short space, char* profile, short value,
                            char* text, char flag, char* text2, short byte, char b1, char b2, char b3,
                            char b4, unsigned char* further);

    bool Initialising() const { return mInitialising; }
    int64_t Value() const { return mValue; }
    long GetFixedComponent() const { return long(mFixed); }
    CPIColorSliderSpectrumGW* Drawer() const { return mDrawer; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool mInitialising = true;
    int64_t mValue = 0;
    NOffscreen* mBack = nullptr;
    CPIColorSliderSpectrumGW* mDrawer = nullptr;
    int64_t mMsgOffset = kMsgOffset, mMsgInflate = kMsgInflate, mMsgRedraw = 0, mMsgHue = kMsgHue,
            mMsgSaturation = kMsgSaturation;
    int64_t mFixed = 0;
    char mProfile[256] = {};
    TSpectrumExtras mExtras{};
};
