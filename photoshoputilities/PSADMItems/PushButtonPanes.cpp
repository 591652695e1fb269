/*
 * Draws four kinds of button over dialog items and announces their clicks. Track hands the tracker
 * and the pressed flag to TrackPressed, Draw picks the look from the item's enabled state and that
 * flag, and Notify turns a user change into NotifyPushMessage, which announces the pane's current
 * message id. The first Draw runs Init, before anything else looks at the item's state. The toggle
 * builds on the icon button by swapping its three picture ids before each draw. Clone duplicates
 * the item, constructs a new pane over it and lets Copy carry over the settings.
 */
#include "PushButtonPanes.h"

#include "ButtonPaneSupport.h"
#include "ItemADMSkin.h"
#include "qelADMDrawer.h"

using namespace buttonpane;

namespace {

// Picture ids mean something only within one plug-in's resources, so the plug-in is asked of the
// pane's own item.
SPPluginRef pluginOf(const BaseADMItem& pane)
{
    return pane.Suite().GetPluginRef(pane.GetItemRef());
}

ADMPoint pictureCorner(const ADMRect& local)
{
    // The point takes the vertical coordinate first, then the horizontal, one pixel inside the
    // corner: a rectangle starting at top 0, left 0 puts the picture at (1, 1).
    return ADMPoint{short(local.top + 1), short(local.left + 1)};
}

} // namespace

// ---- push button ----

PushButtonPane::PushButtonPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
}

int PushButtonPane::Init()
{
    // There is nothing to set on the item here; clearing the flag just keeps Draw from calling
    // Init again.
    mNeedsInit = false;
    return 0;
}

void PushButtonPane::Draw(IADMDrawer drawer)
{
    if (mNeedsInit)
        Init();
    if (!Visible())
        return;
    WithSkinMatrix(drawer, [&] {
        // Disabled is tested before pressed, so a button disabled while held down does not keep
        // its down look.
        if (!Suite().IsEnabled(GetItemRef()))
            ItemADMSkin::DrawButtonDisable(*this, drawer);
        else if (mPressed)
            ItemADMSkin::DrawButtonDown(*this, drawer);
        else
            ItemADMSkin::DrawButtonUp(*this, drawer);
    });
}

bool PushButtonPane::Track(IADMTracker tracker)
{
    // Returning before TrackPressed leaves mPressed as it was. The icon and picture buttons have
    // no such test and rely on their draw order, where disabled wins.
    if (!Suite().IsEnabled(GetItemRef()))
        return true;
    return TrackPressed(*this, tracker, mPressed);
}

void PushButtonPane::Notify(IADMNotifier notifier)
{
    PreSelection(*this, notifier, mNeedsInit);
    if (IsUserChange(notifier))
        NotifyPushMessage();
}

void PushButtonPane::NotifyPushMessage()
{
    Announce(mMsgPush, nullptr);
}

void PushButtonPane::ChangeMessage(int oldMessage, int newMessage)
{
    // Panes whose id has already changed ignore the call: after 18150 becomes 20000, a second
    // request to rename 18150 does nothing.
    if (mMsgPush == int64_t(oldMessage))
        mMsgPush = newMessage;
}

ItemPane* PushButtonPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // Both panes hold the same user data pointer. The clone's pressed and init flags start fresh,
    // so it runs its own Init on its first draw.
    auto* pane = new PushButtonPane(Suite(), copy, GetUserData());
    pane->Copy(this);
    return pane;
}

void PushButtonPane::Copy(PushButtonPane* source)
{
    mMsgPush = source->mMsgPush;
}

// ---- icon push button ----

IconPushButtonPane::IconPushButtonPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID,
                                       long disabledID, void* userData, bool enabled, bool frame)
    : ItemADMPane(suite, item, userData), mEnabledAtInit(enabled), mFrame(frame), mNormalID(normalID),
      mPressedID(pressedID), mDisabledID(disabledID)
{
}

int IconPushButtonPane::Init()
{
    // The flag is cleared before Enable, so that a redraw set off by Enable would not enter Init a
    // second time.
    mNeedsInit = false;
    Suite().Enable(GetItemRef(), mEnabledAtInit);
    return 0;
}

