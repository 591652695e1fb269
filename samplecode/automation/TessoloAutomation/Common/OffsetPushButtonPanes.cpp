/*
 * Announces the message number handed over at construction, with no data, so the derived buttons
 * differ only by that number.
 */
#include "OffsetPushButtonPanes.h"

OffsetPushButtonPane::OffsetPushButtonPane(qelADMItemSuite& suite, IADMItem item, long picture, int32_t message,
                                           void* userData)
    : PicturePushButtonPane(suite, item, picture, picture, picture, userData, true, true), _message(message)
{
}

void OffsetPushButtonPane::NotifyPushMessage()
{
    Announce(_message, nullptr);
}
