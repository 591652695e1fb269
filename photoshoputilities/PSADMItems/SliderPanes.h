#pragma once

// The panes over dialog items that hold one integer value in a range: a
// slider drawn in the skin and the horizontal and vertical scroll bars of a
// scrolled view. Each announces the user's changes with a pointer to the
// value as an int64_t and is set by messages (ids renamed by ChangeMessage):
//
// - slider: offset 18101 and inflate 18102 (a dialog-manager point), enable
//   18103 (a byte), set value 18030 (an int32_t, silent), set-and-announce
//   18053 (an int64_t; also the id of its announcements), minimum 18044 and
//   maximum 18045 (int32_t).
// - scroll bars (horizontal / vertical): offset, inflate, value 18020 /
//   18021 (an int32_t heard silently; the id of their announcements),
//   minimum 18022 / 18023, maximum 18024 / 18025, page 18026 / 18027 and
//   step 18028 / 18029 (int32_t), and the visible rectangle 18043 (four
//   int32_t: top, left, bottom, right) whose left (horizontal) or top
//   (vertical) becomes the value silently. A bar is enabled only while the
//   last minimum received is below the last maximum; otherwise it keeps the
//   range it had and is disabled. A new bar is disabled at 0 to 0 with the
//   value 0 (horizontal) or 100 (vertical).

#include "ItemADMPane.h"

#include <cstdint>

class SliderPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgEnable = 18103;
    static constexpr int64_t kMsgSetValue = 18030;
    static constexpr int64_t kMsgSetAndAnnounce = 18053;
    static constexpr int64_t kMsgSetMinimum = 18044;
    static constexpr int64_t kMsgSetMaximum = 18045;

    SliderPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    ItemPane* Clone() override;
    virtual void NotifyValueMessage(long value);
    using ItemADMPane::Copy;
    virtual void Copy(SliderPane* source);
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    int64_t AnnounceMessage() const { return mMsgSetAndAnnounce; }
    bool NeedsInit() const { return mNeedsInit; }
    int InitCount() const { return mInits; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool mNeedsInit = true;
    int mInits = 0;
    int64_t mMsgOffset = kMsgOffset;
    int64_t mMsgInflate = kMsgInflate;
    int64_t mMsgEnable = kMsgEnable;
    int64_t mMsgSetValue = kMsgSetValue;
    int64_t mMsgSetAndAnnounce = kMsgSetAndAnnounce;
    int64_t mMsgSetMinimum = kMsgSetMinimum;
    int64_t mMsgSetMaximum = kMsgSetMaximum;
};

// What both scroll bars share; the two classes differ in their ids, their
// start value and the side of the visible rectangle they follow.
class ScrollBarPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgVisibleRect = 18043;

    std::string GetTypeADM() override;
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    int64_t ValueMessage() const { return mMsgValue; }
    int64_t StoredMinimum() const { return mMinimum; }
    int64_t StoredMaximum() const { return mMaximum; }

protected:
    struct Ids {
        int64_t value, minimum, maximum, page, step;
    };
    ScrollBarPane(qelADMItemSuite& suite, IADMItem item, void* userData, const Ids& ids, int startValue,
                  bool followsLeft);
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;
    void CopyBar(const ScrollBarPane& source);
    void AnnounceValue();

private:
    void _applyRange();

    bool mFollowsLeft;
    int64_t mMsgOffset = kMsgOffset;
    int64_t mMsgInflate = kMsgInflate;
    int64_t mMsgValue, mMsgMinimum, mMsgMaximum, mMsgPage, mMsgStep;
    int64_t mMsgVisibleRect = kMsgVisibleRect;
    int64_t mMinimum = 0;
    int64_t mMaximum = 0;
};

class ScrollBarHPane : public ScrollBarPane {
public:
    ScrollBarHPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(ScrollBarHPane* source) { CopyBar(*source); }
};

class ScrollBarVPane : public ScrollBarPane {
public:
    ScrollBarVPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(ScrollBarVPane* source) { CopyBar(*source); }
};
