/*
 * Gives the button's push the page setup number and lets the current coloration message switch its
 * item on or off, leaving other messages to ItemPane.
 */
#include "ColorationsPlayBtnPaneUI.h"

#include "ColorationsPanelMessages.h"

namespace msg = colorationspanels;

void EnableForColoration(ItemADMPane& button, void* coloration)
{
    // Just the pointer's being null or not matters; the coloration is not read, and a button
    // without an item is skipped.
    if (button.GetItemRef())
        button.Suite().Enable(button.GetItemRef(), coloration != nullptr);
}

ColorationsPlayBtnPane::ColorationsPlayBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                               int pressedID, int disabledID, void* userData)
    : PicturePushButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, false)
{
    ChangeMessage(int(kMsgPush), msg::kMsgMultiPageSetup);
}

ColorationsPlayBtnPane::~ColorationsPlayBtnPane() = default;

void ColorationsPlayBtnPane::ListenToMessage(int32_t message, void* data)
{
    if (message == msg::kMsgCurrentColoration) {
        EnableForColoration(*this, data);
        return;
    }
    ItemPane::ListenToMessage(message, data);
}
