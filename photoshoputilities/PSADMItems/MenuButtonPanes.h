#pragma once

// The menu buttons over dialog-manager items that the dialog resources
// made: a picture button that opens its item's menu, and a small button
// drawn as a right-pointing triangle. Choosing an entry is announced with
// 18201 and the chosen entry's index (a 32-bit int) as data.
//
// The picture-menu button also listens: 18265 with a 32-bit menu resource
// id sets the menu, 18266 with a packed pair of string ids (the last in the
// high 16 bits, the first in the low 16, each signed) fills the menu with
// the plug-in's strings first to last; a pair of zeros only empties it.
// Both set the item's mask to every event when they are made.

#include "ItemADMPane.h"

#include <cstdint>

class PictureMenuButtonPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgChoice = 18201;
    static constexpr int64_t kMsgSetMenu = 18265;
    static constexpr int64_t kMsgSetMenuStrings = 18266;

    PictureMenuButtonPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID,
                          long disabledID, void* userData = nullptr, bool enabled = true, bool frame = false);

    ItemPane* Clone() override;
    virtual void NotifyMenuMessage(int index);
    using ItemADMPane::Copy;
    virtual void Copy(PictureMenuButtonPane* source);
    virtual void GetPictID(long* normalID, long* pressedID, long* disabledID);
    // Sets the menu resource of the item's list and enables the item.
    virtual void SetMenuID(int menuID);
    // Empties the menu, then (unless both are 0) appends strings first to last.
    virtual void SetMenuStrRangeID(int first, int last);
    void ListenToMessage(int32_t message, void* data) override;

    static int32_t PackMenuStrID(int first, int last);
    static void UnpackMenuStrID(int32_t packed, int* first, int* last);

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;
    // Changes the pictures drawn from the next draw on.
    void SetPictures(long normalID, long pressedID, long disabledID);

private:
    bool mNeedsInit = true;
    bool mEnabledAtInit;
    bool mPressed = false;
    bool mFrame;
    long mNormalID, mPressedID, mDisabledID;
    int64_t mMsgSetMenu = kMsgSetMenu;
    int64_t mMsgSetMenuStrings = kMsgSetMenuStrings;
};

class ArrowMenuButtonPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgChoice = 18201;

    ArrowMenuButtonPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr, bool enabled = true,
                        bool frame = false);

    ItemPane* Clone() override;
    virtual void NotifyMenuMessage(int index);

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    void _drawArrow(IADMDrawer drawer, double alpha);

    bool mNeedsInit = true;
    bool mEnabledAtInit;
    bool mPressed = false;
    bool mFrame;
};
