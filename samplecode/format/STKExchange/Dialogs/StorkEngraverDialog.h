#pragma once

// StorkEngraverDialog (16040): the rotary-screen engraver's settings of a
// SEP parameter record: screen size, drop, resolutions (the raster record's
// in a GRT save, else the engraving resolution across), repeats, start,
// output width, mode, cut speed, focus, laser power, pulse length,
// circumference (typed or from the repeat popup 73) and remark, with the
// pattern read-outs, the validity box and the status word.

#include "CSTK_SEP_Header.h"
#include "StorkPatternDialog.h"

class StorkEngraverDialog : public StorkPatternDialog {
public:
    static constexpr long kDialogID = 16040;
    StorkEngraverDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, wxDialog* parent,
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
    size_t StatusOffset() const override { return CSTK_SEP_Header::kEngrStatus; }
};
