#pragma once

// ColorationsPreferencesDialog: the colorations plug-in's preferences in one
// modal dialog (resource 16011): the default settings of new colorations
// (colour space with or without an ink scheme, its profile or ink scheme,
// where coloration data live), the colour-difference formula, the colour
// engine, the output depth, the gradient mode, the colour picker, the save
// format, channel, background and saving options, the main dialog's screen
// and repeat preview, and the spectrophotometer (device, measuring mode,
// read count, its configuration and calibration).
//
// Preferences are read when the dialog opens and written only by OK; the
// default coloration settings are saved through the settings folder (a
// failed save shows alert 16944 and OK still goes on). Spectrophotometer
// choices reach the live device (`sSpectrometer`) at once; Cancel gives the
// device back its state at opening. Colour spaces are the host's codes
// (0 RGB, 2 CMYK, 3 Lab); device types 1 none, 3 i1Pro, 5 X-Rite, 7
// SpectroPad; measuring modes 1 emission, 2 reflectance.
//
// The opener sets the settings folder and the local-location flag, runs the
// dialog (1 OK, 2 Cancel) and, after OK, reads the results it applies to
// the process (colour difference, gamma, composite channels, repeat preview).

#include "ColorationsDialogFrame.h"
#include "NString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CheckBoxPane;
class NColorationSettingsFolder;
class NInkSchemeFolder;
class PopupPane;
class PushButtonPane;

class ColorationsPreferencesDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = 16011;
    static constexpr const char* kGenericRGBInkset = "Generic RGB Inkset";
    static constexpr const char* kGenericCMYKInkset = "Generic CMYK Inkset";

    ColorationsPreferencesDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorationsPreferencesDialog() override;

    // Inputs: the settings folder (borrowed) and whether "Local" may be
    // chosen (only the lowest bit counts).
    NColorationSettingsFolder* mSettingsFolder = nullptr;
    uint32_t mLocalFlag = 0;

    // The spectrophotometer's values, also the snapshot Cancel restores.
    struct Spectro {
        int32_t type = 1, mode = 2, readCount = 1;
        int32_t i1Illuminant = 3, i1Observer = 0;
        bool i1UV = false;
        int32_t padIlluminant = 3, padObserver = 0;
        bool padUV = false;
        int32_t port = 0, speed = 9600;
    };
    // The working preferences, read when the dialog opens.
    struct Values {
        int32_t saveFormat = 1, colorDelta = 0, outputDepth = 8, gradientsMode = 0, picker = 0, cmm = 0;
        float gamma = 1.0f;
        bool hostCMM = false, compositeChannels = true, hideBackground = false, embeddedProfiles = false,
             autoSave = false, autoUpdate = false, autoInstallProfiles = false;
        int32_t tilerun = 0, mainScreen = 0;
        Spectro spectro;
    };
    const Values& Working() const { return _values; }
    int32_t OpeningTilerun() const { return _openingTilerun; }

    void Notify(qelADMNotifier* notifier) override;

    virtual void UpdateColorProfileMenu();
    virtual void UpdateSpectrometerObject();
    virtual void UpdateSpectrometerInterface();

protected:
    int Init() override;
    void Destroy() override;
    // The configuration dialog of the working device over this dialog's
    // bounds (1 for OK); the values are taken back only after OK.
    virtual long RunSpectroConfig();
    virtual void Calibrate();

private:
    // The colour engine has one entry: every value maps to 0 both ways.
    static int32_t _CMM2Popup(int32_t) { return 0; }
    static int32_t _Popup2CMM(int32_t) { return 0; }

    void _readSpectrometer();
    void _readDefaultSettings();
    void _readPreferences();
    void _fillItems();
    void _ok();
    void _cancel();
    int _index(long id);
    NInkSchemeFolder* _inkSchemes() const;
    std::vector<NString> _inkSchemesOfSpace() const;

    Values _values;
    Spectro _snapshot;
    // The default settings as edited.
    int16_t _space = 0;
    bool _inkScheme = false;
    NString _inkSchemeName, _profileName;
    // The profile popup's names by entry (empty for its first entry and separators).
    std::vector<std::string> _profileEntries;
    int32_t _location = 0;
    // Opening values, to tell after OK what changed.
    int32_t _openingCMM = 0, _openingGradients = 0, _openingMainScreen = 0, _openingTilerun = 0;
    bool _openingHideBackground = false;

    std::vector<std::unique_ptr<PushButtonPane>> _buttons;
    std::vector<std::unique_ptr<PopupPane>> _popups;
    std::vector<std::unique_ptr<CheckBoxPane>> _boxes;
};
