#pragma once

// A main dialog spread over the displays: the window takes the main display
// or, with a second display, the union of both (from the main display's top,
// a second display taller than the main one used over the main one's height
// only); the two display areas are then clipped into the window, made
// relative to its top-left corner, and all zero when nothing of one is left.
// Without a valid main display the window keeps its designed bounds, which
// are then the main area. Rectangles are the dialog manager's (top, left,
// bottom, right, 16-bit).

#include "qelTypes.h"

struct TDialogDisplays {
    Rect bounds{};
    Rect main{};
    Rect second{};
};

// A rectangle empty in both directions (top = bottom and left = right).
inline bool IsEmptyDisplay(const Rect& r)
{
    return r.top == r.bottom && r.left == r.right;
}

TDialogDisplays DialogOverDisplays(const Rect& designed, const Rect* mainDisplay, const Rect& secondDisplay);
