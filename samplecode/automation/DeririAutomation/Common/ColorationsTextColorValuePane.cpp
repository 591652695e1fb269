/*
 * Lets the user pick the colour space of a colour text from a menu. The constructor opens the item
 * to mouse events, Track turns a qualifying release into a menu position, and DoContextualMenu
 * builds the menu from kSpaceEntries and stores the chosen space through SetColorSpace. An entry's
 * index in that table is also its id in the menu, so adding, checking and reading back a choice
 * share one numbering.
 */
#include "ColorationsTextColorValuePane.h"

#include "StdContextualPopup.h"

#include "qelADMBasic.h"
#include "qelADMTracker.h"

namespace {

constexpr int32 kButtonUp = -2;
constexpr unsigned short kModRightButton = 256;

} // namespace

ColorationsTextColorValuePane::ColorationsTextColorValuePane(qelADMItemSuite& suite, IADMItem item,
                                                             void* userData)
    : StaticTextColorValuePane(suite, item, userData)
{
    if (item)
        suite.SetMask(item, -1);
}

ColorationsTextColorValuePane::~ColorationsTextColorValuePane() = default;

int ColorationsTextColorValuePane::EntryOfSpace(short space)
{
    // The separator's row also holds space 0, so it has to be passed over: space 0 answers entry
    // 3, not 1.
    for (size_t i = 0; i < kSpaceEntries.size(); ++i)
        if (int(i) != kSeparatorEntry && kSpaceEntries[i].space == space)
            return int(i);
    return -1;
}

bool ColorationsTextColorValuePane::Track(IADMTracker tracker)
{
    if (tracker && tracker->action == kButtonUp && (tracker->modifiers & kModRightButton)) {
        wxWindow* dialog = Suite().GetDialog(GetItemRef());
        qelADMBasicSuite4().SetCursor(dialog, Suite().GetPluginRef(GetItemRef()), "Photoshop Cursor Arrow",
                                      nullptr, 0, 0);
        ADMPoint at{0, 0};
        qelADMTrackerSuite().GetPoint(tracker, &at);
        ADMRect bounds{};
        Suite().GetBoundsRect(GetItemRef(), &bounds);
        // The item's top and left are added to the tracker's point, and IASPoint takes the
        // vertical value first: h 10, v 4 in an item at left 100, top 50 gives {54, 110}.
        DoContextualMenu(IASPoint{int16(at.v + bounds.top), int16(at.h + bounds.left)});
    }
    return BaseADMItem::Track(tracker);
}

void ColorationsTextColorValuePane::DoContextualMenu(IASPoint where)
{
    if (!sDialogSuite || !GetItemRef())
        return;
    auto* dialog = dynamic_cast<wxDialog*>(Suite().GetDialog(GetItemRef()));
    StdContextualPopup popup(*sDialogSuite, dialog);
    for (size_t i = 0; i < kSpaceEntries.size(); ++i) {
        if (int(i) == kSeparatorEntry)
            popup.AddSeparatorPopup(int(i));
        else
            popup.AddStrResItemPopup(kSpaceEntries[i].stringID, int(i));
    }
    const int current = EntryOfSpace(GetColorSpace());
    if (current != -1)
        popup.Check(current);
    popup.Show(where);
    const int chosen = popup.GetIndexSelected();
    // An index outside the table, or the separator's, leaves the space as it was; the test also
    // guards the table access below.
    if (chosen >= 0 && chosen < int(kSpaceEntries.size()) && chosen != kSeparatorEntry)
        SetColorSpace(kSpaceEntries[size_t(chosen)].space);
    Suite().Invalidate(GetItemRef());
    popup.Destroy();
}
