#pragma once

// UPSColorPickerDialog: the one call through which the plug-ins ask the
// user for a colour, in float, 8-bit and 16-bit forms. By default it runs
// the system's own colour picker (17060) and ink dialog (17061), between
// which the user can switch; with the preference "ColorPicker.PickerType"
// non-zero it runs the host's picker through the colour-space suite and
// brings the colour back into the caller's space.
//
// Floats: RGB and HSB 0..1 (hue a fraction of a turn), CMYK 0..1 stored as
// 1 - ink, Lab L 0..100 and a, b -128..127; other spaces four 0..1 values.
// HSB and spaces above 3 are picked as RGB and converted back on OK.
//
// Results: 0 a colour was picked (its space in *space); 1 the user
// cancelled the own dialogs; otherwise the host's code (host path), -1 an
// exception, -50 for missing components or space. Whenever no colour was
// picked the caller's colour and space are left as they were, in every
// form.
//
// Inks: with inkColors the picker shows its ink button; on the switch the
// ink levels of the picked colour are computed through the separation
// engine (engineType 1 first generation, 2 the second generation's
// transform from the settings texts; 0 none). Ink counts and engine
// positions come from ink-set files: at most 32 inks are used and a
// position at or beyond the engine's output channels gives no level.
// inkPage (in and out) opens on the ink dialog and tells which page was
// shown last. Host thread only.

#include "qelTypes.h"

#include <cstdint>

class CListener;
class CProfileInfo;
class CProofingInfo;

class UPSColorPickerDialog {
public:
    UPSColorPickerDialog() = delete;

    static constexpr const char* kPickerTypeKey = "ColorPicker.PickerType";

    static short PickColor(float* colour, short* space, char* profile, unsigned char* changed,
                           CListener* listener, CProfileInfo* profileInfo, CProofingInfo* proofingInfo,
                           unsigned char* inkPage, qelTypes::TRipInkColors* inkColors,
                           qelTypes::TRipInkLevels* inkLevels, int engineType, short unused, char* settings,
                           char* settings2);
    static short PickColor(unsigned char* colour, short* space, char* profile, unsigned char* changed,
                           CListener* listener, CProfileInfo* profileInfo, CProofingInfo* proofingInfo,
                           unsigned char* inkPage, qelTypes::TRipInkColors* inkColors,
                           qelTypes::TRipInkLevels* inkLevels, int engineType, short unused, char* settings,
                           char* settings2);
    static short PickColor(unsigned short* colour, short* space, char* profile, unsigned char* changed,
                           CListener* listener, CProfileInfo* profileInfo, CProofingInfo* proofingInfo,
                           unsigned char* inkPage, qelTypes::TRipInkColors* inkColors,
                           qelTypes::TRipInkLevels* inkLevels, int engineType, short unused, char* settings,
                           char* settings2);

    // The ink levels of one colour (the picker's 8-bit RGB and CMYK, CMYK as
    // 255 - ink) through the engine: all levels 0 first, then each ink with
    // an engine position below the engine's output channel count.
    static void ComputeInkLevels(const unsigned char rgb[3], const unsigned char cmyk[4],
                                 const qelTypes::TRipInkColors& inks, qelTypes::TRipInkLevels& levels,
                                 int engineType, void* transform, class CChromundManager* manager);
};

// The host's colour picker over the colour-space suite: 0 or the first
// error of the suite's calls, -1 on an exception.
class UPSColorPicker {
public:
    UPSColorPicker() = delete;
    static short PickColor(unsigned char* colour, short space, unsigned char* outOfGamut);
    static short PickColor(unsigned short* colour, short space, unsigned char* outOfGamut);
    static short PickColorAndSpace(unsigned char* colour, short* space, unsigned char* outOfGamut);
    static short PickColorAndSpace(unsigned short* colour, short* space, unsigned char* outOfGamut);
};
