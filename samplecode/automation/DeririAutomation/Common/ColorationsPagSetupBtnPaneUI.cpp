/*
 * Turns a push into a modal page setup on a copy of the export configuration, and a confirmed run
 * into three messages. The limits given to the dialog are worked out at push time from the current
 * preview mode, so a mode message that came in earlier already counts. The configuration belongs
 * to whoever passed its pointer in; it is written back only after a confirmed run.
 */
#include "ColorationsPagSetupBtnPaneUI.h"

#include "ColorationPagSetupDialog.h"
#include "ColorationsGlobals.h"
#include "ColorationsPanelMessages.h"
#include "TExportColorationConfigMsg.h"

namespace msg = colorationspanels;

TPagSetupLimits PagSetupLimitsByMode(int64_t mode, const qelTypes::TVRapportInfo& rapport, int32_t largestSide)
{
    TPagSetupLimits limits;
    if (mode == 2) {
        const qelTypes::VRect& image = rapport.rapportRect;
        // The image counts from its own corner: with left 100 and right 500, the right limit and
        // the width both become 400 while left keeps its default 0. Mode 1 below keeps the
        // rectangle's own position instead.
        limits.right = limits.width = image.right - image.left;
        limits.bottom = limits.height = image.bottom - image.top;
    } else if (mode == 1) {
        const qelTypes::VRect& preview = rapport.finalRect;
        limits = {preview.left, preview.right, preview.top, preview.bottom, preview.right - preview.left,
                  preview.bottom - preview.top};
    } else {
        limits = {-1000000, 1000000, -1000000, 1000000, largestSide, largestSide};
    }
    return limits;
}

ColorationsPagSetupBtnPane::ColorationsPagSetupBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                                       int pressedID, int disabledID,
                                                       TExportColorationConfig* config, double resolution,
                                                       double width, double height,
                                                       qelTypes::TVRapportInfo rapport, int previewMode,
                                                       void* userData)
    : PicturePushButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, false),
      _config(config), _resolution(resolution), _width(width), _height(height), _rapport(rapport),
      _previewMode(previewMode)
{
}

ColorationsPagSetupBtnPane::~ColorationsPagSetupBtnPane() = default;

TPagSetupLimits ColorationsPagSetupBtnPane::Limits() const
{
    return PagSetupLimitsByMode(_previewMode, _rapport, int32_t(sImageMaxSize));
}

void ColorationsPagSetupBtnPane::NotifyPushMessage()
{
    // Without a configuration to edit or a dialog suite to show it with, the push does nothing.
    if (!_config || !sDialogSuite)
        return;
    ColorationPagSetupDialog dialog(*sDialogSuite, Suite());
    dialog.config = *_config;
    dialog.resolution = _resolution;
    dialog.percentPixelsH = _width;
    dialog.percentPixelsV = _height;
    const TPagSetupLimits limits = Limits();
    dialog.originHMin = limits.left;
    dialog.originHMax = limits.right;
    dialog.originVMin = limits.top;
    dialog.originVMax = limits.bottom;
    dialog.largestWidth = limits.width;
    dialog.largestHeight = limits.height;

    // An installed step takes the place of the dialog's own run, and its end code is read in the
    // same way.
    const long result = _step ? _step(dialog)
                              : dialog.Run(GetItemRef() ? Suite().GetPluginRef(GetItemRef()) : nullptr,
                                           kDialogID);
    if (result != 1)
        return;
    *_config = dialog.config;
    // The three payloads are locals: delivery happens inside Announce, so a listener must copy
    // what it wants to keep.
    TExportColorationConfigMsg record = UExportColorationConfig::ToMessage(dialog.config);
    uint16_t color[3] = {dialog.guidesColor[0], dialog.guidesColor[1], dialog.guidesColor[2]};
    uint8_t shown = dialog.guidesVisible ? 1 : 0;
    Announce(msg::kMsgExportConfig, &record);
    Announce(msg::kMsgPageFrameColor, color);
    Announce(msg::kMsgPageFrameShown, &shown);
}

void ColorationsPagSetupBtnPane::ListenToMessage(int32_t message, void* data)
{
    // A null payload leaves the mode as it was; either way the message ends here and does not
    // reach ItemPane.
    if (message == msg::kMsgRepeatPreviewMode) {
        if (data)
            _previewMode = *static_cast<int32_t*>(data);
        return;
    }
    ItemPane::ListenToMessage(message, data);
}
