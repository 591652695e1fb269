#pragma once

// SeparationContrastBtnPane: the picture button of the separation list that
// asks for the contrast dialog. A push broadcasts 16112 without data (its
// own listening off meanwhile); 16113, a separation selected, enables it
// with an item and disables it without one. The list's group makes it
// disabled.

#include "PushButtonPanes.h"

#include <cstdint>

class SeparationContrastBtnPane : public PicturePushButtonPane {
public:
    static constexpr int32_t kMsgContrast = 16112;
    static constexpr int32_t kMsgSeparationSelected = 16113;

    SeparationContrastBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID, long disabledID,
                              void* userData = nullptr);

    void NotifyPushMessage() override;
    void ListenToMessage(int32_t message, void* data) override;
};
