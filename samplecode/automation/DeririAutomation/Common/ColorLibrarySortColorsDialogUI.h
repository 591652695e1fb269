#pragma once

// ColorLibrarySortColorsDialog (resource 16021): how the colours of a
// library view are ordered when the sort field holds colours. The opener
// sets the mode (1 brightness light to dark, 2 hue first, 3 saturation
// strong to weak, 4 brightness dark to light) before the dialog runs and
// reads it after OK; exactly one of the radios 3 to 6 is on while the mode
// is one of them (none for another mode). OK (1) ends validated, Cancel (2)
// at once. The bounds are kept under "Interface.DialogPosition.SortColors".

#include "ColorationsDialogFrame.h"

#include <array>
#include <cstdint>
#include <memory>

class PushButtonPane;
class RadioButtonPane;

class ColorLibrarySortColorsDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = 16021;
    static constexpr long kFirstRadio = 3, kFocusItem = 10;

    ColorLibrarySortColorsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorLibrarySortColorsDialog() override;
    void Notify(qelADMNotifier* notifier) override;

    int64_t mSortMode = 1; // in and out

protected:
    int Init() override;
    void Destroy() override;

private:
    void _showMode();

    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::array<std::unique_ptr<RadioButtonPane>, 4> _radios;
};
