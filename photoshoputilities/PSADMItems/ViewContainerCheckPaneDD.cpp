/*
 * Adds a strip of check boxes to the scrolling view container and turns mouse events in it into
 * marks on the container's items. Track sorts each event by action, modifiers and position, _rowAt
 * turns the point into an item index, and _setChecked changes the mark and announces it. Draw lets
 * the base paint first and then puts the strip on top from an offscreen image, which needs the
 * drawer that Init creates. The left column fields shared with the base move its cells right, so
 * drawing and hit testing agree on where the strip ends.
 */
#include "ViewContainerCheckPaneDD.h"

#include "CContainerMarked.h"
#include "CLayout.h"
#include "GlobalsADMItem.h"
#include "qelADMDrawer.h"
#include "qelADMTracker.h"

#include <cmath>

namespace {

constexpr int kSkinBackground = 0, kSkinLine = 11;
constexpr int32 kDown = 2, kDragged = 1, kUp = -2;
constexpr unsigned short kOption = 0x80;

RGBColor skin(int part)
{
    // A part without a skin colour comes out black.
    const ADMRGBColor* c = GlobalsADMItem::ColorPart(part);
    return c ? RGBColor{c->red, c->green, c->blue} : RGBColor{0, 0, 0};
}

RGBColor orSkin(const NRGBColor* colour, int part)
{
    return colour ? RGBColor{colour->red, colour->green, colour->blue} : skin(part);
}

} // namespace

ViewContainerCheckPaneDD::ViewContainerCheckPaneDD(qelADMItemSuite& suite, IADMItem item,
                                                   CMemoryController* controller, CContainerMarked* container,
                                                   CLayout* layout, CLayoutFillData* fill, int32_t pictureBase,
                                                   void* userData)
    : ViewContainerPaneDD(suite, item, controller, container, layout, fill, userData), mPictureBase(pictureBase)
{
    // The cells begin right of the check column: its width plus one spacing.
    mLeftColumnWidth = int16_t(kCheckWidth);
    // One spacing follows the boxes, so with a spacing of 1 the column takes 22 + 1 * 1 = 23
    // pixels.
    mLeftColumnSeparators = 1;
}

ViewContainerCheckPaneDD::~ViewContainerCheckPaneDD()
{
    // The base destructor's call of Destroy reaches only the base version, so the drawer is freed
    // here. After an earlier Destroy the pointer is null and the delete does nothing.
    delete mDrawer;
}

ItemPane* ViewContainerCheckPaneDD::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The clone works on the same container, layout and filler, but is given no controller.
    auto* pane = new ViewContainerCheckPaneDD(Suite(), copy, nullptr, GetContainer(), GetLayout(), GetFillLayout(),
                                              mPictureBase, GetUserData());
    pane->Copy(this);
    return pane;
}

void ViewContainerCheckPaneDD::Copy(ViewContainerCheckPaneDD* source)
{
    // The drawer and the tracking state are left out: the copy makes a drawer in its own Init, so
    // two panes never delete the same one.
    ViewContainerPaneDD::Copy(source);
    mPictureBase = source->mPictureBase;
    mCheckWidth = source->mCheckWidth;
    mLeftColumnWidth = source->mLeftColumnWidth;
    mLeftColumnSeparators = source->mLeftColumnSeparators;
    mCheckMessage = source->mCheckMessage;
    mUncheckMessage = source->mUncheckMessage;
}

int ViewContainerCheckPaneDD::Init()
{
    // A second Init replaces the drawer instead of leaking the first.
    delete mDrawer;
    mDrawer = new CPICheckViewContainerDrawerGW(mPictureBase);
    // A colour set on the pane wins over the skin's. The drawer gets its colours here, so Init has
    // to run again to pass on a later change.
    const RGBColor unselected = orSkin(Color(kItemColor), kSkinBackground);
    mDrawer->SetColors(orSkin(Color(kItemSeparatorColor), kSkinLine), skin(kSkinLine), &unselected,
                       orSkin(Color(kSelectionColor), kSkinBackground));
    return ViewContainerPaneDD::Init();
}

void ViewContainerCheckPaneDD::Destroy()
{
    delete mDrawer;
    mDrawer = nullptr;
    ViewContainerPaneDD::Destroy();
}

void ViewContainerCheckPaneDD::SetContainer(CContainerMarked* container)
{
    ViewContainerPaneDD::SetContainer(container);
}

void ViewContainerCheckPaneDD::ChangeMessage(int oldMessage, int newMessage)
{
    // Both tests run, so one call renames both messages when they share the old number.
    if (mCheckMessage == oldMessage)
        mCheckMessage = newMessage;
    if (mUncheckMessage == oldMessage)
        mUncheckMessage = newMessage;
    ViewContainerPaneDD::ChangeMessage(oldMessage, newMessage);
}

void ViewContainerCheckPaneDD::NotifyCheckMessage(int row)
{
    // Listeners get the address of this local, which is valid only during the announcement.
    int32_t value = row;
    Announce(mCheckMessage, &value);
}

void ViewContainerCheckPaneDD::NotifyUncheckMessage(int row)
{
    int32_t value = row;
    Announce(mUncheckMessage, &value);
}

