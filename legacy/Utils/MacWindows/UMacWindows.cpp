#include "UMacWindows.h"

#include "QelDisplays.h"
#include "qelADMPlatform.h"

#include <cairo.h>
#include <wx/log.h>
#include <wx/window.h>

namespace {

ADMRect toADM(const qelmacui::DisplayRect& r)
{
    return {int16(r.top), int16(r.left), int16(r.bottom), int16(r.right)};
}

bool notEmpty(const ADMRect& r)
{
    return r.top < r.bottom && r.left < r.right;
}

wxString text(const qelmacui::DisplayRect& r)
{
    return wxString::Format("{{%d, %d}, {%d, %d}}", r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

bool GetScreensHaveSeparateSpaces()
{
    return qelmacui::ScreensHaveSeparateSpaces();
}

ADMRect GetDisplayMainRectCocoa()
{
    const std::vector<qelmacui::Display> displays = qelmacui::Displays();
    if (displays.empty())
        return ADMRect{0, 0, 0, 0};
    const size_t main = GetScreensHaveSeparateSpaces() ? size_t(qelmacui::KeyWindowDisplay()) : 0;
    const qelmacui::Display& d = displays[main < displays.size() ? main : 0];
    wxLogDebug("MainDisplay - FrameRect = %s / VisibleRect = %s", text(d.frame), text(d.visible));
    return toADM(d.visible);
}

ADMRect GetDisplay2RectCocoa(int index)
{
    const std::vector<qelmacui::Display> displays = qelmacui::Displays();
    if (GetScreensHaveSeparateSpaces() || displays.size() <= 1)
        return ADMRect{0, 0, 0, 0};
    const qelmacui::DisplayRect primary = displays[0].frame;
    int seen = 0;
    for (size_t i = 0; i < displays.size(); ++i) {
        wxLogDebug("Display %d - FrameRect = %s / VisibleRect = %s", int(i), text(displays[i].frame),
                   text(displays[i].visible));
        if (displays[i].frame == primary)
            continue;
        if (seen++ == index)
            return toADM(displays[i].visible);
    }
    return ADMRect{0, 0, 0, 0};
}

bool UMacWindows::GetDisplayMainRect(ADMRect& rect)
{
    rect = GetDisplayMainRectCocoa();
    return notEmpty(rect);
}

bool UMacWindows::GetDisplay2Rect(ADMRect& rect)
{
    rect = GetDisplay2RectCocoa(0);
    return notEmpty(rect);
}

bool UMacWindows::GetDisplayMainResolution(float& dotsPerInch)
{
    dotsPerInch = GetDisplayMainResolutionCocoa();
    return dotsPerInch != 0;
}

int UMacWindows::GetDisplayDPI(int display, double& horizontal, double& vertical)
{
    const std::vector<qelmacui::Display> displays = qelmacui::Displays();
    horizontal = vertical = 0;
    if (display < 0 || size_t(display) >= displays.size())
        return 0;
    const qelmacui::Display& d = displays[size_t(display)];
    if (d.widthMM > 0)
        horizontal = (d.frame.right - d.frame.left) / (d.widthMM / 25.4);
    if (d.heightMM > 0)
        vertical = (d.frame.bottom - d.frame.top) / (d.heightMM / 25.4);
    return 0;
}

int GetMousePosition(wxWindow* view, ADMPoint& point)
{
    int h = 0, v = 0;
    qelmacui::MousePosition(h, v);
    wxPoint local(h, v);
    if (view)
        local = view->ScreenToClient(local);
    point.h = int16(local.x);
    point.v = int16(local.y);
    return point.v;
}

qelmacui::ViewFrame RectContext(const wxWindow* view)
{
    return qelmacui::FrameOfView(view);
}

struct ViewBitmapContext {
    cairo_surface_t* image = nullptr;
};

ViewBitmapContext* CreateBitmapContext(wxWindow* view)
{
    cairo_surface_t* image = qelmacui::SnapshotView(view);
    if (!image)
        return nullptr;
    return new ViewBitmapContext{image};
}

cairo_surface_t* ImageBitmapContext(ViewBitmapContext* bitmap)
{
    return bitmap ? bitmap->image : nullptr;
}

void DisposeBitmapContext(ViewBitmapContext* bitmap)
{
    if (!bitmap)
        return;
    cairo_surface_destroy(bitmap->image);
    delete bitmap;
}