void IconPushButtonPane::SetPictures(long normalID, long pressedID, long disabledID)
{
    // Stores the ids without asking for a redraw. The toggle calls this from within Draw, where an
    // invalidation would set off one redraw after another.
    mNormalID = normalID;
    mPressedID = pressedID;
    mDisabledID = disabledID;
}

long IconPushButtonPane::CurrentPictureID()
{
    if (!Suite().IsEnabled(GetItemRef()))
        return mDisabledID;
    return mPressed ? mPressedID : mNormalID;
}

void IconPushButtonPane::Draw(IADMDrawer drawer)
{
    // Init comes before the visibility test, so even a hidden item gets its enabled state, and
    // before CurrentPictureID, which reads that state.
    if (mNeedsInit)
        Init();
    if (!Visible())
        return;
    WithSkinMatrix(drawer, [&] {
        qelADMDrawerSuite5 d;
        const ADMRect local = LocalRect(*this);
        // The old picture is cleared first, as the new one need not cover the same pixels; the
        // frame is drawn last so that the picture cannot hide it.
        d.ClearRect(drawer, local);
        d.DrawResPicture(drawer, pluginOf(*this), int32(CurrentPictureID()), pictureCorner(local));
        if (mFrame)
            DrawFrame(*this, drawer);
    });
}

bool IconPushButtonPane::Track(IADMTracker tracker)
{
    return TrackPressed(*this, tracker, mPressed);
}

void IconPushButtonPane::Notify(IADMNotifier notifier)
{
    PreSelection(*this, notifier, mNeedsInit);
    if (IsUserChange(notifier))
        NotifyPushMessage();
}

void IconPushButtonPane::NotifyPushMessage()
{
    Announce(mMsgPush, nullptr);
}

void IconPushButtonPane::ChangeMessage(int oldMessage, int newMessage)
{
    if (mMsgPush == int64_t(oldMessage))
        mMsgPush = newMessage;
}

ItemPane* IconPushButtonPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The enabled state is read from the item as it is now, not from mEnabledAtInit, because the
    // clone's first draw applies whatever is passed here.
    auto* pane = new IconPushButtonPane(Suite(), copy, mNormalID, mPressedID, mDisabledID, GetUserData(),
                                        Suite().IsEnabled(GetItemRef()), mFrame);
    pane->Copy(this);
    return pane;
}

void IconPushButtonPane::Copy(IconPushButtonPane* source)
{
    // Neither the enabled state nor the pressed flag is copied, and no redraw is requested.
    SetPictures(source->mNormalID, source->mPressedID, source->mDisabledID);
    mFrame = source->mFrame;
    mMsgPush = source->mMsgPush;
}

// ---- icon toggle ----

IconPushToggleButtonPane::IconPushToggleButtonPane(qelADMItemSuite& suite, IADMItem item, long offNormalID,
                                                   long offPressedID, long offDisabledID, long onNormalID,
                                                   long onPressedID, long onDisabledID, void* userData,
                                                   bool enabled)
    : IconPushButtonPane(suite, item, offNormalID, offPressedID, offDisabledID, userData, enabled, false),
      mPictures{offNormalID, offPressedID, offDisabledID, onNormalID, onPressedID, onDisabledID}
{
}

void IconPushToggleButtonPane::Draw(IADMDrawer drawer)
{
    // The six ids lie as normal, pressed, disabled for off, then the same three for on. With the
    // state on, set[1] is mPictures[4], the pressed picture of the on state. The base class then
    // chooses among the three as usual.
    const long* set = mPictures + (mState ? 3 : 0);
    SetPictures(set[0], set[1], set[2]);
    IconPushButtonPane::Draw(drawer);
}

void IconPushToggleButtonPane::Notify(IADMNotifier notifier)
{
    if (IsUserChange(notifier)) {
        // The pre-selection step is the icon button's; the flip comes first.
        mState = !mState;
        NotifyPushMessage();
        // Going on to the base Notify would announce the same click twice, since it calls the
        // overridden NotifyPushMessage too.
        return;
    }
    IconPushButtonPane::Notify(notifier);
}

void IconPushToggleButtonPane::NotifyPushMessage()
{
    // Listeners get the address of a local copy: it is good only until this method returns, and
    // writing through it does not change the button.
    bool state = mState;
    Announce(PushMessage(), &state);
}

