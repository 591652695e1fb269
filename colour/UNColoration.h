#pragma once

// Colours and gradients of coloration items in the forms the colour layouts
// use: 256-step tables (TGradientType) and single colours in the layout space
// codes (0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 gray, 5 HSL, 6 XYZ) with CMYK
// inverted, and back. With apply opacity the item's "Opacity" (out of 255)
// weakens the gradient first; a single colour is the ramp's first step. Ink-enabled tells whether the item's
// coloration names an ink scheme and the item has ink levels.

#include "NString.h"
#include "qelTypes.h"

#include <memory>

class NColoration;
class NColorations;
class NProfile;
class NColorationItem;
class NGradient;
class NInkScheme;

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
    // The item's gradient becomes the gradient; its ink levels are cleared.
    static bool SetChannelNGradient(NColorationItem* item, const NGradient& gradient, bool update);
    // The item takes the levels, kept in step with the ink scheme its
    // coloration names; false, and nothing changes, without such a scheme.
    // With `mix` its gradient becomes a ramp of the colour the scheme mixes
    // from the levels, keeping the gradient's profile name.
    static bool SetChannelColor(NColorationItem* item, const qelTypes::TRipInkLevels& levels, bool mix);

    // A copy of the loaded ink scheme that the item's coloration names in its
    // ink setting; null when it names none or no such scheme is loaded.
    static std::unique_ptr<NInkScheme> GetColorationItemInkScheme(NColorationItem* item);
    // The inks of that scheme; false without one.
    static bool GetColorationItemInkColors(NColorationItem* item, qelTypes::TRipInkColors& colors);
    // The item's coloration names an ink scheme and the item has ink levels.
    static bool InkEnabled(NColorationItem* item);

    // --- Profiles of colorations and their documents --------------------------------
    // (UNColorationProfiles.cpp, built with the process-wide profile list.)

    // Makes every profile embedded in the document that the profile list
    // does not know (by checksum) known to it. With `install` each such
    // profile is also written into the user's colour-profile folder under
    // its alias or name, made one safe file name in that folder; a file
    // already there is first renamed aside to "Name (checksum).icc" (with a
    // further number while that name is taken). 0, or the first failure of
    // the folder lookup or an installation (after which nothing more is
    // installed, while registration goes on). A failed rename raises the
    // file exception.
    static int32_t AddEmbeddedProfiles(NColorations* colorations, bool install);
    // No ink setting and a profile that is not installed.
    static bool HaveEmbeddedProfile(NColoration* coloration);
    // Clears the coloration's profile, its proofing profile and every item
    // gradient's profile whose name the profile list does not know; true
    // when there was none.
    static bool SyncColorationProfiles(NColoration* coloration);
    // The file name an embedded profile installs under: the last component
    // of its alias (else its description name, else its checksum), never
    // empty, ".", ".." or holding a NUL or a separator, ending ".icc" or
    // ".icm".
    static NString EmbeddedProfileFileName(NProfile& profile);
};
