#pragma once

// The colour values text of the main colorations dialog: the values of the
// colour the eyedropper or the swatch announces, in the colour space the
// user picked (-1: the colour's own, 0 to 6 RGB, HSB, CMYK, Lab, grey, HSL,
// XYZ), one component a line or side by side. The dialog renames its colour
// and composition messages so that it hears the plug-in's eyedropper.
//
// The item receives every mouse event: releasing the right button (or a
// click with Control) over it opens a menu of the spaces with the current
// one checked; choosing an entry sets that space, dismissing keeps it.

#include "StaticTextPanes.h"

#include <array>

class ColorationsTextColorValuePane : public StaticTextColorValuePane {
public:
    // The menu's entries: the string of each and the space it selects
    // (entry 1 is a separator).
    struct TSpaceEntry {
        long stringID;
        short space;
    };
    static constexpr int kSeparatorEntry = 1;
    static constexpr std::array<TSpaceEntry, 9> kSpaceEntries{{{17064, -1},
                                                               {0, 0},
                                                               {17066, 4},
                                                               {17068, 0},
                                                               {17069, 2},
                                                               {17070, 5},
                                                               {17071, 1},
                                                               {17074, 3},
                                                               {17079, 6}}};

    ColorationsTextColorValuePane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ColorationsTextColorValuePane() override;

    // The menu entry of a space, or -1 for a space the menu does not offer.
    static int EntryOfSpace(short space);

    // The menu at the point (dialog coordinates).
    virtual void DoContextualMenu(IASPoint where);

protected:
    bool Track(IADMTracker tracker) override;
};
