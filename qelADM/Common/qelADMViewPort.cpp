/*
 * Keeps an offscreen cairo surface per window in one shared map, so that code can draw into a
 * window between paints. Lock creates the map entry and hands out the context; Unlock ends the
 * drawing and asks for a repaint; the paint handler bound by Lock then copies the surface and
 * frees it. A port with a context counts as locked, one with only a surface as waiting to be
 * shown.
 */
#include "qelADMViewPort.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <map>

namespace {

struct Port {
    cairo_surface_t* surface = nullptr;
    cairo_t* context = nullptr;
    bool bound = false;
};

std::map<wxWindow*, Port>& ports()
{
    static std::map<wxWindow*, Port> p;
    return p;
}

// Leaves bound as it is, because the handlers stay on the window and the next Lock must not bind
// them a second time.
void release(Port& port)
{
    if (port.context)
        cairo_destroy(port.context);
    if (port.surface)
        cairo_surface_destroy(port.surface);
    port.surface = nullptr;
    port.context = nullptr;
}

wxWindow* findIn(wxWindow* window, void* handle)
{
    if (static_cast<void*>(window->GetHandle()) == handle)
        return window;
    for (wxWindow* child : window->GetChildren())
        if (wxWindow* found = findIn(child, handle))
            return found;
    return nullptr;
}

} // namespace

void* qelADMViewPort::Lock(wxWindow* window)
{
    if (!window)
        return nullptr;
    Port& port = ports()[window];
    if (!port.bound) {
        port.bound = true;
        // The window's paint shows the port first; the window going away
        // takes its port along.
        window->Bind(wxEVT_PAINT, [window](wxPaintEvent& event) {
            event.Skip();
            if (!qelADMViewPort::PendingSurface(window))
                return;
            wxPaintDC dc(window);
            if (wxGraphicsContext* gc = wxGraphicsContext::Create(dc)) {
                qelADMViewPort::PaintInto(window, gc->GetNativeContext());
                delete gc;
            }
        });
        window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
            event.Skip();
            // Destroy events of child windows travel up to this handler too, and must not drop the
            // parent's port.
            if (event.GetEventObject() == static_cast<wxObject*>(window))
                qelADMViewPort::Forget(window);
        });
    }
    // A surface still waiting to be shown is kept, so a second Lock before the paint adds to the
    // earlier drawing. The minimum of 1 gives a window of client size 0 x 0 a 1 x 1 surface.
    if (!port.surface) {
        const wxSize size = window->GetClientSize();
        port.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(size.x, 1), std::max(size.y, 1));
    }
    if (!port.context)
        port.context = cairo_create(port.surface);
    return port.context;
}

void qelADMViewPort::Unlock(wxWindow* window)
{
    auto it = ports().find(window);
    if (it == ports().end())
        return;
    if (it->second.context) {
        cairo_destroy(it->second.context);
        it->second.context = nullptr;
    }
    cairo_surface_flush(it->second.surface);
    window->Refresh(false);
}

void qelADMViewPort::PaintInto(wxWindow* window, void* cairoContext)
{
    auto it = ports().find(window);
    // While a context exists the drawing is unfinished, so nothing is shown and the surface
    // survives this paint.
    if (it == ports().end() || it->second.context || !cairoContext)
        return;
    auto* cr = static_cast<cairo_t*>(cairoContext);
    cairo_save(cr);
    cairo_set_source_surface(cr, it->second.surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    release(it->second);
}

void qelADMViewPort::Forget(wxWindow* window)
{
    auto it = ports().find(window);
    if (it == ports().end())
        return;
    release(it->second);
    ports().erase(it);
}

wxWindow* qelADMViewPort::FindByHandle(void* handle)
{
    // A window with no native handle yet would match null.
    if (!handle)
        return nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (wxWindow* found = findIn(top, handle))
            return found;
    return nullptr;
}

void* qelADMViewPort::PendingSurface(wxWindow* window)
{
    auto it = ports().find(window);
    return it == ports().end() || it->second.context ? nullptr : it->second.surface;
}
