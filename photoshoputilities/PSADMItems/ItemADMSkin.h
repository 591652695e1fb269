#pragma once

// ItemADMSkin: the painters that draw dialog items in the panes' skin
// (GlobalsADMItem): push buttons, popups, check boxes, radio buttons,
// sliders and picture buttons, each with its normal, pressed and disabled
// look. A painter takes the pane whose item it draws and draws the item's
// local rectangle (y downward) on the
// drawer's cairo context: gradient-filled rounded bodies with an inner line
// and a border in the skin's greys (a part's red component / 65535), glyphs
// in part 29's grey with an offset shadow in the opposite grey, and labels
// in "Helvetica" 9. Disabled looks are the normal colours at half alpha.
// Every path, pattern and state change is undone before a painter returns.

#include "ADMHandles.h"
#include "BaseADMItem.h"

#include <functional>
#include <string>

class ItemADMSkin {
public:
    static void DrawButtonUp(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawButtonDown(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawButtonDisable(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawPopupUp(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawPopupDown(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawPopupDisable(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawCheckboxUp(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawCheckboxDown(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawCheckboxDisable(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawRadioButtonUp(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawRadioButtonDown(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawRadioButtonDisable(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawPictureButtonUp(const BaseADMItem& pane, IADMDrawer drawer, int pictureID);
    static void DrawPictureButtonDown(const BaseADMItem& pane, IADMDrawer drawer, int pictureID);
    static void DrawPictureButtonDisable(const BaseADMItem& pane, IADMDrawer drawer, int pictureID);
    // The track and the thumb of the item's own range and value.
    static void DrawSliderEnable(const BaseADMItem& pane, IADMDrawer drawer);
    static void DrawSliderDisable(const BaseADMItem& pane, IADMDrawer drawer);
    // Only the thumb, for a range and value of the caller's.
    static void DrawCustomSliderEnable(const BaseADMItem& pane, IADMDrawer drawer, const IASRect& rect,
                                       int minimum, int maximum, int value);
    static void DrawCustomSliderDisable(const BaseADMItem& pane, IADMDrawer drawer, const IASRect& rect,
                                        int minimum, int maximum, int value);

    // The thumb's left edge: left + 0.5 + (value - minimum) x (width - 11) /
    // (maximum - minimum); an empty range (minimum equal to maximum) puts it
    // at the left end.
    static double SliderThumbX(const IASRect& rect, int minimum, int maximum, int value);
    // A popup label fitted to the width: while wider, its last character is
    // dropped and "..." appended; empty when no character is left.
    static std::string FitLabel(const std::string& text, double width,
                                const std::function<double(const std::string&)>& measure);
};
