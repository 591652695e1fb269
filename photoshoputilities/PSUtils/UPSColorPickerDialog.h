#pragma once

// UPSColorPickerDialog: the colour picker of the plug-ins, run modally on
// one colour. This form asks the host's colour picker (the colour-space
// suite) for the colour in its own space: the four float components (Lab L
// 0..100, a and b -128..127, the rest 0..1) go to the picker as bytes of
// that space and come back the same way; the space, the profile name and
// the inks stay as they were given. The profile, proofing, listener and
// picker settings are taken and not used here.
//
// Result: 0 when the user chose a colour (then held by the components), the
// host's code when the picker was cancelled or failed (the components are
// unchanged), -50 for missing components or space.

#include "qelTypes.h"

class CListener;
class CProfileInfo;
class CProofingInfo;

class UPSColorPickerDialog {
public:
    UPSColorPickerDialog() = delete;

    static short PickColor(float* colour, short* space, char* profile, unsigned char* changed,
                           CListener* listener, CProfileInfo* profileInfo, CProofingInfo* proofingInfo,
                           unsigned char* inkEnable, qelTypes::TRipInkColors* inkColors,
                           qelTypes::TRipInkLevels* inkLevels, int kind, short setting, char* text1,
                           char* text2);
};
