#include "ColorationsCardPlayBtnPaneUI.h"

#include "ColorationsCardInputs.h"
#include "ColorationsPanelMessages.h"
#include "ColorationsPlayBtnPaneUI.h"

namespace msg = colorationspanels;

ColorationsCardPlayBtnPane::ColorationsCardPlayBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                                       int pressedID, int disabledID, void* userData)
    : PicturePushButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, false)
{
    if (userData)
        _params = *static_cast<const TCardPlayParams*>(userData);
}

ColorationsCardPlayBtnPane::~ColorationsCardPlayBtnPane() = default;

void ColorationsCardPlayBtnPane::NotifyPushMessage()
{
    TCardDialogInputs inputs;
    inputs.params = _params;
    inputs.current = _current;
    cardinputs::ReadGuidesColor(inputs.guidesColor);
    inputs.selected = cardinputs::SelectedIndices(_params.selection);

    // The dialog previews through the coloration filter; the preview gets
    // its own coloration back whatever the dialog showed last.
    cardinputs::TPreviewColorationKeeper keeper(_params.filters, _params.colorationFilter, _params.fill);
    _runs.push_back(inputs);
    if (_step)
        _step(inputs);
    keeper.Restore();
}

void ColorationsCardPlayBtnPane::ListenToMessage(int32_t message, void* data)
{
    if (message == msg::kMsgCurrentColoration) {
        _current = static_cast<NColoration*>(data);
        EnableForColoration(*this, data);
        return;
    }
    ItemPane::ListenToMessage(message, data);
}
