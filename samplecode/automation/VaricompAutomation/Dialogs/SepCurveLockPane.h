#pragma once

// The strips beside the filter editors' curves (the gradient bases and the
// hue spectrum) carry a padlock that shows whether their curve is locked
// against colours the eyedropper adds, and a double click on it toggles
// the lock. This is what they share: the two icons (image handles, not
// owned), the curve attached from the selected filter (not owned, or none)
// and the icon's square of 14 by 14 pixels at the right end of the item,
// centred vertically (its top 2 pixels below the centre line's, its right
// edge 2 pixels in). The lock travels with the filter; toggling it records
// no undo step.

#include "ItemADMPane.h"
#include "qelADMDrawer.h"

class CCurveBezier;

class SepCurveLockPane : public ItemADMPane {
public:
    static constexpr int kIconSize = 14;
    static constexpr ADMModifiers kDoubleClick = 2048;
    static constexpr int32 kButtonUp = -2;

    SepCurveLockPane(qelADMItemSuite& suite, IADMItem item, ADMIconRef locked, ADMIconRef unlocked,
                     void* userData = nullptr);

    CCurveBezier* GetCurve() const { return _curve; }
    // The icon's square in the item's local rectangle: top, left, bottom,
    // right with the bottom and right edges inside the square.
    static ADMRect IconRect(const ADMRect& local);

protected:
    void SetCurve(CCurveBezier* curve) { _curve = curve; }
    // The locked or unlocked icon, with a curve attached only.
    void DrawLock(IADMDrawer drawer, const ADMRect& local);
    // Frames the local rectangle in skin part 11 and clears inside it;
    // answers the area inside the cleared ring.
    ADMRect DrawFrame(IADMDrawer drawer, const ADMRect& local);
    // A double click's button-up on the icon toggles the curve's lock;
    // the item's own tracking follows.
    bool Track(IADMTracker tracker) override;
    ADMRect Local();

private:
    ADMIconRef _locked;
    ADMIconRef _unlocked;
    CCurveBezier* _curve = nullptr;
};
