#pragma once

// Where dialogs can go: the visible areas (without menu bar and dock) of
// the main display and of the displays beside the primary one, the main
// display's resolution, a display's dots per inch, and the mouse in a view.
// Rectangles are dialog-manager rectangles (top, left, bottom, right) in
// global pixels: origin at the primary display's top-left, y downward.
// While screens keep separate spaces the main display is the one with the
// key window and no second display is offered.

#include "ADMHandles.h"

class wxWindow;

class UMacWindows {
public:
    static bool GetDisplayMainRect(ADMRect& rect);
    static bool GetDisplay2Rect(ADMRect& rect);
    static bool GetDisplayMainResolution(float& dotsPerInch);
    // The display's pixels over its physical size in inches; 0.
    static int GetDisplayDPI(int display, double& horizontal, double& vertical);
};

bool GetScreensHaveSeparateSpaces();
ADMRect GetDisplayMainRectCocoa();
// The index-th display other than the primary one, counting from 0; empty
// when there is none or screens keep separate spaces.
ADMRect GetDisplay2RectCocoa(int index);
// The mouse in the view: horizontal and vertical from its top-left;
// answers the vertical value.
int GetMousePosition(wxWindow* view, ADMPoint& point);
