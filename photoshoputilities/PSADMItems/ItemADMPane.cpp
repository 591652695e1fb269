/*
 * Turns pane operations into calls on the item suite for the wrapped item, reading the item's
 * current rectangle whenever a change is relative. Cloning runs in two stages: CloneADM duplicates
 * the item and its attributes, then Clone wraps the result in a pane and calls Copy for pane
 * state. The screen resolution is one value for all panes, measured on first demand unless it was
 * set before.
 */
#include "ItemADMPane.h"

#include "qelADMDisplay.h"

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/gdicmn.h>

#include <cmath>
#include <cstring>

ItemADMPane::ItemADMPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : BaseADMItem(suite, item, userData)
{
    sItemSuite = &suite;
}

ItemADMPane::~ItemADMPane() = default;

std::string ItemADMPane::GetTypeADM()
{
    const char* type = GetItemRef() ? Suite().GetItemType(GetItemRef()) : nullptr;
    return type ? type : "";
}

long ItemADMPane::GetMaxID(wxDialog* dialog)
{
    // Starting at 1 means the first clone in an empty dialog gets id 2. Negative ids never win,
    // and children that are not controls are skipped.
    long highest = 1;
    if (!dialog)
        return highest;
    for (wxWindow* child : dialog->GetChildren())
        if (dynamic_cast<wxControl*>(child) && child->GetId() > highest)
            highest = child->GetId();
    return highest;
}

IADMItem ItemADMPane::CloneADM()
{
    IADMItem item = GetItemRef();
    // Without a dialog suite no item can be created, so SetDialogSuite has to run before any
    // cloning.
    if (!item || !sDialogSuite)
        return nullptr;
    qelADMItemSuite& s = Suite();
    auto* dialog = dynamic_cast<wxDialog*>(s.GetDialog(item));
    if (!dialog)
        return nullptr;
    // Taken before the new item exists, so the copy cannot influence its own id.
    const long id = GetMaxID(dialog) + 1;
    ADMRect bounds{};
    s.GetBoundsRect(item, &bounds);
    const std::string type = GetTypeADM();
    const long style = s.GetItemStyle(item);
    const ADMFont font = s.GetFont(item);
    const ADMJustify justify = s.GetJustify(item);
    const ADMUnits units = s.GetUnits(item);
    const int32 precision = s.GetPrecision(item);
    const ADMRGBColor foreground = s.GetItemForegroundColour(item);
    const ADMRGBColor background = s.GetItemBackgroundColour(item);
    char tip[512];
    std::memset(tip, 0, sizeof tip);
    s.GetTipString(item, tip, sizeof tip);
    tip[sizeof tip - 1] = 0;

    IADMItem copy = sDialogSuite->CreateItem(dialog, id, type.c_str(), &bounds, nullptr, nullptr, style);
    if (!copy)
        return nullptr;
    // Creation receives just the type, rectangle and style; the remaining attributes have to be
    // set on the copy one by one.
    s.SetItemStyle(copy, style);
    s.SetFont(copy, font);
    s.SetJustify(copy, justify);
    s.SetUnits(copy, units);
    s.SetPrecision(copy, precision);
    s.SetBoundsRect(copy, bounds);
    s.SetItemForegroundColour(copy, foreground);
    s.SetItemBackgroundColour(copy, background);
    s.SetTipString(copy, tip);
    return copy;
}

ItemPane* ItemADMPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ItemADMPane(Suite(), copy, nullptr);
    pane->Copy(this);
    return pane;
}

// Empty because a plain pane has no state beyond its item, whose attributes CloneADM has already
// carried over.
void ItemADMPane::Copy(ItemADMPane*) {}

void ItemADMPane::GetBounds(Rect* bounds)
{
    ADMRect r{};
    Suite().GetBoundsRect(GetItemRef(), &r);
    bounds->top = r.top;
    bounds->left = r.left;
    bounds->bottom = r.bottom;
    bounds->right = r.right;
}

void ItemADMPane::DoOffset(int dx, int dy)
{
    ADMRect r{};
    Suite().GetBoundsRect(GetItemRef(), &r);
    Suite().Move(GetItemRef(), r.left + dx, r.top + dy);
}

void ItemADMPane::DoInflate(int dw, int dh)
{
    ADMRect r{};
    Suite().GetBoundsRect(GetItemRef(), &r);
    Suite().Size(GetItemRef(), r.right - r.left + dw, r.bottom - r.top + dh);
}

void ItemADMPane::DoMove(int x, int y)
{
    Suite().Move(GetItemRef(), x, y);
}

void ItemADMPane::DoSize(int width, int height)
{
    Suite().Size(GetItemRef(), width, height);
}

// Scales the edges, not the size, so the item also moves. With sx 1.5, left 10 and right 25 become
// 15 and 37 (37.5 cut), and the width goes from 15 to 22.
void ItemADMPane::DoScale(double sx, double sy)
{
    ADMRect r{};
    Suite().GetBoundsRect(GetItemRef(), &r);
    r.left = int16_t(std::trunc(r.left * sx));
    r.right = int16_t(std::trunc(r.right * sx));
    r.top = int16_t(std::trunc(r.top * sy));
    r.bottom = int16_t(std::trunc(r.bottom * sy));
    Suite().SetBoundsRect(GetItemRef(), r);
}

void ItemADMPane::DoShow(unsigned char show)
{
    Suite().Show(GetItemRef(), show != 0);
}

void ItemADMPane::DoHide()
{
    Suite().Show(GetItemRef(), false);
}

bool ItemADMPane::Visible()
{
    return Suite().IsVisible(GetItemRef());
}

void ItemADMPane::BeTarget()
{
    Suite().Invalidate(GetItemRef());
}

void ItemADMPane::BeNotTarget()
{
    Suite().Invalidate(GetItemRef());
}

// 96 / 72 = 1.33 rounds up to 2, giving 144, while 72 stays 72. For negatives the subtraction
// makes ceil round downwards: -96 gives ceil(-2.33) = -2, so -144.
float ItemADMPane::RoundResolution(float dotsPerInch)
{
    const double q = double(dotsPerInch) / 72.0;
    const long n = q >= 0 ? long(std::ceil(q)) : long(std::ceil(q - 0.99999));
    return float(n * 72);
}

// Setting 0 clears the stored value, and the next GetScreenResolution measures again.
void ItemADMPane::SetScreenResolution(float dotsPerInch)
{
    mScreenResolution = RoundResolution(dotsPerInch);
}

float ItemADMPane::GetScreenResolution()
{
    if (mScreenResolution != 0)
        return mScreenResolution;
    // Without a display the toolkit has no screen to measure (it complains
    // on the standard error when asked): 72 dots per inch, as for a display
    // that does not report its size.
    if (!qeladm::DisplayOpen())
        return 72.0f;
    const wxSize pixels = wxGetDisplaySize();
    const wxSize millimetres = wxGetDisplaySizeMM();
    // A display that does not report its size counts as 72 dots per inch.
    const double measured = millimetres.x > 0 ? pixels.x / double(millimetres.x) * 25.4 : 72.0;
    // 1920 pixels over 508 mm measure 96 dots per inch, stored as 144.
    mScreenResolution = RoundResolution(float(measured));
    return mScreenResolution;
}
