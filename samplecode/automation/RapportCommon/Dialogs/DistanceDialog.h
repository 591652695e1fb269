#pragma once

// The distance dialog (resource 16300 of the repeat plug-ins): the
// horizontal and vertical distance between copies (items 5 and 6, each with
// its unit popup 11 and 12), shown as gaps (radio 7) or pitches (radio 8),
// the repeat direction (popup 9: strings 17020 to 17023), the method (popup
// 10: normal, multiply: strings 17030 and 17031), the gap colour (item 4,
// shown from the record), the tile size (21, 22) and the document
// resolution (23); a colour picked on the pane becomes the gap colour. The decisions are DistanceDialogModel's; OK (1) writes
// the record, Cancel (2) leaves it as it was.

#include "CListener.h"
#include "DistanceDialogModel.h"
#include "RepeatDialogBase.h"

#include <string>

class ColorPane;

class DistanceDialog : public RepeatDialogBase, public CListener {
public:
    static constexpr long kDialogID = 16300;

    DistanceDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                   qelTypes::TRepeatInfo& record, const qelTypes::VRect& tile, double resolution, int32_t unit,
                   int32_t resolutionUnit, const std::string& profileDescription);

    const DistanceDialogModel& Model() const { return _model; }

    // The colour pane's new colour (message 18250, a colour record) becomes
    // the gap colour; other messages are ignored.
    void ListenToMessage(int32_t message, void* data) override;

protected:
    int Init() override;
    void Notify(qelADMNotifier* notifier) override;

private:
    void _showAxis(DistanceDialogModel::Axis axis);
    void _showDisplay();

    qelTypes::TRepeatInfo& _record;
    qelTypes::VRect _tile;
    double _resolution;
    int32_t _resolutionUnit;
    std::string _profileDescription;
    DistanceDialogModel _model;
};