void ViewContainerCheckPaneDD::Draw(IADMDrawer drawer)
{
    ViewContainerPaneDD::Draw(drawer);
    if (!Visible() || !GetContainer() || !GetLayout() || !mDrawer)
        return;
    const Rect inner = GetViewLocalRect();
    VRect body{};
    GetBodyVRect(&body);
    const float resolution = GetScreenResolution();
    const double scale = resolution / 72.0;
    const int width = mLeftColumnWidth + mLeftColumnSeparators * mSeparatorWidth;
    // The strip starts at the scroll origin, is as high as the visible body, and is scaled from 72
    // per inch to the screen. At 144 the scale is 2, so origin 40 and a body of 100 give top 80
    // and bottom 280.
    const qelTypes::VRect column{int32_t(std::lround(GetOriginV() * scale)), int32_t(std::lround(GetOriginH() * scale)),
                       int32_t(std::lround((GetOriginV() + body.bottom - body.top) * scale)),
                       int32_t(std::lround((GetOriginH() + width) * scale))};
    if (column.bottom <= column.top || column.right <= column.left)
        return;
    // GetItemHeight includes the spacing between rows, which is taken off because the context
    // carries it separately.
    TCheckColumnContext context{Suite().GetPluginRef(GetItemRef()),
                                GetContainer(),
                                mCheckWidth,
                                GetItemHeight() - mSeparatorHeight,
                                mSeparatorWidth,
                                mSeparatorHeight,
                                scale};
    if (mDrawer->UpdateOffscreen(&column, &context, nullptr, resolution) != 0)
        return;
    mDrawer->DrawOffscreen(int16_t(inner.left), int16_t(inner.top + GetRulesHeight()), drawer);
    qelADMDrawerSuite5 d;
    ADMRect local{0, 0, 0, 0};
    Suite().GetLocalRect(GetItemRef(), &local);
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(kSkinLine));
    d.DrawRect(drawer, local, 1, 0);
}

bool ViewContainerCheckPaneDD::_inColumn(Point point)
{
    const Rect inner = GetViewLocalRect();
    // The range starts at 0 and not at the view's left edge, so a click in the left margin still
    // counts as the column.
    return point.h >= 0 && point.h < inner.left + mLeftColumnWidth + mLeftColumnSeparators * mSeparatorWidth;
}

bool ViewContainerCheckPaneDD::_inBodyRows(Point point)
{
    const Rect inner = GetViewLocalRect();
    Rect bounds{0, 0, 0, 0};
    GetBounds(&bounds);
    return point.v >= inner.top + GetRulesHeight() && point.v < bounds.bottom - bounds.top;
}

int ViewContainerCheckPaneDD::_rowAt(Point point)
{
    const int height = GetItemHeight();
    CContainerMarked* container = GetContainer();
    if (!container || height <= 0 || !_inBodyRows(point))
        return -1;
    const Rect inner = GetViewLocalRect();
    // Takes one item per row. With rows 20 high and the origin at 30, a point 45 below the body's
    // top gives (45 + 30) / 20 = 3, and with a base item of 1 the index 4. The horizontal position
    // plays no part.
    const int row = (point.v - (inner.top + GetRulesHeight()) + GetOriginV()) / height;
    return row >= 0 && row < container->CountItems() ? container->BaseItem() + row : -1;
}

void ViewContainerCheckPaneDD::_setChecked(int row, bool on)
{
    // Announces without comparing with the old state, so callers make sure that there is a change,
    // a container and a valid row.
    CContainerMarked* container = GetContainer();
    if (on) {
        container->MarkItemBit(row, CPICheckViewContainerDrawerGW::kChecked);
        NotifyCheckMessage(row);
    } else {
        container->UnmarkItemBit(row, CPICheckViewContainerDrawerGW::kChecked);
        NotifyUncheckMessage(row);
    }
}

bool ViewContainerCheckPaneDD::Track(IADMTracker tracker)
{
    CContainerMarked* container = GetContainer();
    if (!container || !GetLayout() || !tracker)
        return BaseADMItem::Track(tracker);
    ADMPoint at{0, 0};
    qelADMTrackerSuite().GetPoint(tracker, &at);
    const Point point{at.v, at.h};
    const auto modifiers = static_cast<unsigned short>(tracker->modifiers);
    const int32 action = tracker->action;
    const int row = _rowAt(point);

    if (action == kDown && _inColumn(point) && row != -1) {
        // The cast to ItemPane comes first because the base's Destroy compares the target with
        // exactly that pointer.
        SetTarget(static_cast<void*>(static_cast<ItemPane*>(this)));
        const bool on = !container->TestItemBit(row, CPICheckViewContainerDrawerGW::kChecked);
        // The new state is kept for the drag that may follow, so passing over a box again does not
        // flip it back.
        mTracking = on ? 1 : 0;
        _setChecked(row, on);
        Suite().Invalidate(GetItemRef());
        return BaseADMItem::Track(tracker);
    }
    if (action == kUp && modifiers == kOption) {
        // Checked boxes are cleared first, the row under the mouse included, so listeners hear
        // that row unchecked and then checked. With no row there, all boxes stay cleared.
        for (int i = 0; i < container->CountItems(); ++i) {
            const int index = container->BaseItem() + i;
            if (container->TestItemBit(index, CPICheckViewContainerDrawerGW::kChecked))
                _setChecked(index, false);
        }
        if (row != -1)
            _setChecked(row, true);
        Suite().Invalidate(GetItemRef());
        return BaseADMItem::Track(tracker);
    }
    if (action == kDragged && _inColumn(point) && _inBodyRows(point)) {
        // Rows that already have the state are skipped, so holding the mouse over one row
        // announces it once.
        if (row != -1 && container->TestItemBit(row, CPICheckViewContainerDrawerGW::kChecked) != (mTracking != 0))
            _setChecked(row, mTracking != 0);
        Suite().Invalidate(GetItemRef());
        return BaseADMItem::Track(tracker);
    }
    return ViewContainerPaneDD::Track(tracker);
}
