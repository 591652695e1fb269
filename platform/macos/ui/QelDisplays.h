#pragma once

// The stand-in for the platform's screens and mouse: the displays with
// their frames and visible areas in global pixels (origin at the top-left of
// the primary display, y downward), their physical size in millimetres and
// which one is primary; the mouse position on the screen; whether screens
// keep separate spaces (never, here). The displays are, in this order of
// precedence: a test's override, the host stand-in's displays when a host
// runs (each at 96 dots per inch, the first primary; inside a bundle, which
// keeps its own copy of this layer, the running program's host when it lets
// bundles see them), the toolkit's displays. The list always has the primary display first.

#include <optional>
#include <vector>

class wxWindow;

namespace qelmacui {

struct DisplayRect {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const DisplayRect& o) const
    {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};

struct Display {
    DisplayRect frame;
    DisplayRect visible; // without menu bar and dock
    double widthMM = 0, heightMM = 0;
    bool primary = false;
};

std::vector<Display> Displays();
// The index of the display that holds the active top-level window's
// centre; the primary display (0) without one.
int KeyWindowDisplay();
// Replaces the display list (nothing: back to the default).
void SetTestDisplays(std::optional<std::vector<Display>> displays);

bool ScreensHaveSeparateSpaces();
// A test can make the screens keep separate spaces.
void SetTestSeparateSpaces(bool separate);

// The mouse on the screen, in global pixels.
void MousePosition(int& h, int& v);
// A test can hold the mouse at a point (nothing: the real pointer).
void SetTestMousePosition(std::optional<std::pair<int, int>> hv);

} // namespace qelmacui
