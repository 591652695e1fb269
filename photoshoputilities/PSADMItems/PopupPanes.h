#pragma once

// PopupPane: a popup menu item drawn in the skin. It selects its initial
// entry (at its first draw or first pre-selection notification, whichever
// comes first, once), announces the entry the user picks under 18201 with
// the position as an int32_t, gives up the keyboard focus after every
// notification, and is set by messages: 18200 (an int32_t position) selects
// silently, 18201 selects and announces. A position that is not an entry of
// the menu is ignored. A disabled popup ignores the mouse. Subclasses fill
// their menus in FillMenu.
//
// PopupZoomPane: a picture menu button whose menu holds the zoom commands of
// an image preview (the plug-in's strings 17120 to 17124, a separator
// between the third and the fourth); choosing one announces, without data,
// 18002 fit, 18003 one document pixel per screen pixel, 18004 actual size,
// 18005 zoom in and 18006 zoom out. It is a command handler that takes no
// keyboard commands (the preview handles the zoom keys itself).

#include "CCommander.h"
#include "ItemADMPane.h"
#include "MenuButtonPanes.h"

#include <cstdint>

class PopupPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgSelectAndAnnounce = 18201;
    static constexpr int64_t kMsgSelect = 18200;

    PopupPane(qelADMItemSuite& suite, IADMItem item, int64_t initialIndex = 0, void* userData = nullptr);

    ItemPane* Clone() override;
    virtual void NotifyMenuMessage(int position);
    virtual void FillMenu() {}
    using ItemADMPane::Copy;
    virtual void Copy(PopupPane* source);
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    int64_t InitialIndex() const { return mInitialIndex; }
    bool NeedsInit() const { return mNeedsInit; }
    int64_t AnnounceMessage() const { return mMsgSelectAndAnnounce; }
    int64_t SelectMessage() const { return mMsgSelect; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    // Selects the entry and enables the item; false when the position is
    // not an entry of the menu.
    bool _select(int64_t position);

    bool mPressed = false;
    int64_t mInitialIndex;
    bool mNeedsInit;
    int64_t mMsgSelectAndAnnounce = kMsgSelectAndAnnounce;
    int64_t mMsgSelect = kMsgSelect;
};

class PopupZoomPane : public PictureMenuButtonPane, public CCommander {
public:
    PopupZoomPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID, long disabledID,
                  void* userData = nullptr);

    ItemPane* Clone() override;
    void NotifyMenuMessage(int position) override;
    virtual void FillMenu();
    bool ObeyCommand(int32_t command, void* data) override;

    // The message of a menu position; 0 for the separator and beyond.
    static int32_t ZoomMessage(int position);
};
