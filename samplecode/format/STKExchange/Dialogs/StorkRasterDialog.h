#pragma once

// StorkRasterDialog (16050): the halftone settings of a GRT raster record:
// dot shape (popup 3: the default shape, a separator, raster types 0 to 6),
// threshold (popup 4: -1, -2, -3), dot size (0.1 to 100), screen angle
// (-360 to 360) and the dot name, which only raster type 6 uses. Cancel
// puts the record's 256 bytes back.

#include "StorkDialog.h"

#include <array>
#include <cstdint>

class CGRT_Rasterdata;

class StorkRasterDialog : public StorkDialog {
public:
    static constexpr long kDialogID = 16050;
    StorkRasterDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, wxDialog* parent,
                      CGRT_Rasterdata& raster);

    // Enables the dot name for raster type 6 only.
    virtual void UpdateParameters();
    void FillPopupHalftoneShape(long id);
    void FillPopupHalftoneThreshold(long id);

protected:
    int Init() override;
    void ItemChanged(long id) override;
    void Restore() override;
    long FirstField() const override { return 5; }

private:
    CGRT_Rasterdata& _raster;
    std::array<uint8_t, 256> _copy{};
};
