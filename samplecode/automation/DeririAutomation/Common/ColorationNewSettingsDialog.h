#pragma once

// ColorationNewSettingsDialog (resource 16026): asks for the name of new
// coloration settings, centred over the dialog that opens it. Any text is
// taken, an empty one too (at most 255 bytes, cut at a character
// boundary); OK ends with 1, Cancel with 2.

#include "ColorationsDialogFrame.h"
#include "NString.h"

#include <memory>

class PushButtonPane;

class ColorationNewSettingsDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = 16026;
    ColorationNewSettingsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorationNewSettingsDialog() override;
    void Notify(qelADMNotifier* notifier) override;

    NString _name;           // result
    ADMRect _parentBounds{}; // input: the bounds of the dialog it is centred on

protected:
    int Init() override;
    void Destroy() override;

private:
    std::unique_ptr<PushButtonPane> _ok, _cancel;
};

extern const int32 ColorationNewSettings_itemTab[1];
