/*
 * Picks the dialog class by resource ID, fills its fields from the caller's values, runs it and
 * copies them back on code 1. The X-Rite dialog uses port and speed; the other two share one path
 * for illuminant, observer and UV. The values a dialog does not use stay untouched.
 */
#include "probe_spectro_config.h"

#include "ColorationsSpectroConfigDialogs.h"

long runSpectroConfig(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, long dialogID,
                      SpectroConfigValues& values)
{
    if (dialogID == ColorationsXRiteConfigDialog::kResourceID) {
        ColorationsXRiteConfigDialog dialog(dialogs, items);
        dialog.mPort = values.port;
        dialog.mSpeed = values.speed;
        const long code = dialog.Run(self, dialogID);
        if (code == 1) {
            values.port = dialog.mPort;
            values.speed = dialog.mSpeed;
        }
        return code;
    }
    // Takes the common base by reference, so one body serves both illuminant dialogs.
    auto run = [&](ColorationsIlluminantConfigDialog& dialog) {
        dialog.mIlluminant = values.illuminant;
        dialog.mObserver = values.observer;
        dialog.mUV = values.uv;
        const long code = dialog.Run(self, dialogID);
        if (code == 1) {
            values.illuminant = dialog.mIlluminant;
            values.observer = dialog.mObserver;
            values.uv = dialog.mUV;
        }
        return code;
    };
    if (dialogID == ColorationsSpectroPadConfigDialog::kResourceID) {
        ColorationsSpectroPadConfigDialog dialog(dialogs, items);
        return run(dialog);
    }
    // Reached by any ID not matched above, and Run still receives the caller's ID.
    Colorationsi1ConfigDialog dialog(dialogs, items);
    return run(dialog);
}
