#pragma once

// Colours and gradients of coloration items in the forms the colour layouts
// use: 256-step tables (TGradientType) and single colours in the layout space
// codes (0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 gray, 5 HSL, 6 XYZ) with CMYK
// inverted, and back. With apply opacity the item's "Opacity" (out of 255)
// weakens the gradient first; a single colour is the ramp's first step. Ink-enabled tells whether the item's
// coloration names an ink scheme and the item has ink levels.

#include "NString.h"
#include "qelTypes.h"

class NColoration;
class NColorationItem;

class UNColoration {
public:
    UNColoration() = delete;

    static bool GetChannelTGradient(NColoration* coloration, NColorationItem* item,
                                    qelTypes::TGradientType32& table, int16_t* space, NString* profile,
                                    bool* inkEnabled, bool applyOpacity);
    static bool GetChannelTGradient(NColoration* coloration, NColorationItem* item,
                                    qelTypes::TGradientType8& table, int16_t* space, NString* profile,
                                    bool* inkEnabled, bool applyOpacity);
    // Four components.
    static bool GetChannelColor(NColoration* coloration, NColorationItem* item, float* colour, int16_t* space,
                                NString* profile, bool* inkEnabled, bool applyOpacity);
    static bool GetChannelColor(NColoration* coloration, NColorationItem* item, unsigned char* colour,
                                int16_t* space, NString* profile, bool* inkEnabled, bool applyOpacity);
    // The item's gradient becomes a ramp of the colour (four floats in the
    // layout form), with the profile name when not empty; its ink levels
    // are cleared.
    static bool SetChannelColor(NColorationItem* item, const float* colour, int16_t space,
                                const NString& profile, int steps, bool update);
    static bool SetChannelTGradient(NColorationItem* item, const qelTypes::TGradientType32& table,
                                    int16_t space, const NString& profile, bool update);
};
