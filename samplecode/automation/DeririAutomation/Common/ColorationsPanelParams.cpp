/*
 * Helpers shared by the panels: resizing a group around one stretching rectangle, colouring a list
 * from the skin, scaling sizes and reaching the entries of a button's menu. The resize works out
 * how far each edge shifts, with one rule for both axes, then applies the shifts through a
 * member's own offset and inflate or, for plain items, through the suite.
 */
#include "ColorationsPanelParams.h"

#include "GlobalsADMItem.h"
#include "ItemADMPane.h"
#include "ViewContainerPaneDD.h"
#include "qelADMList.h"

namespace {

struct TShift {
    int dl, dt, dr, db;
};

// One axis: what spans the stretching range grows with it, what lies
// beyond its end (by its centre) moves, the rest stays.
void Axis(int low, int high, int stretchLow, int stretchHigh, int delta, int& dLow, int& dHigh)
{
    // With a stretch of 100 to 300 and a delta of 50, 80 to 320 grows to 370, 310 to 350 moves to
    // 360 to 400, and 10 to 90 stays. Spanning is tested first because a span such as 100 to 600
    // also has its centre beyond 300.
    dLow = dHigh = 0;
    if (low <= stretchLow && high >= stretchHigh)
        dHigh = delta;
    else if (low + high >= 2 * stretchHigh)
        dLow = dHigh = delta;
}

TShift ShiftOf(const Rect& r, const Rect& stretch, int dw, int dh)
{
    TShift s{};
    Axis(r.left, r.right, stretch.left, stretch.right, dw, s.dl, s.dr);
    Axis(r.top, r.bottom, stretch.top, stretch.bottom, dh, s.dt, s.db);
    return s;
}

void ShiftItem(qelADMItemSuite& items, wxControl* item, const Rect& stretch, int dw, int dh)
{
    ADMRect b{};
    items.GetBoundsRect(item, &b);
    const TShift s = ShiftOf(Rect{b.top, b.left, b.bottom, b.right}, stretch, dw, dh);
    items.Move(item, b.left + s.dl, b.top + s.dt);
    // An item that only moves keeps its size, since equal shifts of both edges cancel out.
    items.Size(item, b.right + s.dr - b.left - s.dl, b.bottom + s.db - b.top - s.dt);
}

} // namespace

void InflateAnchored(GroupPane& group, qelADMItemSuite& items, const std::function<wxControl*(int)>& itemOf,
                     const Rect& stretch, int dw, int dh)
{
    for (int i = 0; i < group.CountMembers(); ++i) {
        ItemPane* member = group.Member(i);
        Rect r{};
        member->GetBounds(&r);
        const TShift s = ShiftOf(r, stretch, dw, dh);
        if (s.dl || s.dt)
            member->DoOffset(s.dl, s.dt);
        // Only the growth is left to apply here, as the offset has already moved both edges.
        if (s.dr - s.dl || s.db - s.dt)
            member->DoInflate(s.dr - s.dl, s.db - s.dt);
    }
    // The frame, when the group has one, is among its ids.
    for (int i = 0; i < group.CountIDs(); ++i)
        if (wxControl* item = itemOf(group.ID(i)))
            ShiftItem(items, item, stretch, dw, dh);
}

void ColorListFromSkin(ViewContainerPaneDD& list)
{
    const auto skin = [](int part) {
        // A part without a colour in the skin comes out black.
        const ADMRGBColor* c = GlobalsADMItem::ColorPart(part);
        return c ? RGBColor{c->red, c->green, c->blue} : RGBColor{0, 0, 0};
    };
    RGBColor back = skin(18), separator = skin(11), item = skin(1), selection = skin(20), text = skin(29);
    list.SetBackColor(&back);
    list.SetItemSeparatorColor(&separator);
    list.SetItemColor(&item);
    list.SetSelectionColor(&selection);
    list.SetTextColor(&text);
}

int ScaledSize(double units, double scale)
{
    const double product = units * scale;
    // The cast cuts toward zero, so the half is added on the side of the sign: 2.5 gives 3 and
    // -2.5 gives -3.
    return int(product < 0 ? product - 0.5 : product + 0.5);
}

namespace {
qelADMEntry* menuEntry(ItemADMPane& button, int index)
{
    qelADMList* list = button.GetItemRef() ? button.Suite().GetList(button.GetItemRef()) : nullptr;
    // Null stands for a button without an item, an item without a list and an index out of range
    // alike.
    return list && index >= 0 && index < list->NumberOfEntries() ? list->IndexEntry(index) : nullptr;
}
} // namespace

void EnableMenuEntry(ItemADMPane& button, int index, bool on)
{
    if (qelADMEntry* entry = menuEntry(button, index))
        entry->Enable(on);
}

bool MenuEntryEnabled(ItemADMPane& button, int index)
{
    qelADMEntry* entry = menuEntry(button, index);
    return entry && !entry->IsSeparator() && entry->IsEnabled();
}
