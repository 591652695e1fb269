#pragma once

// StorkPlotterDialog (16030): the film plotter's settings of a SEP
// parameter record: film size, drop, resolutions (the raster record's in a
// GRT save, else the plotting resolution across), plot start, width and
// height, start offsets, plotting mode, speed, focus, power and remark,
// with the pattern read-outs, the validity box and the status word.

#include "CSTK_SEP_Header.h"
#include "StorkPatternDialog.h"

class StorkPlotterDialog : public StorkPatternDialog {
public:
    static constexpr long kDialogID = 16030;
    StorkPlotterDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, wxDialog* parent,
                       CSTK_SEP_Header& record, CGRT_Rasterdata* raster);

protected:
    int Init() override;
    void ShowOwnItems() override;
    bool OwnItemChanged(long id) override;
    float MachineResX() const override;
    void SetMachineResX(float r) override;
    void CalcFocus() override;
    float HeightForResolution() const override;
    void SetDataOK(bool ok) override;
    bool DataOK() const override;
    size_t StatusOffset() const override { return CSTK_SEP_Header::kPlotStatus; }
};
