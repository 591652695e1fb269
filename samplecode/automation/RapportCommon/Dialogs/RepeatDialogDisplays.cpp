/*
 * Stretches a dialog over the displays and keeps its controls on the main one. The designed bounds
 * are read before any resizing, since both the display calculation and the minimum size need them.
 * Items move last, and only when the main display does not start at the dialog's left edge.
 */
#include "RepeatDialogDisplays.h"

#include "UMacWindows.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <wx/control.h>
#include <wx/dialog.h>

namespace {

Rect toRect(const ADMRect& r)
{
    // Coordinates are narrowed to 16 bits, so they must lie within -32768 to 32767.
    return Rect{short(r.top), short(r.left), short(r.bottom), short(r.right)};
}

ADMRect toADM(const Rect& r)
{
    return ADMRect{r.top, r.left, r.bottom, r.right};
}

} // namespace

TDialogDisplays CoverRepeatDialogDisplays(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, wxDialog* dialog,
                                          long bannerItem)
{
    ADMRect designed{};
    dialogs.GetBoundsRect(dialog, &designed);
    ADMRect main{}, second{};
    const bool haveMain = UMacWindows::GetDisplayMainRect(main);
    if (!haveMain || !UMacWindows::GetDisplay2Rect(second))
        second = ADMRect{0, 0, 0, 0};
    const Rect mainRect = toRect(main);
    TDialogDisplays displays = DialogOverDisplays(toRect(designed), haveMain ? &mainRect : nullptr, toRect(second));
    if (!haveMain)
        return displays;
    dialogs.SetBoundsRect(dialog, toADM(displays.bounds));
    dialogs.SetMinWidth(dialog, designed.right - designed.left);
    dialogs.SetMinHeight(dialog, designed.bottom - designed.top);
    const int shift = displays.main.left;
    if (shift == 0 || IsEmptyDisplay(displays.second))
        return displays;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* item = dynamic_cast<wxControl*>(child)) {
            ADMRect r{};
            items.GetBoundsRect(item, &r);
            // With a shift of 1920, an item at 20 moves to 1940 and the banner item at 20 moves to
            // 3860.
            const int more = bannerItem > 0 && items.GetID(item) == bannerItem ? shift : 0;
            items.Move(item, r.left + shift + more, r.top);
        }
    return displays;
}
