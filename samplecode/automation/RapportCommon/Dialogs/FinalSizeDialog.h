#pragma once

// The final size dialog (resource 16100 of the repeat plug-ins): the final
// origin (items 5, 6) and size (7, 8) each with its unit popup (9 to 12),
// the size in repeats (13), fit to whole repeats (19, only for a fractional
// drop), tile lines (check box 20), the first and second resolutions (23,
// 32) with their percentages (24, 33) and units (25, 34), link icons
// (picture 16201 on items 29 and 38), the tile size (41, 42) and the
// document resolution (43). The decisions and the flags for the opener are
// FinalSizeDialogModel's; OK (1) writes the records, Cancel (2) leaves them.

#include "FinalSizeDialogModel.h"
#include "RepeatDialogBase.h"

class FinalSizeDialog : public RepeatDialogBase {
public:
    static constexpr long kDialogID = 16100;
    static constexpr long kLinkPicture = 16201;

    FinalSizeDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                    qelTypes::TVRapportInfo& tile, qelTypes::TRepeatInfo& repeat, double documentResolution,
                    int32_t unit, int32_t resolutionUnit, int32_t limit);

    const FinalSizeDialogModel& Model() const { return _model; }

    static void FinalSizeDialogLinkIconItemDrawProc(wxControl* item, NDrawer* drawer);

protected:
    int Init() override;
    void Notify(qelADMNotifier* notifier) override;

private:
    void _showLengths();
    void _showRepeats();
    void _showResolution(FinalSizeDialogModel::Resolution which);

    qelTypes::TVRapportInfo& _tile;
    qelTypes::TRepeatInfo& _repeat;
    double _documentResolution;
    FinalSizeDialogModel _model;
};
