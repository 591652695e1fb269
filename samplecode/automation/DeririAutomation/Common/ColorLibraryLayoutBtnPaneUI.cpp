/*
 * Keeps the button's enabled state in step with the library container last announced to it and
 * leaves the other messages to the base class.
 */
#include "ColorLibraryLayoutBtnPaneUI.h"

#include "ColorationsPanelMessages.h"

namespace msg = colorationspanels;

ColorLibraryLayoutBtnPane::ColorLibraryLayoutBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                                     int pressedID, int disabledID, void* userData)
    : LayoutPushButtonPane(suite, item, normalID, pressedID, disabledID, userData, false, false),
      _normalID(normalID), _pressedID(pressedID), _disabledID(disabledID)
{
}

ColorLibraryLayoutBtnPane::~ColorLibraryLayoutBtnPane() = default;

ItemPane* ColorLibraryLayoutBtnPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The picture IDs are stored so that a clone can be built from them. _enabled is not copied:
    // ButtonEnabled() of a clone is false until a library message arrives.
    auto* pane = new ColorLibraryLayoutBtnPane(Suite(), copy, _normalID, _pressedID, _disabledID, GetUserData());
    pane->Copy(this);
    return pane;
}

void ColorLibraryLayoutBtnPane::Copy(ColorLibraryLayoutBtnPane* source)
{
    LayoutPushButtonPane::Copy(source);
}

void ColorLibraryLayoutBtnPane::ListenToMessage(int32_t message, void* data)
{
    if (message != msg::kMsgLibraryContainer) {
        LayoutPushButtonPane::ListenToMessage(message, data);
        return;
    }
    // The state is kept even without an item.
    _enabled = data != nullptr;
    if (GetItemRef())
        Suite().Enable(GetItemRef(), _enabled);
}