bool IconPushToggleButtonPane::GetValue()
{
    return mState;
}

void IconPushToggleButtonPane::SetValue(bool on)
{
    // The pictures are not exchanged here; the next Draw does that from mState.
    mState = on;
    Suite().Invalidate(GetItemRef());
}

ItemPane* IconPushToggleButtonPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new IconPushToggleButtonPane(Suite(), copy, mPictures[0], mPictures[1], mPictures[2],
                                              mPictures[3], mPictures[4], mPictures[5], GetUserData(),
                                              Suite().IsEnabled(GetItemRef()));
    pane->Copy(this);
    return pane;
}

void IconPushToggleButtonPane::Copy(IconPushToggleButtonPane* source)
{
    // The base copies the message id, the frame flag and the three ids in use; the full set of six
    // follows here. The on/off state is not copied, so a clone starts off.
    IconPushButtonPane::Copy(source);
    for (int i = 0; i < 6; ++i)
        mPictures[i] = source->mPictures[i];
}

// ---- picture push button ----

PicturePushButtonPane::PicturePushButtonPane(qelADMItemSuite& suite, IADMItem item, long normalID,
                                             long pressedID, long disabledID, void* userData, bool enabled,
                                             bool skinBody)
    : ItemADMPane(suite, item, userData), mEnabledAtInit(enabled), mSkinBody(skinBody), mNormalID(normalID),
      mPressedID(pressedID), mDisabledID(disabledID)
{
}

int PicturePushButtonPane::Init()
{
    mNeedsInit = false;
    Suite().Enable(GetItemRef(), mEnabledAtInit);
    return 0;
}

void PicturePushButtonPane::Draw(IADMDrawer drawer)
{
    if (mNeedsInit)
        Init();
    if (!Visible())
        return;
    const bool enabled = Suite().IsEnabled(GetItemRef());
    // Disabled wins over pressed here too, and the skin branch below tests in the same order, so
    // body and picture agree.
    const long picture = !enabled ? mDisabledID : mPressed ? mPressedID : mNormalID;
    WithSkinMatrix(drawer, [&] {
        if (mSkinBody) {
            if (!enabled)
                ItemADMSkin::DrawPictureButtonDisable(*this, drawer, int(picture));
            else if (mPressed)
                ItemADMSkin::DrawPictureButtonDown(*this, drawer, int(picture));
            else
                ItemADMSkin::DrawPictureButtonUp(*this, drawer, int(picture));
            // The skin calls take the picture id themselves, so the plain drawing below must not
            // follow.
            return;
        }
        qelADMDrawerSuite5 d;
        d.DrawRecoloredResPicture(drawer, pluginOf(*this), int32(picture), pictureCorner(LocalRect(*this)),
                                  0);
    });
}

bool PicturePushButtonPane::Track(IADMTracker tracker)
{
    return TrackPressed(*this, tracker, mPressed);
}

void PicturePushButtonPane::Notify(IADMNotifier notifier)
{
    PreSelection(*this, notifier, mNeedsInit);
    if (IsUserChange(notifier))
        NotifyPushMessage();
}

void PicturePushButtonPane::NotifyPushMessage()
{
    Announce(mMsgPush, nullptr);
}

void PicturePushButtonPane::ChangeMessage(int oldMessage, int newMessage)
{
    if (mMsgPush == int64_t(oldMessage))
        mMsgPush = newMessage;
}

ItemPane* PicturePushButtonPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The present enabled state goes in, for the clone's Init to apply on its first draw.
    auto* pane = new PicturePushButtonPane(Suite(), copy, mNormalID, mPressedID, mDisabledID, GetUserData(),
                                           Suite().IsEnabled(GetItemRef()), mSkinBody);
    pane->Copy(this);
    return pane;
}

void PicturePushButtonPane::Copy(PicturePushButtonPane* source)
{
    mNormalID = source->mNormalID;
    mPressedID = source->mPressedID;
    mDisabledID = source->mDisabledID;
    mSkinBody = source->mSkinBody;
    // In a clone the constructor has already set the fields above; the message id reaches it only
    // through this line.
    mMsgPush = source->mMsgPush;
}
