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
#include <vector>

struct TChannelInfo;
class NColoration;
class NColorations;
class NProfile;
class NColorationItem;
class NColor;
class NGradient;
class NInkLevels;
class NInkScheme;
class NProfile;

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
    // The item's gradient becomes a 256-step ramp of the colour (four floats
    // in the layout form) at depth 32, with the profile name when not empty
    // and the interpolation flag below; its ink levels are cleared.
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

    // --- Channel colours in the host's and the model's forms ---------------------------------
    //
    // Host spaces are the layout codes above; 8-bit host components are
    // made from the floats as the host makes them (RGB, HSB x 255; Lab L x
    // 255 / 100, a and b + 128; others x 255; halves away from zero), four
    // bytes a colour. With the opacity flag a single colour is the ramp's
    // step at (255 - "Opacity") / 255 of the way, a gradient the item's
    // weakened by its opacity. Every setter leaves the item without ink
    // levels; the ink-level setter sets them (and, asked, the colour they
    // mix). Ink schemes are those of the loaded ink-scheme folder.

    // The interpolation flag every setter gives the gradients it makes
    // (NGradient::SetHSB2LCH); false until the plug-in reads its preference.
    static bool sGradientsHSL2LCH;

    // The item's ramp rebuilt from the colour: 8-bit host components, or a
    // model colour (whose depth it keeps).
    static bool SetChannelColor(NColorationItem* item, const unsigned char* colour, int16_t space,
                                const NString& profile, int engine, bool useProfile);
    static bool SetChannelNColor(NColorationItem* item, const NColor* colour, int engine, bool useProfile);
    static bool SetChannelTGradient(NColorationItem* item, const qelTypes::TGradientType8& table, int16_t space,
                                    const NString& profile, bool useProfile);
    // The levels kept in step with the scheme of the item's coloration;
    // with `mix` the gradient becomes a ramp of the colour they mix, using
    // its profile. False, and nothing changes, without a coloration, an
    // ink-setting name, a loaded folder or such a scheme.
    static bool SetChannelNInkLevels(NColorationItem* item, const NInkLevels* levels, bool mix);

    // The forms with a second coloration name its profile instead when
    // that profile preserves colours and is of the space returned.
    static bool GetChannelColor(NColoration* coloration, NColorationItem* item, NColoration* other, float* colour,
                                int16_t* space, NString* profile, bool* inkEnabled, bool applyOpacity);
    static bool GetChannelColor(NColoration* coloration, NColorationItem* item, NColoration* other,
                                unsigned char* colour, int16_t* space, NString* profile, bool* inkEnabled,
                                bool applyOpacity);
    // The colour as the model holds it; answers the ink enable.
    static bool GetChannelNColor(NColoration* coloration, NColorationItem* item, NColor* colour, bool* inkEnabled,
                                 bool applyOpacity);
    // The colour in Lab: three 8-bit Lab values, or a model colour.
    static bool GetChannelLabColor(NColoration* coloration, NColorationItem* item, unsigned char* colour,
                                   bool applyOpacity);
    static bool GetChannelLabNColor(NColoration* coloration, NColorationItem* item, NColor* colour,
                                    bool applyOpacity);
    static bool GetChannelNGradient(NColoration* coloration, NColorationItem* item, NGradient* gradient,
                                    bool* inkEnabled, bool applyOpacity);
    // Whether the item's colour is its ink levels: with a coloration its
    // ink setting must name a scheme too; without, only the levels count.
    static bool GetChannelInkEnable(NColoration* coloration, NColorationItem* item);

    // The host space of the coloration's profile and the profile's name.
    static void GetColorationSpace(NColoration* coloration, int16_t& space, NString& profile);
    static void GetColorationInkset(NColoration* coloration, bool& enabled, NString& name);
    // A copy of the scheme the coloration's ink setting names; null without.
    static std::unique_ptr<NInkScheme> GetColorationInkScheme(NColoration* coloration);
    static bool GetColorationInkColors(NColoration* coloration, qelTypes::TRipInkColors& colors);
    // The scheme's input space ("RGB" 0, "CMYK" 2; any other leaves the
    // space) and the name of its output profile.
    static void GetInkSchemeSpace(NInkScheme* scheme, int16_t& space, NString& profile, int engine);
    // The item's gradient converted into the profile with the intent, then
    // using its profile; the conversion's result.
    static int32_t ConvertChannelColor(NColorationItem* item, NProfile* profile, int intent);

    // --- Channel map ------------------------------------------------------------------------
    //
    // The items of a coloration tied to the channels of the host's document:
    // the map's image mode and channel masks (composite first, alpha and
    // spot channels last) and one channel record a channel in host order.
    // Items carry the host channel index in "ChannelNo" (-2 the background)
    // and the channel's name in "ChannelName"; names compare byte for byte.
    // At most 56 channels of a mask are taken. A record that a mask asks
    // for and the records lack throws std::out_of_range, the items made
    // before it kept; other failures of the colour calls propagate.
    //
    // These are compiled with the plug-in's model code (qel_deriri_common),
    // which reaches the host's channel records and the colour converter.

    // Appends the background (disabled, white in the profile's space), the
    // composite channels when asked for (coloured by mode: RGB one
    // component off, CMYK one ink full, multichannel the record's colour,
    // else white) and the alpha channels (their records' colours in the
    // coloration's space), then renumbers the IDs.
    static void FillColorationFromMap(NColoration* coloration, qelTypes::TChannelMap* map,
                                      const std::vector<TChannelInfo>& channels, const NString& background,
                                      bool composite, int engine);
    // Brings the coloration in step with the document: items keep their
    // channel by name, else by number (a renamed channel), items without a
    // channel go, new channels come as disabled items at the end (composite
    // channels at their place after the background, not disabled). Kept
    // items leave with user mark 1; every other mark is lost.
    static void UpdateColorationFromMap(NColoration* coloration, qelTypes::TChannelMap* map,
                                        const std::vector<TChannelInfo>& channels, const NString& background,
                                        bool composite, int16_t space, const NString& profile, int engine);
    // Items after the first take the number of the channel of their name or
    // go; channels without an item get a disabled one at the end.
    static void SyncronizeColorationFromMap(NColoration* coloration, qelTypes::TChannelMap* map,
                                            const std::vector<TChannelInfo>& channels);
    // The index of the first record of that name; -1 when none.
    static int GetChannelNoFromChannelInfo(const NString& name, const std::vector<TChannelInfo>& channels);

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
    // Installs the profile of the open handle as one file of the user's
    // profiles folder, named as EmbeddedProfileFileName names it; a file
    // standing in the way is first moved aside to a free name of its own
    // with the profile's checksum. 0 or the error code.
    static int32_t InstallProfileFile(NProfile& profile, void* handle);
};
