#pragma once

// The push buttons over dialog-manager items that the dialog resources made:
// a text push button in the skin, an icon button drawn as one of three
// picture resources (normal, pressed, disabled; optionally framed), an icon
// toggle that flips between two states of three pictures each, and a
// picture button drawn recoloured (optionally on a skin button body).
//
// A click ("ADM User Changed Notifier") is announced with the pane's push
// message (18150 until renamed by ChangeMessage): without data for the push
// and picture buttons, with the new state (a bool) for the toggle. The
// pressed look follows the button-down action (2) of the tracker; a
// disabled push button does not track at all. The panes run Init on their
// first draw (items of a loaded dialog have no init procedure); the icon
// and picture panes enable or disable their item there as constructed.
// Picture ids are resource ids of the item's plug-in.

#include "ItemADMPane.h"

#include <cstdint>

class PushButtonPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgPush = 18150;

    PushButtonPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    ItemPane* Clone() override;
    virtual void NotifyPushMessage();
    using ItemADMPane::Copy;
    virtual void Copy(PushButtonPane* source);
    // Renames the push message when it is the old id.
    virtual void ChangeMessage(int oldMessage, int newMessage);
    int64_t PushMessage() const { return mMsgPush; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool mNeedsInit = true;
    bool mPressed = false;
    int64_t mMsgPush = kMsgPush;
};

class IconPushButtonPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgPush = 18150;

    IconPushButtonPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID, long disabledID,
                       void* userData = nullptr, bool enabled = true, bool frame = false);

    ItemPane* Clone() override;
    virtual void NotifyPushMessage();
    using ItemADMPane::Copy;
    virtual void Copy(IconPushButtonPane* source);
    virtual void ChangeMessage(int oldMessage, int newMessage);
    int64_t PushMessage() const { return mMsgPush; }
    // The picture the next draw shows: disabled, else pressed, else normal.
    long CurrentPictureID();

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;
    void SetPictures(long normalID, long pressedID, long disabledID);
    bool NeedsInit() const { return mNeedsInit; }

private:
    bool mNeedsInit = true;
    bool mEnabledAtInit;
    bool mPressed = false;
    bool mFrame;
    long mNormalID, mPressedID, mDisabledID;
    int64_t mMsgPush = kMsgPush;
};

class IconPushToggleButtonPane : public IconPushButtonPane {
public:
    IconPushToggleButtonPane(qelADMItemSuite& suite, IADMItem item, long offNormalID, long offPressedID,
                             long offDisabledID, long onNormalID, long onPressedID, long onDisabledID,
                             void* userData = nullptr, bool enabled = true);

    ItemPane* Clone() override;
    // Announces the state as a bool.
    void NotifyPushMessage() override;
    using IconPushButtonPane::Copy;
    virtual void Copy(IconPushToggleButtonPane* source);
    virtual bool GetValue();
    // Stores the state and redraws; nothing is announced.
    virtual void SetValue(bool on);

protected:
    void Draw(IADMDrawer drawer) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool mState = false;
    long mPictures[6];
};

class PicturePushButtonPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgPush = 18150;

    PicturePushButtonPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID,
                          long disabledID, void* userData = nullptr, bool enabled = true,
                          bool skinBody = false);

    ItemPane* Clone() override;
    virtual void NotifyPushMessage();
    using ItemADMPane::Copy;
    virtual void Copy(PicturePushButtonPane* source);
    virtual void ChangeMessage(int oldMessage, int newMessage);
    int64_t PushMessage() const { return mMsgPush; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool mNeedsInit = true;
    bool mEnabledAtInit;
    bool mPressed = false;
    bool mSkinBody;
    long mNormalID, mPressedID, mDisabledID;
    int64_t mMsgPush = kMsgPush;
};
