#pragma once

// The spectrophotometer configuration dialogs the preferences dialog opens
// for the chosen device: the i1Pro (resource 16044, device type 3), the
// SpectroPad (16046, type 7) and a serial X-Rite device (16045, type 5).
// The caller sets the values and the bounds of the dialog to centre on,
// runs the dialog and takes the values back only when it ends with 1 (OK);
// Cancel (2) and the close box leave the caller's values as they were.
// None reads or writes preferences, none remembers a position.
//
// Values: illuminant index (0 A, 1 B, 2 C, 3 D50, 4 D55, 5 D65, 6 D75),
// observer index (0 two-degree, 1 ten-degree), UV flag (measure with the
// UV-cut condition); for the X-Rite device the port index (0 to 3) and the
// speed in baud (an unknown speed shows 9600's entry). The SpectroPad
// refuses the illuminants B and D75: their entries are disabled, yet a
// stored one is still shown selected.
//
// Items: 1 OK (default), 2 Cancel, 3 separator, 4 illuminant or port,
// 5 observer or speed, 6 and 7 labels, 8 UV (not for the X-Rite device).

#include "ColorationsDialogFrame.h"

#include <cstdint>
#include <memory>

class CheckBoxPane;
class PopupPane;
class PushButtonPane;

class ColorationsSpectroConfigDialog : public ColorationsDialogFrame {
public:
    ColorationsSpectroConfigDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorationsSpectroConfigDialog() override;

    // The rectangle to centre on (the preferences dialog's bounds); none
    // given: the main display.
    ADMRect mBounds{};
    bool mHasBounds = false;

    void Notify(qelADMNotifier* notifier) override;

protected:
    int Init() override;
    void Destroy() override;
    // Fills the popups and the box from the values.
    virtual void FillItems() = 0;
    // A user's change of item 4, 5 or 8.
    virtual void Changed(long id) = 0;

    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::unique_ptr<PopupPane> _first, _second;
    std::unique_ptr<CheckBoxPane> _box;
};

// The i1Pro's and the SpectroPad's illuminant, observer and UV flag.
class ColorationsIlluminantConfigDialog : public ColorationsSpectroConfigDialog {
public:
    int32_t mIlluminant = 3;
    int32_t mObserver = 0;
    bool mUV = false;

protected:
    using ColorationsSpectroConfigDialog::ColorationsSpectroConfigDialog;
    void FillItems() override;
    void Changed(long id) override;
    // Whether the device takes the illuminant.
    virtual bool Takes(int illuminant) const { return illuminant >= 0; }
};

class Colorationsi1ConfigDialog : public ColorationsIlluminantConfigDialog {
public:
    static constexpr long kResourceID = 16044;
    Colorationsi1ConfigDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
        : ColorationsIlluminantConfigDialog(dialogs, items)
    {
    }
};

class ColorationsSpectroPadConfigDialog : public ColorationsIlluminantConfigDialog {
public:
    static constexpr long kResourceID = 16046;
    ColorationsSpectroPadConfigDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
        : ColorationsIlluminantConfigDialog(dialogs, items)
    {
    }

protected:
    bool Takes(int illuminant) const override { return illuminant != 1 && illuminant != 6; }
};

class ColorationsXRiteConfigDialog : public ColorationsSpectroConfigDialog {
public:
    static constexpr long kResourceID = 16045;
    ColorationsXRiteConfigDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
        : ColorationsSpectroConfigDialog(dialogs, items)
    {
    }
    int32_t mPort = 0;
    int32_t mSpeed = 9600;

    // The speed popup's entry of a speed: 9600's for one not listed.
    static int SpeedEntry(int32_t speed);

protected:
    void FillItems() override;
    void Changed(long id) override;
};
