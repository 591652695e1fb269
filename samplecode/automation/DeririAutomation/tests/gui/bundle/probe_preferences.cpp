/*
 * Puts the preferences and the global spectrophotometer into a chosen state, runs the preferences
 * dialog over a settings folder, and writes the outcome into one string. The presets and the
 * device have to be in place before the dialog is built. Afterwards the state is gathered from
 * four places: the preference store, the settings folder read afresh, the device globals and the
 * dialog object itself. The device is deleted at the end, while the preferences stay as the dialog
 * left them.
 */
#include "probe_preferences.h"

#include "CSpectroPad.h"
#include "CStPrefFileXML.h"
#include "CStSpectrometer.h"
#include "Ci1.h"
#include "ColorPickerPrefKeys.h"
#include "ColorationsGlobals.h"
#include "ColorationsPreferencesDialog.h"
#include "ColorationsPrefKeys.h"
#include "NColor.h"
#include "NColorationSettings.h"
#include "NColorationSettingsFolder.h"
#include "NInkSetting.h"

#include <algorithm>

namespace {

std::string plain(const NString& text) { return NString::RemoveBOMEncoding(text.Data(NString::kEncodingUTF8)); }

// Gives "-" for a key that is not stored, which keeps it apart from a stored 0.
std::string integer(const char* key)
{
    int32_t value = 0;
    return CStPrefFileXML::GetInt32(key, &value) ? std::to_string(value) : "-";
}

std::string boolean(const char* key)
{
    bool value = false;
    return CStPrefFileXML::GetBool(key, &value) ? (value ? "Y" : "N") : "-";
}

} // namespace

long runPreferences(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                    const PreferencesInputs& in, std::string& state)
{
    // Cuts the presets at semicolons; the last part needs none, because a failed find is clamped
    // to the string's length. "a=1;b=2" gives the parts at 0 to 3 and 4 to 7, then start becomes 8
    // and the loop ends. A part without "=" is skipped, and std::stoi throws on a value that is no
    // number.
    for (size_t start = 0; start < in.presets.size();) {
        const size_t end = std::min(in.presets.find(';', start), in.presets.size());
        const std::string part = in.presets.substr(start, end - start);
        if (const size_t eq = part.find('='); eq != std::string::npos)
            CStPrefFileXML::SetInt32(part.substr(0, eq).c_str(), std::stoi(part.substr(eq + 1)));
        start = end + 1;
    }
    // Whatever device an earlier run left is removed first; types other than 3 and 7 then leave
    // the pointer null.
    delete sSpectrometer;
    sSpectrometer = nullptr;
    if (in.liveType == 3)
        sSpectrometer = new Ci1(true);
    else if (in.liveType == 7)
        sSpectrometer = new CSpectroPad(true);
    // Both globals name the same object, so it is deleted through one of them and both are
    // cleared.
    CStSpectrometer::sStSpectrometer = sSpectrometer;

    // The dialog keeps a plain pointer to this folder, so the folder is declared first and
    // outlives it.
    NColorationSettingsFolder folder(in.folder, in.defaultFile);
    ColorationsPreferencesDialog dialog(dialogs, items);
    dialog.mSettingsFolder = &folder;
    dialog.mLocalFlag = in.local ? 1u : 0u;
    const long code = dialog.Run(self, ColorationsPreferencesDialog::kResourceID);

    const std::string tilerun = std::string(kColorationsInterfacePrefStr) + "." + kColorationsInterfacePrefStr_Tilerun;
    float gamma = 0;
    // A missing gamma also reads "-", and a stored 1.8 reads "1.800000", the six decimals of
    // std::to_string.
    state = "SaveFormat=" + integer(kColorationsSaveFormatPrefStr) +
            ";Depth=" + integer(kColorationsOutputDepthPrefStr) + ";CMM=" + integer(kColorationsColorCMMPrefStr) +
            ";Delta=" + integer(kColorationsColorDeltaPrefStr) +
            ";Gamma=" + (CStPrefFileXML::GetFloat(kColorationsColorGammaPrefStr, &gamma) ? std::to_string(gamma) : "-") +
            ";Picker=" + integer(kPickerDialogTypePrefStr) + ";Tilerun=" + integer(tilerun.c_str()) +
            ";HideBackground=" + boolean(kColorationsHideBackgroundPrefStr) +
            ";Install=" + boolean(kColorationsInfoInstallProfilesStr) +
            ";SpectroType=" + integer(kColorationsSpectroTypePrefStr) +
            ";SpectroSpeed=" + integer(kColorationsSpectro_XRite_SpeedPrefStr) +
            ";ReadCount=" + integer(kColorationsSpectroReadCountPrefStr);

    // The default settings as their file holds them now.
    NColorationSettingsFolder reread(in.folder, in.defaultFile);
    // A second folder object is used so that the values do not come from the one the dialog worked
    // on. Without default settings the keys from Location to Space are left out of the state.
    if (NColorationSettings* settings = reread.DefaultSettings()) {
        NString location, ink, profile;
        settings->AttributeForKey("Location", location);
        settings->InkSettingAddr()->AttributeForKey("Name", ink);
        settings->ProfileAddr()->AttributeForKey("ProfileName", profile);
        state += ";Location=" + plain(location) + ";Ink=" + plain(ink) + ";Profile=" + plain(profile) +
                 ";Space=" + std::to_string(NColor::SpaceNative2PS(settings->ProfileAddr()->Space()));
    }
    int32_t readCount = 0;
    CStSpectrometer::GetOption(CStSpectrometer::kReadCount, &readCount);
    // Reads the global again, since the device present now need not be the one made above; 1
    // stands for none.
    state += ";Live=" + std::to_string(sSpectrometer ? sSpectrometer->GetType() : 1) +
             ";LiveMode=" + std::to_string(CStSpectrometer::sMode) +
             ";OpeningTilerun=" + std::to_string(dialog.OpeningTilerun()) +
             ";WorkingTilerun=" + std::to_string(dialog.Working().tilerun);
    delete sSpectrometer;
    sSpectrometer = nullptr;
    CStSpectrometer::sStSpectrometer = nullptr;
    return code;
}
