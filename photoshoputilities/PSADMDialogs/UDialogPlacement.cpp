/*
 * Saves dialog bounds as four preference values under a prefix, and restores or centres dialogs
 * against the current displays. Both loading functions read through readBounds and apply the
 * result through place, which moves the dialog only if the rectangle meets a display. The centring
 * functions share centre, which keeps the dialog's size.
 */
#include "UDialogPlacement.h"

#include "CStPrefFileXML.h"
#include "UMacWindows.h"

#include <algorithm>
#include <string>

namespace {

// The rectangle is written only after all four values were read, so a missing key never leaves it
// half filled.
bool readBounds(const char* prefix, ADMRect& r)
{
    const std::string p = prefix ? prefix : "";
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    if (!CStPrefFileXML::GetInt32((p + ".top").c_str(), &top) ||
        !CStPrefFileXML::GetInt32((p + ".left").c_str(), &left) ||
        !CStPrefFileXML::GetInt32((p + ".bottom").c_str(), &bottom) ||
        !CStPrefFileXML::GetInt32((p + ".right").c_str(), &right))
        return false;
    r = {int16(top), int16(left), int16(bottom), int16(right)};
    return true;
}

bool empty(const ADMRect& r)
{
    return r.left == r.right && r.top == r.bottom;
}

// On a display from 0 to 1920, a dialog 400 wide gets its left edge at 960 - 200 = 760.
void centre(qelADMDialogSuite5& dialogs, IADMDialog dialog, const ADMRect& s)
{
    ADMRect b{};
    dialogs.GetBoundsRect(dialog, &b);
    const int w = b.right - b.left, h = b.bottom - b.top;
    const int left = s.left + (s.right - s.left) / 2 - w / 2;
    const int top = s.top + (s.bottom - s.top) / 2 - h / 2;
    dialogs.SetBoundsRect(dialog, ADMRect{int16(top), int16(left), int16(top + h), int16(left + w)});
}

// The saved rectangle cut to the display on the sides asked.
ADMRect clipped(const ADMRect& r, const ADMRect& d, bool clipRight, bool clipBottom)
{
    if (!clipRight && !clipBottom)
        return r;
    // Asking for either side also cuts the top and left. The side not asked for then gets its
    // saved value back.
    ADMRect out{std::max(r.top, d.top), std::max(r.left, d.left), std::min(r.bottom, d.bottom),
                std::min(r.right, d.right)};
    if (!clipRight)
        out.right = r.right;
    if (!clipBottom)
        out.bottom = r.bottom;
    return out;
}

// The second display is tested after the main one, so for a rectangle lying on both, its bounds
// are the ones that remain. A rectangle on neither display leaves the dialog where it is, and the
// result is still true.
bool place(qelADMDialogSuite5& dialogs, IADMDialog dialog, const ADMRect& r, bool clipRight, bool clipBottom)
{
    ADMRect main{};
    if (!UMacWindows::GetDisplayMainRect(main))
        return true;
    if (IsOnDisplay(r, main))
        dialogs.SetBoundsRect(dialog, clipped(r, main, clipRight, clipBottom));
    ADMRect second{};
    if (UMacWindows::GetDisplay2Rect(second) && IsOnDisplay(r, second))
        dialogs.SetBoundsRect(dialog, clipped(r, second, clipRight, clipBottom));
    return true;
}

} // namespace

bool IsOnDisplay(const ADMRect& r, const ADMRect& d)
{
    if (!(d.top <= r.bottom && d.left <= r.right && d.right >= r.left && d.bottom >= r.top))
        return false;
    const int w = std::min(r.right, d.right) - std::max(r.left, d.left);
    const int h = std::min(r.bottom, d.bottom) - std::max(r.top, d.top);
    // One positive extent is enough: a rectangle starting at 1920 beside a display ending at 1920
    // has width 0 but counts through its shared height. Touching at a corner gives 0 for both and
    // does not count.
    return w > 0 || h > 0;
}

bool SaveDialogBoundsRect(qelADMDialogSuite5& dialogs, IADMDialog dialog, const char* prefix)
{
    ADMRect b{};
    dialogs.GetBoundsRect(dialog, &b);
    const std::string p = prefix ? prefix : "";
    CStPrefFileXML::SetInt16((p + ".top").c_str(), b.top);
    CStPrefFileXML::SetInt16((p + ".left").c_str(), b.left);
    CStPrefFileXML::SetInt16((p + ".bottom").c_str(), b.bottom);
    return CStPrefFileXML::SetInt16((p + ".right").c_str(), b.right);
}

bool LoadDialogPosition(qelADMDialogSuite5& dialogs, IADMDialog dialog, const char* prefix)
{
    ADMRect saved{};
    if (!readBounds(prefix, saved))
        return false;
    ADMRect b{};
    dialogs.GetBoundsRect(dialog, &b);
    // The size comes from the dialog's present bounds: a saved corner of top 100, left 50 and a
    // dialog 300 high and 400 wide give bottom 400 and right 450.
    const ADMRect r{saved.top, saved.left, int16(saved.top + (b.bottom - b.top)),
                    int16(saved.left + (b.right - b.left))};
    return place(dialogs, dialog, r, false, false);
}

bool LoadDialogBoundsRect(qelADMDialogSuite5& dialogs, IADMDialog dialog, const char* prefix, bool clipRight,
                          bool clipBottom)
{
    ADMRect saved{};
    if (!readBounds(prefix, saved))
        return false;
    return place(dialogs, dialog, saved, clipRight, clipBottom);
}

void CenterDialogMainScreen(qelADMDialogSuite5& dialogs, IADMDialog dialog)
{
    ADMRect main{};
    if (UMacWindows::GetDisplayMainRect(main))
        centre(dialogs, dialog, main);
}

void CenterDialogSecondScreen(qelADMDialogSuite5& dialogs, IADMDialog dialog)
{
    ADMRect second{};
    UMacWindows::GetDisplay2Rect(second);
    // The rectangle starts as zeros, so if the call leaves it untouched it counts as empty and the
    // dialog is not moved.
    if (!empty(second))
        centre(dialogs, dialog, second);
}

void CenterDialogMainDialog(qelADMDialogSuite5& dialogs, IADMDialog dialog, const ADMRect& rect)
{
    centre(dialogs, dialog, rect);
}

void ResizeDialogItemsADMVersion(IADMDialog) {}
