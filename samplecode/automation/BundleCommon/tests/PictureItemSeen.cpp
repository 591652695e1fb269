/*
 * Checks one picture item of an open dialog, first through its window object and then through the
 * pixels of a saved screenshot. Faults come back as sentences, and an empty list means none was
 * found. Screen rectangles serve directly as pixel positions, so the screenshot must start at the
 * screen's origin and have one pixel per screen unit.
 */
#include "PictureItemSeen.h"

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/statbmp.h>

#include <cstdlib>

namespace qelbundle::testing {

namespace {

// Whether the area shows more than one colour (apart from a rounding step
// in some component), the parts covered by the other rectangles (items
// drawn over the picture, as its version text) left out.
bool anythingIn(const wxImage& screen, wxRect area, const std::vector<wxRect>& over)
{
    // Keeps the pixel reads inside the image: an item at x -10 with width 50 is read from column 0
    // to 39.
    area.Intersect(wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
    bool first = true;
    int r = 0, g = 0, b = 0;
    for (int y = area.GetTop(); y <= area.GetBottom() && !area.IsEmpty(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            bool covered = false;
            for (const wxRect& o : over)
                covered = covered || o.Contains(x, y);
            if (covered)
                continue;
            if (first) {
                // The first uncovered pixel is the reference for the rest, so a slow gradient
                // counts as soon as it has drifted far enough. With a red of 100, 108 still passes
                // as the same colour and 109 does not.
                r = screen.GetRed(x, y), g = screen.GetGreen(x, y), b = screen.GetBlue(x, y);
                first = false;
            } else if (std::abs(screen.GetRed(x, y) - r) > 8 || std::abs(screen.GetGreen(x, y) - g) > 8 ||
                       std::abs(screen.GetBlue(x, y) - b) > 8) {
                return true;
            }
        }
    // An area that is wholly covered or off the image also ends here and counts as blank.
    return false;
}

} // namespace

std::vector<std::string> PictureItemFaults(wxDialog& dialog, int id, const qelhost::testing::DialogInspection& seen)
{
    const std::string name = "item " + std::to_string(id);
    wxWindow* item = dialog.FindWindow(id);
    if (!item)
        return {name + " is missing"};
    auto* picture = dynamic_cast<wxStaticBitmap*>(item);
    if (!picture)
        return {name + " (" + wxString(item->GetClassInfo()->GetClassName()).utf8_string() +
                ") is no picture item: the dialog manager draws no picture on it"};
    if (!picture->IsShownOnScreen())
        return {name + " is not shown"};
    std::vector<std::string> faults;
    if (!picture->GetBitmap().IsOk())
        faults.push_back(name + " carries no picture");
    if (seen.screenshot.empty())
        return {name + ": no screenshot to look at"};
    // wxImage keeps one global handler list and owns what is added, so the handler is neither
    // deleted here nor added twice.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage screen;
    if (!screen.LoadFile(wxString::FromUTF8(seen.screenshot), wxBITMAP_TYPE_PNG))
        return {name + ": the screenshot " + seen.screenshot + " does not read as PNG"};
    std::vector<wxRect> over;
    // The parent is never null, since the picture was found inside the dialog. Stacking order is
    // not looked at: a shown sibling is left out whether it lies above or below.
    for (wxWindow* other : picture->GetParent()->GetChildren())
        if (other != picture && !other->IsTopLevel() && other->IsShownOnScreen())
            over.push_back(other->GetScreenRect());
    if (!anythingIn(screen, picture->GetScreenRect(), over))
        faults.push_back(name + " is blank: one colour across its whole rectangle");
    return faults;
}

} // namespace qelbundle::testing
