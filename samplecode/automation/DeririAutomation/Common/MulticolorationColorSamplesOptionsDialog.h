#pragma once

// MulticolorationColorSamplesOptionsDialog (resource 16042): how the
// colour samples lie beside each sample of a multicoloration sheet: the
// edge (item 3: 1 top, 2 bottom, 3 left, 4 right), the placement along it
// (item 4: start, centre, end, worded for a horizontal or a vertical
// edge), the scale in per cent (item 5, 5 to 995, kept as a fraction),
// packed samples (item 6) and samples out of the coloration's background
// (item 12; shown on and disabled while the background is hidden, the
// stored value kept).
//
// The dialog edits a copy of its opener's settings and broadcasts the copy
// as message 16042 after every change, so that the sheet's preview
// follows; only the colour-samples fields change. OK ends with 1; Cancel
// with 2, after which the opener puts its own backup back. The position is
// kept under "Interface.DialogPosition.Multicoloration.ColorSamples".

#include "CBroadcaster.h"
#include "ColorationsDialogFrame.h"
#include "MulticolorationPagSetupSettings.h"

#include <memory>

class CheckBoxPane;
class PopupPane;
class PushButtonPane;

class MulticolorationColorSamplesOptionsDialog : public ColorationsDialogFrame, public CBroadcaster {
public:
    static constexpr long kResourceID = 16042;
    static constexpr int32_t kMessage = 16042;

    MulticolorationColorSamplesOptionsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~MulticolorationColorSamplesOptionsDialog() override;

    void Notify(qelADMNotifier* notifier) override;
    // Broadcasts 16042 with the address of mSettings.
    void UpdatePreview();

    // Filled by the opener before the modal run.
    TMulticolorationPagSetupSettings mSettings;
    double mSampleSize[2] = {0, 0};
    bool mBackgroundShown = true;

protected:
    int Init() override;
    void Destroy() override;

private:
    void _fillJustification();

    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::unique_ptr<PopupPane> _position, _justification;
    std::unique_ptr<CheckBoxPane> _compact, _backOut;
};
