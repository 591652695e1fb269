#pragma once

// The colour samples of the colour picker and the ink dialog: two custom
// items stacked as one framed box, the current colour on top and the
// colour the dialog opened with below. Each item's custom data is its
// dialog, seen through ColorSampleSource. Drawing takes the colour through
// the dialog's profile settings and, when proofing is shown, through the
// proofing simulation into Lab, on a copy: drawing never changes the
// dialog's colour. A press on the source swatch makes the source colour
// current again (RestoreSourceColor). Host thread only.

#include "qelADMItem.h"

#include <cstdint>

class CProfileInfo;
class CProofingInfo;
class NDrawer;

// What one swatch shows. The picker gives floats (Lab L 0..100, a and b
// -128..127, the rest 0..1), the ink dialog bytes of the 8-bit scale.
struct TColorSample {
    bool isFloat = true;
    float real[4] = {};
    unsigned char bytes[4] = {};
    short space = 0;
    char profile[256] = {};
    CProfileInfo* profileInfo = nullptr;
    CProofingInfo* proofingInfo = nullptr;
    // Picker only: HSB is first converted to RGB into this profile, and the
    // profile settings' intent and compensation are used (the ink dialog
    // uses the converter's defaults).
    bool picker = false;
    char rgbProfile[256] = {};
    short intent = -1;
    char blackPoint = -1;
    // The Lab profile of the proofing simulation ("" none).
    char proofLabProfile[256] = {};
    // The ink dialog's current swatch also shows the alert picture.
    bool alertPicture = false;
};

class ColorSampleSource {
public:
    virtual ~ColorSampleSource() = default;
    virtual qelADMDialogSuite5& SampleDialogs() = 0;
    // Fills the sample of the current (source false) or source swatch.
    virtual void GetColorSample(bool source, TColorSample& sample) = 0;
    // Makes the source colour current again and tells the listeners.
    virtual void RestoreSourceColor() = 0;
};

namespace colorsample {
// The picture shown in the ink dialog's current swatch.
constexpr int kAlertPictureID = 18060;
// Tracker actions.
constexpr int32 kButtonDown = 2, kButtonUp = -2;
// Installs a swatch's procedures on the item with the dialog as its custom
// data. The procedures read that data through the suite given here (the
// plug-in's own, as BaseADMDialog keeps its dialog suite).
void InstallPicker(qelADMItemSuite& items, wxControl* item, ColorSampleSource* dialog, bool source);
void InstallInk(qelADMItemSuite& items, wxControl* item, ColorSampleSource* dialog, bool source);
// The dialog of a swatch item, or null.
ColorSampleSource* SourceOf(wxControl* item);
// Draws a sample into the item's bounds (the procedures' work).
void Draw(wxControl* item, NDrawer* drawer, const TColorSample& sample, bool sourceSwatch,
          double displayScale);
} // namespace colorsample

void ColorPickerItemDrawProc(wxControl* item, NDrawer* drawer);
unsigned char ColorPickerColorItemTrackProc(wxControl* item, qelADMTracker* tracker);
void SourceColorPickerItemDrawProc(wxControl* item, NDrawer* drawer);
unsigned char SourceColorPickerColorItemTrackProc(wxControl* item, qelADMTracker* tracker);
void ColorInkItemDrawProc(wxControl* item, NDrawer* drawer);
unsigned char ColorInkColorItemTrackProc(wxControl* item, qelADMTracker* tracker);
void SourceColorInkItemDrawProc(wxControl* item, NDrawer* drawer);
unsigned char SourceColorInkColorItemTrackProc(wxControl* item, qelADMTracker* tracker);
