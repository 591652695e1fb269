#pragma once

// ColorationsPreferencesBtnPane: the preferences button of the colorations
// edit group (also Command-K through the command chain). A push runs the
// colorations preferences (dialog 16011) over the settings folder and the
// folder flags; when the user confirms, the process takes the dialog's
// colour-difference method, gradient gamma and composite-channels switch,
// and, only when the repeat preview mode differs from the one the dialog
// opened with, the button sends 17701 with the new mode (32-bit; its own
// listening off). A cancelled dialog applies and sends nothing. The dialog
// stores its own preferences.

#include "CCommander.h"
#include "PushButtonPanes.h"

#include <cstdint>
#include <functional>

class ColorationsPreferencesDialog;
class NColorationSettingsFolder;
class NColorations;

class ColorationsPreferencesBtnPane : public PicturePushButtonPane, public CCommander {
public:
    static constexpr long kDialogID = 16011;

    // What a confirmed dialog leaves for the process.
    struct TOutcome {
        long result = 2;
        int16_t colorDelta = 0;
        float gamma = 1.0f;
        bool compositeChannels = true;
        int32_t openingMode = 0, mode = 0;
    };
    // Runs the prepared dialog: its outcome. The default shows dialog 16011
    // with the plug-in of the button's item and reads the dialog's values.
    using DialogStep = std::function<TOutcome(ColorationsPreferencesDialog& dialog)>;

    ColorationsPreferencesBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID,
                                  int disabledID, NColorations* colorations, NColorationSettingsFolder* folder,
                                  int folderFlags, void* userData = nullptr);
    ~ColorationsPreferencesBtnPane() override;

    void NotifyPushMessage() override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;

    void SetDialogStep(DialogStep step) { _step = std::move(step); }

private:
    [[maybe_unused]] NColorations* _colorations = nullptr;
    NColorationSettingsFolder* _folder = nullptr;
    int32_t _folderFlags = 0;
    DialogStep _step;
};
