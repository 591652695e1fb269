#pragma once

// ColorationsPlayBtnPane: the play button under the colorations list. A
// push sends 17110 without data (its own listening off); the list opens the
// page setup of the selected colorations. The button is enabled while the
// list reports a current coloration (17116 not null).

#include "PushButtonPanes.h"

#include <cstdint>

class ColorationsPlayBtnPane : public PicturePushButtonPane {
public:
    ColorationsPlayBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID, int disabledID,
                           void* userData = nullptr);
    ~ColorationsPlayBtnPane() override;

    void ListenToMessage(int32_t message, void* data) override;
};

// Enables or disables a button's item for the current coloration of 17116:
// what the play and card buttons share.
void EnableForColoration(ItemADMPane& button, void* coloration);
