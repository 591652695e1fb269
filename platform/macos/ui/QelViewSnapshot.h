#pragma once

// The stand-in for the platform's view pictures: a view's frame (its
// position in its parent and its size, in pixels, as doubles) and a picture
// of what the view shows now, read back from the X server through GDK as a
// premultiplied ARGB32 cairo surface of the view's client size. No picture
// (null) when there is no view, it is not on screen, has no window of its
// own or GDK does not run on X11.

typedef struct _cairo_surface cairo_surface_t;
class wxWindow;

namespace qelmacui {

struct ViewFrame {
    double x = 0, y = 0, width = 0, height = 0;
};

// Zero for a null view.
ViewFrame FrameOfView(const wxWindow* view);
// The caller owns the surface (cairo_surface_destroy).
cairo_surface_t* SnapshotView(wxWindow* view);

} // namespace qelmacui
