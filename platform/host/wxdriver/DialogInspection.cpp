#include "DialogInspection.h"

#include "PeerProgram.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <sstream>
#include <system_error>

namespace qelhost::testing {

namespace {

// The least difference of brightness, within one row of an item's inside,
// that tells drawn text from a plain or shaded background.
constexpr int kTextContrast = 64;

// Another X client takes the picture: the toolkit's drawing requests are
// made to reach the server first. GDK is loaded by the toolkit, so its
// round trip is looked up rather than linked.
void syncWithServer()
{
    using DisplayFn = void* (*)();
    using SyncFn = void (*)(void*);
    const auto display = reinterpret_cast<DisplayFn>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    const auto sync = reinterpret_cast<SyncFn>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (display && sync)
        if (void* d = display())
            sync(d);
}

std::string describe(const wxWindow& w)
{
    std::ostringstream s;
    s << "item " << w.GetId() << " (" << wxString(w.GetClassInfo()->GetClassName()).utf8_string() << ")";
    return s.str();
}

std::string describe(const wxRect& r)
{
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return s.str();
}

// The text an item shows, without its mnemonic marks; empty for kinds of
// items that carry no text of their own.
std::string labelOf(const wxWindow& w)
{
    if (dynamic_cast<const wxStaticTextBase*>(&w) || dynamic_cast<const wxAnyButton*>(&w) ||
        dynamic_cast<const wxCheckBox*>(&w) || dynamic_cast<const wxRadioButton*>(&w) ||
        dynamic_cast<const wxStaticBox*>(&w)) {
        wxString text = wxControl::RemoveMnemonics(w.GetLabel());
        text.Trim(true).Trim(false);
        return text.utf8_string();
    }
    return {};
}

// Whether the item is of a kind the user reads by its text or picture.
bool needsLabel(const wxWindow& w)
{
    if (auto* button = dynamic_cast<const wxAnyButton*>(&w))
        return !button->GetBitmap().IsOk();
    return dynamic_cast<const wxCheckBox*>(&w) || dynamic_cast<const wxRadioButton*>(&w) ||
           dynamic_cast<const wxStaticBox*>(&w);
}

// Where the item's text is drawn, on the screen: the box of a check box or
// radio button and the frame of a button are left out, and a group box's
// text is along its top edge.
wxRect textArea(const wxWindow& w)
{
    wxRect r = w.GetScreenRect();
    if (dynamic_cast<const wxStaticBox*>(&w))
        return wxRect(r.x + 6, r.y, std::max(0, r.width - 12), std::min(r.height, 18));
    if (dynamic_cast<const wxCheckBox*>(&w) || dynamic_cast<const wxRadioButton*>(&w))
        return wxRect(r.x + 22, r.y + 1, std::max(0, r.width - 23), std::max(0, r.height - 2));
    if (dynamic_cast<const wxAnyButton*>(&w)) {
        const int inset = r.height / 4;
        return wxRect(r.x + 6, r.y + inset, std::max(0, r.width - 12), std::max(0, r.height - 2 * inset));
    }
    return r.Deflate(1);
}

// Whether some row of the area holds two pixels far apart in brightness.
bool drawnIn(const wxImage& screen, wxRect area)
{
    area.Intersect(wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
    for (int y = area.GetTop(); y <= area.GetBottom() && !area.IsEmpty(); ++y) {
        int low = 255 * 3, high = 0;
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            const int v = screen.GetRed(x, y) + screen.GetGreen(x, y) + screen.GetBlue(x, y);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if ((high - low) / 3 >= kTextContrast)
            return true;
    }
    return false;
}

// The shown items of the window, in the order the toolkit keeps them, each
// with the rectangle (screen pixels) that shows it: its parent's client
// area. Panels are looked into; the inside of other items (lists, combined
// controls, scrolled views) is theirs.
void shownItems(wxWindow& parent, std::vector<std::pair<wxWindow*, wxRect>>& out)
{
    const wxRect client(parent.ClientToScreen(wxPoint(0, 0)), parent.GetClientSize());
    for (wxWindow* child : parent.GetChildren()) {
        if (child->IsTopLevel() || !child->IsShownOnScreen())
            continue;
        const wxSize size = child->GetSize();
        if (size.x <= 0 || size.y <= 0)
            continue;
        out.emplace_back(child, client);
        if (dynamic_cast<wxPanel*>(child) && !dynamic_cast<wxScrolledWindow*>(child))
            shownItems(*child, out);
    }
}

// Whether anything at all is drawn in the area: not every pixel of it the
// colour of its first one.
bool anythingIn(const wxImage& screen, wxRect area)
{
    area.Intersect(wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
    if (area.IsEmpty())
        return false;
    const int r = screen.GetRed(area.x, area.y), g = screen.GetGreen(area.x, area.y),
              b = screen.GetBlue(area.x, area.y);
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            if (std::abs(screen.GetRed(x, y) - r) > 8 || std::abs(screen.GetGreen(x, y) - g) > 8 ||
                std::abs(screen.GetBlue(x, y) - b) > 8)
                return true;
    return false;
}

// Asks the dialog and its items to repaint; the flag goes up at the first
// paint of any of them that follows.
std::shared_ptr<bool> askRepaint(wxDialog& dialog)
{
    auto painted = std::make_shared<bool>(false);
    std::vector<wxWindow*> windows{&dialog};
    for (size_t i = 0; i < windows.size(); ++i)
        for (wxWindow* child : windows[i]->GetChildren())
            if (!child->IsTopLevel())
                windows.push_back(child);
    for (wxWindow* w : windows)
        w->Bind(wxEVT_PAINT, [painted](wxPaintEvent& event) {
            *painted = true;
            event.Skip();
        });
    dialog.Refresh();
    return painted;
}

} // namespace

std::string DialogInspection::report() const
{
    std::string text;
    for (const std::string& fault : faults)
        text += fault + "\n";
    return text;
}

std::filesystem::path ScreenshotFolder()
{
    return std::filesystem::current_path() / "screenshots";
}

DialogInspection InspectDialog(wxDialog& dialog, const std::filesystem::path& folder, const std::string& name)
{
    DialogInspection result;
    result.inspected = true;
    auto fault = [&](const std::string& text) { result.faults.push_back(text); };

    // The frame on its display.
    const int index = wxDisplay::GetFromWindow(&dialog);
    const wxRect display = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
    const wxRect frame = dialog.GetScreenRect();
    if (!display.Contains(frame))
        fault("the dialog's frame " + describe(frame) + " is not inside the display " + describe(display));

    // The screenshot, once the toolkit's drawing has reached the server.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made)
        fault("the screenshot folder " + folder.string() + " could not be made: " + made.message());
    const std::filesystem::path file = folder / (name + ".png");
    wxTheApp->Yield(true);
    syncWithServer();
    const qeltest::ProgramRun run = qeltest::RunProgram({"import", "-window", "root", "png:" + file.string()});
    wxImage screen;
    if (!run.ok()) {
        fault("no screenshot: ImageMagick's import: " + run.err);
    } else {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        if (!screen.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG))
            fault("the screenshot " + file.string() + " does not read as PNG");
        else
            result.screenshot = file.string();
    }
    if (!result.screenshot.empty())
        std::printf("screenshot of %s: %s\n", name.c_str(), result.screenshot.c_str());

    std::vector<std::pair<wxWindow*, wxRect>> items;
    shownItems(dialog, items);
    for (const auto& [item, shownIn] : items) {
        const wxRect r = item->GetScreenRect();
        // An item parked above or left of its window (an in-place editor
        // between uses) is out of sight by design.
        if (r.GetBottom() < shownIn.GetTop() || r.GetRight() < shownIn.GetLeft())
            continue;
        // A frame's last line may fall one pixel outside by design.
        wxRect allowed = shownIn;
        allowed.width += 1;
        allowed.height += 1;
        if (!allowed.Contains(r))
            fault(describe(*item) + " at " + describe(r) + " is cut off by its window's area " + describe(shownIn));
        if (!display.Contains(r))
            fault(describe(*item) + " at " + describe(r) + " is not inside the display");
        if (screen.IsOk() && item->GetClassInfo()->IsKindOf(wxClassInfo::FindClass("qelCustomCtrl")) &&
            !anythingIn(screen, r))
            fault(describe(*item) + " at " + describe(r) + " is a plain block: nothing is drawn in it");
        const std::string label = labelOf(*item);
        if (label.empty()) {
            if (needsLabel(*item))
                fault(describe(*item) + " at " + describe(r) + " shows neither text nor picture");
            continue;
        }
        if (screen.IsOk() && !drawnIn(screen, textArea(*item)))
            fault(describe(*item) + " \"" + label + "\" at " + describe(r) + ": its text is not drawn");
    }
    return result;
}

std::function<bool(wxDialog&)> DrawnSinceAsked()
{
    auto painted = std::make_shared<std::shared_ptr<bool>>();
    return [painted](wxDialog& dialog) {
        if (!dialog.IsShownOnScreen())
            return false;
        if (!*painted) {
            *painted = askRepaint(dialog);
            return false;
        }
        return **painted;
    };
}

DialogAction InspectWhenDrawn(const std::string& name, DialogInspection& out)
{
    DialogAction action;
    action.kind = DialogAction::Wait;
    action.until = [drawn = DrawnSinceAsked(), name, &out](wxDialog& dialog) {
        if (!drawn(dialog))
            return false;
        out = InspectDialog(dialog, ScreenshotFolder(), name);
        return true;
    };
    return action;
}

} // namespace qelhost::testing
