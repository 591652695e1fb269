#pragma once

// The two items of the channel options dialog that the dialog draws and
// tracks itself: the colour swatch (item 26), which shows the channel's
// colour at its opacity and, clicked, picks a new colour in the colour
// picker or measures one with the spectrophotometer (Option held, or the
// device's button through the dialog's timer), and the texture item
// (item 38), which shows the texture image and, clicked, lets the user
// choose a texture file (one of kSourceFileFormatTypes, refused with alert
// 16947 unless it opens as a grey, RGB, CMYK, Lab or 16-bit CMYK image).
// A click acts on the button's release only, and not with the Control
// key or the right button, nor as a double or triple click. Each track
// procedure runs once at a time.
//
// Also the picker's preparation that the quick colour change shares, and
// the reading of the picker's live colour record (message 18302).

#include "ChannelColorServices.h"
#include "NString.h"
#include "qelTypes.h"

#include <string>
#include <vector>

class ChannelOptionsDialog;
class NColoration;
class NColorationItem;
class qelADMItemSuite;
class wxControl;
class wxDialog;
struct TPixel;

class ChannelColorItems {
public:
    static constexpr int32_t kActionButtonUp = -2;
    static constexpr uint32_t kModifierOption = 0x80;
    static constexpr uint32_t kModifierControl = 0x100;
    static constexpr uint32_t kModifierDouble = 0x800;
    static constexpr uint32_t kModifierTriple = 0x2000;
    static constexpr long kTextureRefusedString = 16947;
    static constexpr long kNoTextureString = 16920;

    // The 14 extensions offered for textures.
    static const std::vector<std::string>& SourceFileFormatTypes();

    static void InstallColorItem(qelADMItemSuite& items, wxControl* item, ChannelOptionsDialog* dialog);
    static void InstallTextureItem(qelADMItemSuite& items, wxControl* item, ChannelOptionsDialog* dialog);
    // The dialog's items are no longer drawn or tracked.
    static void Forget(ChannelOptionsDialog* dialog);
    // The dialog whose swatch (item 26) carries it as user data.
    static ChannelOptionsDialog* DialogOfSwatch(wxDialog* dialog);
    // The timer's call of the swatch's track procedure: a measurement.
    static void MeasureFromTimer(ChannelOptionsDialog* dialog);

    // Whether a click of these action and modifiers counts.
    static bool ClickCounts(int32_t action, uint32_t modifiers);

    // The picker's request for the item of the coloration: its colour, the
    // coloration's ink scheme (inks, engine configuration) and levels.
    static void PreparePicker(TPickColorRequest& request, NColoration* coloration, NColorationItem* item,
                              NColoration* saved);
    // The spectrophotometer's reading into the request's colour (Lab, no
    // profile), calibrating first when needed; 0 when measured.
    static int Measure(SPPluginRef plugin, TPickColorRequest& request, bool quiet);

    // The live colour record read as the dialogs read it: components,
    // profile name (empty unless it ends within its field), ink levels.
    static void DecodePickedColor(const TPixel& pixel, float colour[4], NString& profile,
                                  qelTypes::TRipInkLevels& levels, bool& hasLevels);

    // Whether the file opens as a texture (grey, RGB, CMYK, Lab, 16-bit CMYK).
    static bool TextureAccepted(const NString& path);
};
