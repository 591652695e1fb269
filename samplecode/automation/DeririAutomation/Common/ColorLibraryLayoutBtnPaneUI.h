#pragma once

// ColorLibraryLayoutBtnPane: the layout button of a colour library view
// group, a layout file button (LayoutPushButtonPane) enabled while the
// group's list shows a library (17435 with a container) and disabled when
// it shows none (17435 with null). The group renumbers its push message to
// 17207 and passes the chosen layout file on to the panel.

#include "LayoutPushButtonPaneUI.h"

class ColorLibraryLayoutBtnPane : public LayoutPushButtonPane {
public:
    ColorLibraryLayoutBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID, int disabledID,
                              void* userData = nullptr);
    ~ColorLibraryLayoutBtnPane() override;

    ItemPane* Clone() override;
    using LayoutPushButtonPane::Copy;
    virtual void Copy(ColorLibraryLayoutBtnPane* source);
    void ListenToMessage(int32_t message, void* data) override;

    bool ButtonEnabled() const { return _enabled; }

private:
    bool _enabled = false;
    int _normalID, _pressedID, _disabledID;
};
