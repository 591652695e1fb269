#include "QelViewSnapshot.h"

#include <wx/window.h>

#include <cairo.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace qelmacui {

ViewFrame FrameOfView(const wxWindow* view)
{
    if (!view)
        return {};
    const wxRect r = view->GetRect();
    return {double(r.x), double(r.y), double(r.width), double(r.height)};
}

cairo_surface_t* SnapshotView(wxWindow* view)
{
    if (!view || !view->IsShownOnScreen())
        return nullptr;
    GdkWindow* window = view->GTKGetDrawingWindow();
    if (!window)
        if (auto* widget = static_cast<GtkWidget*>(view->GetHandle());
            widget && gtk_widget_get_has_window(widget))
            window = gtk_widget_get_window(widget);
    if (!window || !GDK_IS_X11_DISPLAY(gdk_window_get_display(window)) || !gdk_window_is_viewable(window))
        return nullptr;
    const wxSize size = view->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return nullptr;
    // What the server holds now: the toolkit's drawing requests first.
    gdk_display_sync(gdk_window_get_display(window));
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    cairo_t* cr = cairo_create(picture);
    gdk_cairo_set_source_window(cr, window, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(picture);
    if (status != CAIRO_STATUS_SUCCESS || cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return nullptr;
    }
    return picture;
}

} // namespace qelmacui
