#pragma once

// What the main simulation dialog computes before it moves anything: the
// window over one or two displays, the groups' growth and places for each
// layout, the resize delta it broadcasts (18102), the result of Cancel, the
// texture preview's layer rectangle by "Interface.Tilerun", and the scroll
// origins that centre a texture area in the texture preview.
//
// Rectangles are the dialog manager's (top, left, bottom, right, 16-bit);
// a rectangle is valid when top < bottom and left < right and empty in both
// directions when top = bottom and left = right.

#include "qelRapport.h"
#include "qelTypes.h"

#include <qelsdk/SPTypes.h>

#include <cstdint>

// The window over the displays: its bounds and the two displays made
// relative to its top-left corner (the second all zero when absent).
struct TLumetraDisplays {
    Rect bounds{};
    Rect main{};
    Rect second{};
};

// One group's change: grown by (dh, dv), then moved to (h, v) when `move`.
struct TLumetraGroupChange {
    int16_t dh = 0, dv = 0;
    bool move = false;
    int16_t h = 0, v = 0;
};

struct TLumetraOrganize {
    TLumetraGroupChange edit, simulation, texture, splitter;
    bool hideSplitter = false;
};

class LumetraDialogLayout {
public:
    LumetraDialogLayout() = delete;

    static constexpr int32_t kStay = 0;

    // The window over the displays (Init step 4). Without a valid main
    // display the window keeps its designed bounds, which are then the main
    // rectangle. A second display taller than the main one is used over the
    // main one's height only; one that clips to nothing counts as absent.
    static TLumetraDisplays Displays(const Rect& designed, const Rect* mainDisplay, const Rect& secondDisplay);

    static bool IsEmpty(const Rect& r) { return r.top == r.bottom && r.left == r.right; }

    // The growth and places of the edit group (E), the simulation and
    // texture previews (P, T) and the splitter (S), from their bounds
    // before any change. One display: the edit group as tall as the display
    // plus one pixel, the splitter the remaining width less one. Two: the
    // texture preview alone on one display (the second when
    // `textureOnSecond`), the edit group and the simulation preview side by
    // side on the other, the splitter hidden.
    static TLumetraOrganize Organize(const Rect& main, const Rect& second, bool textureOnSecond, const Rect& edit,
                                     const Rect& simulation, const Rect& texture, const Rect& splitter);

    // The (height, width) delta of a resize; false, nothing to tell, when
    // both are 0.
    static bool ResizeDelta(const Rect& kept, const Rect& now, int16_t delta[2]);

    // Cancel: 2 without changes; with changes the question's answer: Yes
    // (1) ends with 1 keeping them, No (2) with 2, Cancel (3) stays open (0).
    static int32_t CancelResult(bool hasChanges, int32_t answer);

    // 2 one tile at the origin, 1 the repeat's final rectangle, anything
    // else an endless repeat (+-1000000 pixels).
    static qelTypes::VRect TextureLayerRect(int32_t tilerun, const qelTypes::TVRapportInfo& rapport);

    // The scroll origins (v, h) that put the centre of
    // `area` at the centre of a pane of the size, at the zoom.
    static qelTypes::VPoint CentreOrigin(const qelTypes::VRect& area, double zoom, int paneWidth, int paneHeight);
};
