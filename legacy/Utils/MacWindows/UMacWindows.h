#pragma once

// Where dialogs can go: the visible areas (without menu bar and dock) of
// the main display and of the displays beside the primary one, the main
// display's resolution, a display's dots per inch, and the mouse in a view.
// Rectangles are dialog-manager rectangles (top, left, bottom, right) in
// global pixels: origin at the primary display's top-left, y downward.
// While screens keep separate spaces the main display is the one with the
// key window and no second display is offered.

#include "ADMHandles.h"
#include "QelViewSnapshot.h"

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

// A view's frame: its position in its parent and its size; zero for a null
// view.
qelmacui::ViewFrame RectContext(const wxWindow* view);

// A picture of what the view shows now; null when it cannot be taken (no
// view, not on screen). The caller owns it and disposes of it.
struct ViewBitmapContext;
ViewBitmapContext* CreateBitmapContext(wxWindow* view);
// The picture's image (a premultiplied ARGB32 cairo surface of the view's
// client size), owned by the picture; null for a null picture.
cairo_surface_t* ImageBitmapContext(ViewBitmapContext* bitmap);
void DisposeBitmapContext(ViewBitmapContext* bitmap);
