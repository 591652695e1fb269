#pragma once

// ProofingSettingsDialog (resource 16070): how a coloration is proofed on
// screen: the device profile to simulate (popup 4, the RGB, CMYK, Lab and
// print-scheme profiles of the profile list), preserve colours (5), the
// rendering intent (6, the host's codes 'Img ', 'Grp ', 'Clrm', 'AClr'),
// black-point compensation (7; none with absolute colorimetric), paper
// colour (8; forces black ink, 9), the gamut warning (10) and its colour
// (swatch 11: a click picks it, an Option-click with a ready
// spectrophotometer measures it). The dialog changes only its own fields;
// the opener reads them after OK (1).

#include "ColorationsDialogFrame.h"
#include "NString.h"

#include <cstdint>
#include <memory>

class CheckBoxPane;
class PopupPane;
class PushButtonPane;

class ProofingSettingsDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = 16070;
    static constexpr uint32_t kPerceptual = 0x496D6720; // 'Img '
    static constexpr uint32_t kSaturation = 0x47727020; // 'Grp '
    static constexpr uint32_t kRelative = 0x436C726D;   // 'Clrm'
    static constexpr uint32_t kAbsolute = 0x41436C72;   // 'AClr'

    ProofingSettingsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ProofingSettingsDialog() override;
    void Notify(qelADMNotifier* notifier) override;

    // In the popup of that id: the entry of the name when there is one; else
    // entry 0, whose text the name takes with the flag (cleared without one).
    virtual int32_t UpdatePopupProfile(int32_t item, NString& name, bool takeFirst);

    // Fills the popup with the four intents and selects the code's entry.
    static void FillPopupIntent(qelADMItemSuite& items, wxControl* popup, uint32_t intent);
    // The entry index of an intent code (-1 for another code) and back.
    static int IntentIndex(uint32_t intent);
    static uint32_t IntentCode(int index);

    // Fields.
    NString _profileName;
    uint8_t _preserveColors = 0;
    uint32_t _intent = kRelative;
    uint8_t _blackPointCompensation = 0;
    uint8_t _showGamut = 0;
    uint8_t _gamutColor[4] = {128, 128, 128, 0};
    int16_t _gamutSpace = 0;
    uint8_t _paperColor = 0;
    uint8_t _blackInk = 0;

    // The swatch's click (also without a tracker: a plain click).
    void TrackGamutColor(uint32_t modifiers);

protected:
    int Init() override;
    void Destroy() override;

private:
    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::unique_ptr<PopupPane> _profiles, _intents;
    std::unique_ptr<CheckBoxPane> _preserve, _bpc, _paper, _ink, _gamut;
};
