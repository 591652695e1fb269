/*
 * Shows the attached curve's lock as a padlock and toggles it on a double click. DrawLock and
 * Track both take the icon's place from IconRect, so picture and hit area match as long as
 * DrawLock is given the item's local rectangle. The state lives in the curve and is read at each
 * draw, so a toggle only has to invalidate the item.
 */
#include "SepCurveLockPane.h"

#include "CCurveBezier.h"
#include "GlobalsADMItem.h"
#include "qelADMTracker.h"

SepCurveLockPane::SepCurveLockPane(qelADMItemSuite& suite, IADMItem item, ADMIconRef locked,
                                   ADMIconRef unlocked, void* userData)
    : ItemADMPane(suite, item, userData), _locked(locked), _unlocked(unlocked)
{
}

ADMRect SepCurveLockPane::Local()
{
    ADMRect local{0, 0, 0, 0};
    if (GetItemRef())
        Suite().GetLocalRect(GetItemRef(), &local);
    return local;
}

// For a local rectangle of top 0, bottom 20 and right 100 the top is 10 - 7 + 2 = 5 and the left
// 100 - 14 - 2 = 84, which gives 5, 84, 19, 98.
ADMRect SepCurveLockPane::IconRect(const ADMRect& local)
{
    const int top = local.top + (local.bottom - local.top) / 2 - kIconSize / 2 + 2;
    const int left = local.right - kIconSize - 2;
    return ADMRect{short(top), short(left), short(top + kIconSize), short(left + kIconSize)};
}

ADMRect SepCurveLockPane::DrawFrame(IADMDrawer drawer, const ADMRect& local)
{
    qelADMDrawerSuite5 d;
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(11));
    d.DrawRect(drawer, local, 1, 0);
    const ADMRect cleared{short(local.top + 1), short(local.left + 1), short(local.bottom - 1),
                          short(local.right - 1)};
    d.ClearRect(drawer, cleared);
    // One more pixel is left free on each side: a local 0, 0, 20, 100 is cleared in 1, 1, 19, 99
    // and answered as 2, 2, 18, 98.
    return ADMRect{short(cleared.top + 1), short(cleared.left + 1), short(cleared.bottom - 1),
                   short(cleared.right - 1)};
}

void SepCurveLockPane::DrawLock(IADMDrawer drawer, const ADMRect& local)
{
    if (!_curve)
        return;
    ADMIconRef icon = _curve->IsLockedAdd() ? _locked : _unlocked;
    if (!icon)
        return;
    const ADMRect square = IconRect(local);
    qelADMDrawerSuite5().DrawRecoloredIcon(drawer, icon, ADMPoint{square.top, square.left}, 0);
}

bool SepCurveLockPane::Track(IADMTracker tracker)
{
    qelADMTrackerSuite t;
    // Acts on the button-up only, so one double click toggles once. Without a curve the event goes
    // straight to the base class.
    if (tracker && _curve && t.GetAction(tracker) == kButtonUp && (t.GetModifiers(tracker) & kDoubleClick)) {
        ADMPoint at{};
        t.GetPoint(tracker, &at);
        const ADMRect square = IconRect(Local());
        if (at.h >= square.left && at.h <= square.right && at.v >= square.top && at.v <= square.bottom) {
            if (_curve->IsLockedAdd())
                _curve->UnLockAdd();
            else
                _curve->LockAdd();
            if (GetItemRef())
                Suite().Invalidate(GetItemRef());
        }
    }
    return ItemADMPane::Track(tracker);
}
