#include "QelDisplays.h"

#include "Host.h"

#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdint>

#include <dlfcn.h>

namespace qelmacui {

namespace {

std::optional<std::vector<Display>>& overrideList()
{
    static std::optional<std::vector<Display>> list;
    return list;
}

bool& separateSpaces()
{
    static bool separate = false;
    return separate;
}

std::optional<std::pair<int, int>>& heldMouse()
{
    static std::optional<std::pair<int, int>> at;
    return at;
}

DisplayRect fromWx(const wxRect& r)
{
    return {r.GetTop(), r.GetLeft(), r.GetBottom() + 1, r.GetRight() + 1};
}

constexpr double kMMPerPixelAt96 = 25.4 / 96.0;

std::vector<Display> toolkitDisplays()
{
    std::vector<Display> list;
    const wxSize mm = wxGetDisplaySizeMM();
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        wxDisplay d(i);
        Display out;
        out.frame = fromWx(d.GetGeometry());
        out.visible = fromWx(d.GetClientArea());
        out.primary = d.IsPrimary();
        const double w = out.frame.right - out.frame.left, h = out.frame.bottom - out.frame.top;
        // The toolkit measures the whole screen; others count as 96 dots per inch.
        if (out.primary && mm.x > 0 && mm.y > 0) {
            out.widthMM = mm.x;
            out.heightMM = mm.y;
        } else {
            out.widthMM = w * kMMPerPixelAt96;
            out.heightMM = h * kMMPerPixelAt96;
        }
        list.push_back(out);
    }
    return list;
}

// The host stand-in's displays, each at 96 dots per inch, the first primary.
std::vector<Display> hostDisplays(const std::vector<VRect>& rects)
{
    std::vector<Display> list;
    for (const VRect& r : rects) {
        Display d;
        d.frame = d.visible = {r.top, r.left, r.bottom, r.right};
        d.widthMM = (r.right - r.left) * kMMPerPixelAt96;
        d.heightMM = (r.bottom - r.top) * kMMPerPixelAt96;
        d.primary = list.empty();
        list.push_back(d);
    }
    return list;
}

// Inside a bundle the host is the running program's: its displays, when it
// lets bundles see them (qelhost_Displays); nothing otherwise.
std::optional<std::vector<VRect>> programDisplays()
{
    using DisplaysProc = int (*)(int32_t*, int);
    auto answer = reinterpret_cast<DisplaysProc>(dlsym(RTLD_DEFAULT, "qelhost_Displays"));
    if (!answer)
        return std::nullopt;
    constexpr int kMax = 16;
    int32_t rects[4 * kMax] = {};
    const int count = answer(rects, kMax);
    if (count < 0)
        return std::nullopt;
    std::vector<VRect> list;
    for (int i = 0; i < count && i < kMax; ++i)
        list.push_back(VRect{rects[4 * i], rects[4 * i + 1], rects[4 * i + 2], rects[4 * i + 3]});
    return list;
}

} // namespace

std::vector<Display> Displays()
{
    std::vector<Display> list;
    if (overrideList()) {
        list = *overrideList();
    } else if (qelhost::Host* host = qelhost::Host::currentOrNull()) {
        list = hostDisplays(host->responders().displays);
    } else if (std::optional<std::vector<VRect>> program = programDisplays()) {
        list = hostDisplays(*program);
    } else {
        list = toolkitDisplays();
    }
    std::stable_partition(list.begin(), list.end(), [](const Display& d) { return d.primary; });
    return list;
}

int KeyWindowDisplay()
{
    const std::vector<Display> list = Displays();
    wxWindow* active = wxGetActiveWindow();
    if (!active)
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* top = dynamic_cast<wxTopLevelWindow*>(w); top && top->IsActive())
                active = top;
    if (!active)
        return 0;
    const wxRect r = wxGetTopLevelParent(active)->GetScreenRect();
    const int h = r.x + r.width / 2, v = r.y + r.height / 2;
    for (size_t i = 0; i < list.size(); ++i) {
        const DisplayRect& f = list[i].frame;
        if (h >= f.left && h < f.right && v >= f.top && v < f.bottom)
            return int(i);
    }
    return 0;
}

void SetTestDisplays(std::optional<std::vector<Display>> displays)
{
    overrideList() = std::move(displays);
}

bool ScreensHaveSeparateSpaces()
{
    return separateSpaces();
}

void SetTestSeparateSpaces(bool separate)
{
    separateSpaces() = separate;
}

void MousePosition(int& h, int& v)
{
    if (heldMouse()) {
        h = heldMouse()->first;
        v = heldMouse()->second;
        return;
    }
    const wxPoint p = wxGetMousePosition();
    h = p.x;
    v = p.y;
}

void SetTestMousePosition(std::optional<std::pair<int, int>> hv)
{
    heldMouse() = hv;
}

} // namespace qelmacui
