#pragma once

// StorkOutputDialog (16020): the PUB output record of a PUB save: the
// pattern on the screen (width, height, drop typed or from the drop popup
// 52), resolutions, repeats, output geometry and offsets, circumference
// (typed or from the repeat popup 53), cut speed, focus, power, pulse
// length and the output type. The drop on screen is shown and typed in
// millimetres unless it is a listed fraction of the height. Cancel puts the
// record's 704 bytes back.

#include "StorkDialog.h"

#include <array>
#include <cstdint>

class CPUB_Outputdata;

class StorkOutputDialog : public StorkDialog {
public:
    static constexpr long kDialogID = 16020;
    StorkOutputDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, wxDialog* parent,
                      CPUB_Outputdata& record);

    virtual void UpdateParameters();

protected:
    int Init() override;
    void ItemChanged(long id) override;
    void Restore() override;
    long FirstField() const override { return 3; }

private:
    CPUB_Outputdata& _record;
    std::array<uint8_t, 704> _copy{};
};
