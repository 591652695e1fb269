// The view container's drawing: the rules and body drawers of the layout
// render the visible header strip and cells into their pictures, which the
// pane blits inside its frame.
#include "ViewContainerPaneDD.h"

#include "CLayout.h"
#include "CLayoutRules.h"
#include "CLytNDrawer.h"
#include "qelADMDrawer.h"

#include <cmath>

namespace {

// Copies the skin's colour into the NRGBColor type that the layout drawers take.
NRGBColor skinPart(int part)
{
    const ADMRGBColor* c = GlobalsADMItem::ColorPart(part);
    return NRGBColor(c->red, c->green, c->blue);
}

// Each edge is scaled on its own, so rectangles sharing an edge still share it afterwards: at
// scale 1.5, an edge at 3 becomes 4.5 and lands on 4.
NRect<long> scaled(const VRect& r, double scale)
{
    // Truncated toward zero.
    return NRect<long>{long(std::trunc(r.top * scale)), long(std::trunc(r.left * scale)),
                       long(std::trunc(r.bottom * scale)), long(std::trunc(r.right * scale))};
}

// Equal or reversed edges count as empty; Draw uses this to skip rendering a strip that has no
// room.
bool notEmpty(const NRect<long>& r)
{
    return r.top < r.bottom && r.left < r.right;
}

constexpr int kFramePart = 11;

} // namespace

// Builds both drawers with the pane's current colours. Separators fall back to the frame colour
// when none was set, while the other unset colours go in as null.
int ViewContainerPaneDD::Init()
{
    const NRGBColor skin = skinPart(kFramePart);
    const NRGBColor line = mColorSet[kItemSeparatorColor] ? mColors[kItemSeparatorColor] : skin;
    // Init may run again on a live pane, so the old drawers are released first; nulling the
    // pointers avoids a second delete if an allocation below throws.
    delete mRulesDrawer;
    mRulesDrawer = nullptr;
    delete mBodyDrawer;
    mBodyDrawer = nullptr;
    mRulesDrawer = new CLytRulesContainerNDrawer(&line, &skin, Color(kTextColor));
    mBodyDrawer = new CLytBodyContainerNDrawer(&line, &skin, Color(kItemColor), Color(kSelectionColor),
                                               Color(kTextColor));
    mNeedsInit = false;
    // Runs last, when both drawers exist and the pane no longer counts as uninitialised.
    SetContainer(mContainer);
    return 0;
}

void ViewContainerPaneDD::Draw(IADMDrawer drawer)
{
    // Comes before the visibility test, so even a hidden pane has its drawers after the first draw
    // call.
    if (mNeedsInit)
        Init();
    if (!Visible())
        return;
    qelADMDrawerSuite5 d;
    ADMRect local{0, 0, 0, 0};
    Suite().GetLocalRect(GetItemRef(), &local);
    // Leaves one pixel on each side for the frame: a local area of 0 to 100 gives 1 to 99.
    const ADMRect inner{int16(local.top + 1), int16(local.left + 1), int16(local.bottom - 1),
                        int16(local.right - 1)};
    const float resolution = GetScreenResolution();
    const double scale = resolution / 72.0;
    const NRGBColor* background = Color(kBackColor);

    // All three are needed to render cells; without one, only the background and the outer frame
    // are drawn.
    if (!mContainer || !mLayout || !mFill) {
        if (background) {
            d.SetRGBColor(drawer, ADMRGBColor{background->red, background->green, background->blue});
            d.FillRect(drawer, inner);
        } else {
            d.ClearRect(drawer, inner);
        }
    } else {
        const int lc = _leftColumnOffset();
        int rulesHeight = 0;
        bool rulesDrawn = false, bodyDrawn = false;
        if (mLayout->HasRules()) {
            rulesHeight = GetRulesHeight();
            VRect rules{};
            GetRulesVRect(&rules);
            rules.left += mOriginH; // the header scrolls with the cells, sideways only
            rules.right += mOriginH;
            const NRect<long> r = scaled(rules, scale);
            if (notEmpty(r)) {
                TLytRulesContext record{mLayout, mSeparatorWidth, mSeparatorHeight, scale, GetColumns()};
                mRulesDrawer->UpdateOffscreen(r, &record, background, resolution);
                rulesDrawn = true;
            }
        }
        VRect body{};
        GetBodyVRect(&body);
        // Moves the view rectangle into content coordinates: with mOriginV 40, a body from 0 to
        // 100 becomes 40 to 140, then 80 to 280 at scale 2.
        body.top += mOriginV;
        body.bottom += mOriginV;
        body.left += mOriginH;
        body.right += mOriginH;
        const NRect<long> b = scaled(body, scale);
        if (notEmpty(b)) {
            // Going through ItemPane* first fixes which base's address is passed, since void*
            // keeps no type to adjust it later.
            const bool target = IsTarget(static_cast<void*>(static_cast<ItemPane*>(this)));
            // The values are matched by position, so their order must follow the members of
            // TLytBodyContext.
            TLytBodyContext record{mContainer,
                                   mLayout,
                                   mFill,
                                   GetRows(),
                                   GetColumns(),
                                   1,
                                   mHorizontal != 0,
                                   mDrawCompact,
                                   mHideBackground,
                                   mSeparatorWidth,
                                   mSeparatorHeight,
                                   scale,
                                   true,
                                   target};
            mBodyDrawer->UpdateOffscreen(b, &record, background, resolution);
            bodyDrawn = true;
        }
        const NRGBColor frame = skinPart(kFramePart);
        if (rulesDrawn) {
            Offscreen().Draw(drawer, inner.left + lc, inner.top, mRulesDrawer->GetOffscreen());
            d.SetRGBColor(drawer, ADMRGBColor{frame.red, frame.green, frame.blue});
            d.DrawRect(drawer,
                       ADMRect{int16(inner.top - 1), int16(inner.left - 1), int16(inner.top + rulesHeight),
                               int16(inner.left + lc)},
                       1, 0);
        }
        // Without rules, rulesHeight is still 0 and the cells start at the top of the inner area.
        if (bodyDrawn)
            Offscreen().Draw(drawer, inner.left + lc, inner.top + rulesHeight, mBodyDrawer->GetOffscreen());
    }
    // Drawn last and on the full local rectangle, so the pictures cannot cover the border.
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(kFramePart));
    d.DrawRect(drawer, local, 1, 0);
}
