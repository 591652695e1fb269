#pragma once

// ViewItemPane: the pane that shows one data item through the body of a
// colour layout, filled from record 0 of a layout filler, scrolls it when
// it is larger than the pane and opens editors on its fields by double
// click, with the view container's editing protocol (double click 18204,
// data changes 18075 written back, the step to the next field 30 ms after
// an edit with the next-field flag, 60 ms when the field had to be
// scrolled into view). It has no container, selection or drag and drop.
// It owns neither the layout nor the filler.
//
// Units: pixels, the layout taken at 72 dots per inch and scale 1; the
// origin is the 64-bit scroll offset of the body, announced as 64-bit
// values (the scroll ranges as 32-bit ones). With show auto items set,
// fields the user may not edit are painted in the disabled colour: every
// field while editing is off, else those of the reserved sets 0 to 3 (the
// names beginning "__" but the user's). A field's caption belongs to its
// hit area, the editor is laid over the field beside it.

#include "ItemADMPane.h"
#include "ViewContainerPaneDD.h"

#include <array>
#include <cstdint>

class CLayout;
class CLayoutContainer;
class CLayoutFillData;
class CLytBodyItemNDrawer;
class CMemoryController;
class wxTimer;

class ViewItemPane : public ItemADMPane {
public:
    enum MessageSlot {
        kOffset,
        kInflate,
        kHorizontalValue,
        kHorizontalMinimum,
        kHorizontalMaximum,
        kHorizontalLargeStep,
        kHorizontalSmallStep,
        kVerticalValue,
        kVerticalMinimum,
        kVerticalMaximum,
        kVerticalLargeStep,
        kVerticalSmallStep,
        kLayoutChanged,
        kDoubleClick,
        kRightClick,
        kDataChanges,
        kEndEdit,
        kMouseDownTimer,
        kMouseDownAbort,
        kMessageCount
    };
    enum ColorSlot { kBackColor, kItemSeparatorColor, kTextColor, kColorCount };
    static constexpr unsigned long kMouseDownMilliseconds = 240;
    static constexpr unsigned long kFieldStepMilliseconds = 30;

    ViewItemPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller, CLayout* layout,
                 CLayoutFillData* fill, void* userData = nullptr);
    ~ViewItemPane() override;

    virtual void Destroy();
    // The body element under the content point (edges included), -1 for none.
    virtual long GetLayoutItem(IASPoint point, TLayoutItemInfo* info);
    virtual long GetLayoutItem(long index, TLayoutItemInfo* info);
    virtual void GetItemInfo(long x, long y, unsigned short modifiers, TViewItemInfo* info);
    virtual void GetItemInfo(long layoutIndex, unsigned short modifiers, TViewItemInfo* info);
    virtual bool GetNextTABItemInfo(long layoutIndex, unsigned short modifiers, TViewItemInfo* info);
    virtual bool FillDataItemInfo(TViewItemInfo* info);
    virtual Rect GetViewRect();
    virtual Rect GetViewLocalRect();
    virtual void NotifyDBLClickMessage(TViewItemInfo* info);
    virtual void NotifyRightClickMessage(TViewItemInfo* info);
    virtual void NotifyDataChangesMessage(TViewItemInfo* info);
    virtual void NotifyMouseDownTimerMessage();
    virtual void NotifyMouseDownAbortMessage();
    virtual void MouseDownStartTimer();
    virtual void MouseDownStopTimer();
    virtual void EditTextTABStartTimer(long layoutIndex, unsigned short modifiers);
    virtual void EditTextTABStopTimer();
    virtual void ShowDisableItems();
    virtual void ShowDisableContainerItems(CLayoutContainer* container);
    using ItemADMPane::Copy;
    virtual void Copy(ViewItemPane* source);
    virtual void SetCTRL(CLayout* layout, CLayoutFillData* fill);
    virtual void SetLayout(CLayout* layout);
    virtual CLayout* GetLayout() { return mLayout; }
    virtual void SetFillLayout(CLayoutFillData* fill);
    virtual CLayoutFillData* GetFillLayout() { return mFill; }
    virtual void SetBackColor(RGBColor* color) { _setColor(kBackColor, color); }
    virtual void SetDisableColorItems(RGBColor* color);
    virtual void SetItemSeparatorColor(RGBColor* color) { _setColor(kItemSeparatorColor, color); }
    virtual void SetTextColor(RGBColor* color) { _setColor(kTextColor, color); }
    virtual void SetEditUSROnly(bool on) { mUserEditOnly = on; }
    virtual void SetEditEnable(bool on) { mEditEnabled = on; }
    virtual void SetShowAutoItems(bool on)
    {
        mShowAutoItems = on;
        mNeedsInit = true;
    }
    virtual int GetItemWidth();
    virtual int GetItemHeight();
    virtual void GetBodyVRect(VRect* rect);
    virtual void AdjustOrigin();
    virtual void AdjustScrollBars();
    // Scrolls the least that brings the element (grown by 4 pixels across
    // and 3 down) into view; false when it was in view already.
    virtual bool VisibleElement(long layoutIndex);
    virtual int64_t GetOriginH() { return mOriginH; }
    virtual int64_t GetOriginV() { return mOriginV; }
    virtual bool DoHand(long dh, long dv);
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;

    ItemPane* Clone() override;
    void DoInflate(int dw, int dh) override;

    int64_t Message(MessageSlot slot) const { return mMessages[slot]; }
    const NRGBColor* Color(ColorSlot slot) const { return mColorSet[slot] ? &mColors[slot] : nullptr; }
    bool Editing() const { return mEditing; }
    CLytBodyItemNDrawer* BodyDrawer() const { return mDrawer; }
    wxTimer* MouseDownTimer() const { return mMouseDownTimer; }
    wxTimer* FieldStepTimer() const { return mFieldTimer; }

    int32_t mMarginTop = 1, mMarginLeft = 1, mMarginBottom = 1, mMarginRight = 1;
    int16_t mSeparatorHeight = 1, mSeparatorWidth = 1;

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;
    void Send(MessageSlot slot, void* data) { Announce(mMessages[slot], data); }

    bool mNeedsInit = true;
    bool mEditing = false;
    int64_t mOriginH = 0, mOriginV = 0;

private:
    Rect _innerRect();
    void _setColor(ColorSlot slot, const RGBColor* color);
    void _reset();
    void _sendOrigin();
    int64_t _maximumH();
    int64_t _maximumV();
    bool _fieldStep();
    static unsigned char _mouseDownTick(wxControl* item, wxTimer* timer);
    static unsigned char _fieldTick(wxControl* item, wxTimer* timer);

    bool mEditEnabled = true, mUserEditOnly = false, mShowAutoItems = false;
    wxTimer* mMouseDownTimer = nullptr;
    bool mFired = false;
    wxTimer* mFieldTimer = nullptr;
    int64_t mFieldStep = 0, mFieldLayoutIndex = -1;
    unsigned short mFieldModifiers = 0;
    TViewItemInfo mFieldInfo{};
    CMemoryController* mController;
    CLayout* mLayout;
    CLayoutFillData* mFill;
    CLytBodyItemNDrawer* mDrawer = nullptr;
    std::array<NRGBColor, kColorCount> mColors;
    std::array<bool, kColorCount> mColorSet{};
    RGBColor mDisabled{32768, 32768, 32768};
    std::array<int64_t, kMessageCount> mMessages;
};
