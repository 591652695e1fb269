#include "QelDisplays.h"

#include "Host.h"

#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// The displays a test names in the environment for code that keeps its own
// copy of this layer (a plug-in bundle): "top,left,bottom,right" per
// display, separated by ";", the first primary. Nothing usable: none.
std::vector<Display> environmentDisplays()
{
    std::vector<Display> list;
    const char* text = std::getenv("QEL_TEST_DISPLAYS");
    if (!text)
        return list;
    std::string rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        const std::string one = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        DisplayRect r;
        if (std::sscanf(one.c_str(), "%d,%d,%d,%d", &r.top, &r.left, &r.bottom, &r.right) != 4 ||
            r.bottom <= r.top || r.right <= r.left)
            return {};
        Display d;
        d.frame = d.visible = r;
        d.widthMM = (r.right - r.left) * kMMPerPixelAt96;
        d.heightMM = (r.bottom - r.top) * kMMPerPixelAt96;
        d.primary = list.empty();
        list.push_back(d);
    }
    return list;
}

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

} // namespace

std::vector<Display> Displays()
{
    std::vector<Display> list;
    if (overrideList()) {
        list = *overrideList();
    } else if (std::vector<Display> named = environmentDisplays(); !named.empty()) {
        list = std::move(named);
    } else if (qelhost::Host* host = qelhost::Host::currentOrNull()) {
        for (const VRect& r : host->responders().displays) {
            Display d;
            d.frame = d.visible = {r.top, r.left, r.bottom, r.right};
            d.widthMM = (r.right - r.left) * kMMPerPixelAt96;
            d.heightMM = (r.bottom - r.top) * kMMPerPixelAt96;
            d.primary = list.empty();
            list.push_back(d);
        }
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
