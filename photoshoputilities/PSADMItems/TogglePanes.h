#pragma once

// The toggles and icons over dialog-manager items of a loaded dialog: a check
// box and a radio button drawn in the skin, whose state is the item's boolean
// value; a disclosure triangle that steps through its allowed directions (0
// left, 1 up, 2 right, 3 down) on every other user change; and an icon that
// shows a picture resource of the item's plug-in, optionally framed.
//
// A check box announces its new state (a bool) under its check message
// (18037) on every user change; a radio button only when it became true.
// Both hear the set message (18031: sets the state silently) and the check
// message (sets the state and announces it); they ignore offset and
// inflate. The triangle announces its new direction (an int64_t) under its
// push message (18056). A triangle with no allowed direction keeps its own.

#include "ItemADMPane.h"

#include <cstdint>

class CheckBoxPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgCheck = 18037;
    static constexpr int64_t kMsgSet = 18031;

    CheckBoxPane(qelADMItemSuite& suite, IADMItem item, bool state = false, void* userData = nullptr);

    ItemPane* Clone() override;
    virtual void NotifyCheckMessage(bool state);
    using ItemADMPane::Copy;
    virtual void Copy(CheckBoxPane* source);
    // Renames each of the two messages that is the old id.
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    int64_t CheckMessage() const { return mMsgCheck; }
    int64_t SetMessage() const { return mMsgSet; }

protected:
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool mNeedsInit = true;
    bool mPressed = false;
    int64_t mMsgCheck = kMsgCheck;
    int64_t mMsgSet = kMsgSet;
};

class RadioButtonPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgCheck = 18037;
    static constexpr int64_t kMsgSet = 18031;

    RadioButtonPane(qelADMItemSuite& suite, IADMItem item, bool state = false, void* userData = nullptr);

    ItemPane* Clone() override;
    virtual void NotifyCheckMessage(bool state);
    using ItemADMPane::Copy;
    virtual void Copy(RadioButtonPane* source);
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    int64_t CheckMessage() const { return mMsgCheck; }
    int64_t SetMessage() const { return mMsgSet; }

protected:
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool mNeedsInit = true;
    bool mPressed = false;
    int64_t mMsgCheck = kMsgCheck;
    int64_t mMsgSet = kMsgSet;
};

class DisclosureTrianglePane : public ItemADMPane {
public:
    static constexpr int64_t kMsgPush = 18056;
    enum Direction : int64_t { kLeft = 0, kUp = 1, kRight = 2, kDown = 3 };

    DisclosureTrianglePane(qelADMItemSuite& suite, IADMItem item, int64_t direction, bool leftAllowed,
                           bool upAllowed, bool rightAllowed, bool downAllowed, void* userData = nullptr,
                           bool enabled = true);

    ItemPane* Clone() override;
    virtual void NotifyPushMessage();
    using ItemADMPane::Copy;
    virtual void Copy(DisclosureTrianglePane* source);
    virtual void ChangeMessage(int oldMessage, int newMessage);
    int64_t Direction() const { return mDirection; }
    int64_t PushMessage() const { return mMsgPush; }

    // The three corners (vertical value first) of the triangle of a
    // direction around the centre (cx, cy): the tip, then the base.
    static void _arrowLeft(double cx, double cy, double points[3][2]);
    static void _arrowUp(double cx, double cy, double points[3][2]);
    static void _arrowRight(double cx, double cy, double points[3][2]);
    static void _arrowDown(double cx, double cy, double points[3][2]);
    // Fills the triangle of the direction in the item's local rectangle; a
    // direction outside 0..3 draws nothing.
    static void _drawArrowDirection(const BaseADMItem& pane, IADMDrawer drawer, double alpha,
                                    int64_t direction);

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    void Notify(IADMNotifier notifier) override;

private:
    int64_t mDirection;
    bool mAllowed[4];
    bool mNeedsInit = true;
    bool mEnabledAtInit;
    bool mSkipNext = false;
    int64_t mMsgPush = kMsgPush;
};

class IconPane : public ItemADMPane {
public:
    IconPane(qelADMItemSuite& suite, IADMItem item, long pictureID, bool frame = false,
             void* userData = nullptr);

    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(IconPane* source);
    long PictureID() const { return long(mPictureID); }

protected:
    void Draw(IADMDrawer drawer) override;

private:
    int64_t mPictureID;
    bool mFrame;
};
