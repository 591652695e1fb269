/*
 * Turns a push into a message without data and lets the selection message switch the button on or
 * off by whether its data is null; that message stops here, others go on to ItemPane.
 */
#include "SeparationContrastBtnPane.h"

SeparationContrastBtnPane::SeparationContrastBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID,
                                                     long pressedID, long disabledID, void* userData)
    : PicturePushButtonPane(suite, item, normalID, pressedID, disabledID, userData, false, false)
{
}

void SeparationContrastBtnPane::NotifyPushMessage()
{
    Announce(kMsgContrast, nullptr);
}

void SeparationContrastBtnPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgSeparationSelected) {
        Suite().Enable(GetItemRef(), data != nullptr);
        return;
    }
    ItemPane::ListenToMessage(message, data);
}
