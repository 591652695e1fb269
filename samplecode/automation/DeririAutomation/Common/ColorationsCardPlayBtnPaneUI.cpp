/*
 * Opens the card page setup from a button and puts the preview's coloration back afterwards. A
 * push gathers the parameters, the last current coloration, the guides colour and the selected
 * indices into one record, which goes either to the replaceable step or to the real dialog. The
 * current coloration is known only from message 17116, so until one arrives it is null.
 */
#include "ColorationsCardPlayBtnPaneUI.h"

#include "CardPagSetupDialog.h"
#include "ColorationsCardInputs.h"
#include "ColorationsPanelMessages.h"
#include "ColorationsPlayBtnPaneUI.h"
#include "UStdAlerts.h"

namespace msg = colorationspanels;

ColorationsCardPlayBtnPane::ColorationsCardPlayBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                                       int pressedID, int disabledID, void* userData)
    : PicturePushButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, false)
{
    // Without user data the parameters keep their defaults, and the null document then keeps the
    // real dialog from opening.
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
    // Recorded before anything runs, so the record is there even when neither the step nor the
    // dialog is used.
    _runs.push_back(inputs);
    // A step takes the place of the dialog and runs even without a document or colorations; the
    // dialog needs both, and the dialog suite as well.
    if (_step)
        _step(inputs);
    else if (inputs.params.documentInfo && inputs.params.colorations && sDialogSuite)
        runDialog(inputs);
    keeper.Restore();
}

// Relies on the caller's checks: the dialog suite is dereferenced without a test.
void ColorationsCardPlayBtnPane::runDialog(const TCardDialogInputs& inputs)
{
    const TCardPlayParams& p = inputs.params;
    CardPagSetupDialog dialog(*sDialogSuite);
    dialog.mDocumentInfo = p.documentInfo;
    dialog.mDocumentPath = p.documentPath;
    dialog.mPageSetup = p.exportConfig;
    dialog.mColorations = p.colorations;
    dialog.mCurrentColoration = inputs.current;
    dialog.mDocumentFilters = p.filters;
    dialog.mColorationFilterIndex = p.colorationFilter;
    dialog.mHiddenFilterIndex1 = p.filter2;
    dialog.mHiddenFilterIndex2 = p.filter3;
    dialog.mLayoutLayer = p.layoutLayer;
    dialog.mLayoutFillData = p.fill;
    for (int i = 0; i < 3; ++i)
        dialog.mGuidesColor[i] = inputs.guidesColor[i];
    for (int32_t index : inputs.selected)
        dialog.mIndexes.AddItems(&index, 1);
    SPPluginRef plugin = GetItemRef() ? Suite().GetPluginRef(GetItemRef()) : nullptr;
    try {
        dialog.Run(plugin, kDialogID);
    } catch (int32_t code) {
        // The dialog does not open without its document (Init's failure).
        AlertErrorStrResCode(plugin, 16001, code);
    }
}

// Message 17116 stops here and does not reach the base pane; null data clears the current
// coloration and disables the button.
void ColorationsCardPlayBtnPane::ListenToMessage(int32_t message, void* data)
{
    if (message == msg::kMsgCurrentColoration) {
        _current = static_cast<NColoration*>(data);
        EnableForColoration(*this, data);
        return;
    }
    ItemPane::ListenToMessage(message, data);
}
