/*
 * Turns a picture push button into a switch for the colour library panel. The constructor settles
 * enabling once from the user data, and each user change then passes Notify's _skip test before
 * NotifyPushMessage announces the toggle.
 */
#include "ColorationsShowLibPaneUI.h"

#include "ButtonPaneSupport.h"
#include "ColorationsPanelMessages.h"

namespace msg = colorationspanels;

bool ColorationsShowLibPane::EnabledFor(const void* rect)
{
    if (!rect)
        return false;
    const auto* r = static_cast<const int16_t*>(rect); // top, left, bottom, right
    return r[0] == r[2] && r[1] == r[3];
}

ColorationsShowLibPane::ColorationsShowLibPane(qelADMItemSuite& suite, IADMItem item, long normalID,
                                               long pressedID, long disabledID, void* userData)
    : PicturePushButtonPane(suite, item, normalID, pressedID, disabledID, userData, EnabledFor(userData), false)
{
    ChangeMessage(int(kMsgPush), msg::kMsgToggleLibraryPanel);
}

ColorationsShowLibPane::~ColorationsShowLibPane() = default;

void ColorationsShowLibPane::Notify(IADMNotifier notifier)
{
    if (!buttonpane::IsUserChange(notifier))
        return;
    if (_skip) {
        _skip = false;
        return;
    }
    NotifyPushMessage();
    // Set only after an announcement and cleared by the next user change, so three changes in a
    // row give announce, ignore, announce.
    _skip = true;
}

void ColorationsShowLibPane::NotifyPushMessage()
{
    Announce(msg::kMsgToggleLibraryPanel, nullptr);
}
