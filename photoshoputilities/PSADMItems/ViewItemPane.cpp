/*
 * Shows a single data record through a layout in a scrollable pane and reports clicks, long
 * presses and scrolling as messages. The filler loads record 0 into the layout's body, from which
 * sizes, hit tests and drawing are then taken, so the body has to be filled before it is read. The
 * origin is the shared scroll position: mouse points add it, rectangles subtract it, and changes
 * to it are sent to the scroll bars. Messages coming back scroll the pane or bring an edited
 * value, which is written through the body to the data. Two timers, for the long press and for the
 * step to the next field, find the pane through the item's custom data.
 */
#include "ViewItemPane.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillData.h"
#include "CLayoutItem.h"
#include "CLytBodyItemNDrawer.h"
#include "ULayoutFiller.h"
#include "ViewPaneSupport.h"
#include "qelADMDrawer.h"
#include "qelADMTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Layout sizes are taken at 72 to the inch throughout; Draw alone scales them to the screen.
constexpr double kLayoutResolution = 72;
constexpr int kFramePart = 11;
constexpr int32 kDown = 2, kUp = -2;
// Prefixed: the pane has message slots of the same names.
constexpr unsigned short kModRight = 256, kModDoubleClick = 2048;

// The position in this list is the MessageSlot, so the order has to match that enumeration. A
// missing entry would not be noticed by the compiler, as std::array fills the rest with 0.
constexpr std::array<int64_t, ViewItemPane::kMessageCount> kDefaultMessages = {
    18101, 18102,                      // offset, inflate
    18020, 18022, 18024, 18026, 18028, // horizontal value, minimum, maximum, large and small step
    18021, 18023, 18025, 18027, 18029, // the same vertically
    18209,                             // layout changed
    18204, 18205, 18075, 18076,        // double click, right click, data changes, end edit
    0,     0,                          // mouse-down timer and abort
};

NRGBColor skinPart(int part)
{
    const ADMRGBColor* c = GlobalsADMItem::ColorPart(part);
    return NRGBColor(c->red, c->green, c->blue);
}

} // namespace

ViewItemPane::ViewItemPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                           CLayout* layout, CLayoutFillData* fill, void* userData)
    : ItemADMPane(suite, item, userData), mController(controller), mLayout(layout), mFill(fill),
      mMessages(kDefaultMessages)
{
    // White is only a filler; mColorSet tells which slots really have been given a colour.
    mColors.fill(NRGBColor(65535, 65535, 65535));
    if (item) {
        // The timer procedures cast this pointer straight back to ViewItemPane, so it has to be
        // stored as exactly that type.
        suite.SetCustomData(item, this);
        suite.SetMask(item, -1);
    }
    if (mLayout && mFill && mLayout->GetBody())
        mFill->FillData(0, mLayout->GetBody(), 0);
}

ViewItemPane::~ViewItemPane()
{
    Destroy();
}

// Stops the timers before anything is released, since their procedures reach the pane through the
// custom data. The press timer is stopped directly, without the abort message that
// MouseDownStopTimer could send. The controller, layout and filler are not deleted here. A second
// call finds a null drawer and does no harm.
void ViewItemPane::Destroy()
{
    viewpane::StopTimer(*this, mMouseDownTimer);
    EditTextTABStopTimer();
    delete mDrawer;
    mDrawer = nullptr;
}

// The new pane works on the same controller, layout and filler; only the platform item is
// duplicated. The caller receives a newly allocated pane, or null if the item could not be copied.
ItemPane* ViewItemPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ViewItemPane(Suite(), copy, mController, mLayout, mFill, nullptr);
    pane->Copy(this);
    return pane;
}

// Takes over appearance and message numbers. The scroll position, the drawer and a running edit
// are not copied here.
void ViewItemPane::Copy(ViewItemPane* source)
{
    ItemADMPane::Copy(source);
    mMarginTop = source->mMarginTop;
    mMarginLeft = source->mMarginLeft;
    mMarginBottom = source->mMarginBottom;
    mMarginRight = source->mMarginRight;
    mSeparatorHeight = source->mSeparatorHeight;
    mSeparatorWidth = source->mSeparatorWidth;
    viewpane::CopySetColors(mColors, mColorSet, source->mColors, source->mColorSet);
    mDisabled = source->mDisabled;
    mMessages = source->mMessages;
}

// Builds the drawer from the present colours, replacing an earlier one. It runs when needed, from
// Notify or Draw, so several colour changes in a row cost a single rebuild.
int ViewItemPane::Init()
{
    const NRGBColor skin = skinPart(kFramePart);
    // A separator colour that was never set falls back to the frame's skin colour, not to the
    // white filler.
    const NRGBColor line = mColorSet[kItemSeparatorColor] ? mColors[kItemSeparatorColor] : skin;
    delete mDrawer;
    // The fields painted in the disabled colour keep it when drawn.
    const NRGBColor disabled(mDisabled.red, mDisabled.green, mDisabled.blue);
    mDrawer = new CLytBodyItemNDrawer(&line, &skin, Color(kTextColor), mShowAutoItems ? &disabled : nullptr);
    mNeedsInit = false;
    return 0;
}

void ViewItemPane::Notify(IADMNotifier notifier)
{
    if (mNeedsInit)
        Init();
    ItemADMPane::Notify(notifier);
}

void ViewItemPane::_setColor(ColorSlot slot, const RGBColor* color)
{
    if (!color)
        return;
    mColors[slot] = NRGBColor(color->red, color->green, color->blue);
    mColorSet[slot] = true;
}

void ViewItemPane::SetDisableColorItems(RGBColor* color)
{
    if (!color)
        return;
    mDisabled = *color;
    // The drawer is given this colour when it is built, so it has to be built again.
    mNeedsInit = true;
}

// ---- the layout and the filler ----

void ViewItemPane::_reset()
{
    // The origin is set back first, then limited and announced, and the scroll bars get their new
    // ranges before the repaint is requested.
    mOriginH = 0;
    mOriginV = 0;
    AdjustOrigin();
    AdjustScrollBars();
    Suite().Invalidate(GetItemRef());
}

void ViewItemPane::SetCTRL(CLayout* layout, CLayoutFillData* fill)
{
    mLayout = layout;
    mFill = fill;
    // The body is filled before _reset, because the scroll limits are calculated from its size.
    if (mLayout && mFill && mLayout->GetBody())
        mFill->FillData(0, mLayout->GetBody(), 0);
    if (mShowAutoItems)
        ShowDisableItems();
    _reset();
    // Sent last, so listeners find the new layout filled and the origin already reset.
    Send(kLayoutChanged, mLayout);
}

void ViewItemPane::SetLayout(CLayout* layout)
{
    SetCTRL(layout, mFill);
}

void ViewItemPane::SetFillLayout(CLayoutFillData* fill)
{
    mFill = fill;
    // The scroll position stays, and the new filler comes into play with the repaint, as Draw
    // hands it to the drawer.
    Suite().Invalidate(GetItemRef());
}

// ---- geometry and scrolling ----

Rect ViewItemPane::_innerRect()
{
    ADMRect r{0, 0, 0, 0};
    Suite().GetLocalRect(GetItemRef(), &r);
    // One pixel on each side is left for the frame that Draw puts around the item.
    return Rect{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)};
}

void ViewItemPane::GetBodyVRect(VRect* rect)
{
    const Rect inner = _innerRect();
    *rect = VRect{0, 0, inner.bottom - inner.top, inner.right - inner.left};
}

// The separator is included, and the result is 0 without a body. Callers therefore check for a
// positive size before dividing by it.
int ViewItemPane::GetItemWidth()
{
    if (!mLayout || !mLayout->GetBody())
        return 0;
    return int(mLayout->GetBody()->GetWidthPix(kLayoutResolution, 1, 0)) + mSeparatorWidth;
}

int ViewItemPane::GetItemHeight()
{
    if (!mLayout || !mLayout->GetBody())
        return 0;
    return int(mLayout->GetBody()->GetHeightPix(kLayoutResolution, 1, 0)) + mSeparatorHeight;
}

// The area within the margins in the coordinates of the bounds; GetViewLocalRect gives the same
// area measured from the pane's own corner.
Rect ViewItemPane::GetViewRect()
{
    Rect r{0, 0, 0, 0};
    GetBounds(&r);
    return Rect{int16_t(r.top + mMarginTop), int16_t(r.left + mMarginLeft), int16_t(r.bottom - mMarginBottom),
                int16_t(r.right - mMarginRight)};
}

Rect ViewItemPane::GetViewLocalRect()
{
    Rect r{0, 0, 0, 0};
    GetBounds(&r);
    return Rect{int16_t(mMarginTop), int16_t(mMarginLeft), int16_t(r.bottom - r.top - mMarginBottom),
                int16_t(r.right - r.left - mMarginRight)};
}

// The furthest the content can scroll. A body 500 wide with a separator of 2 in a view of 300
// gives 502 - 300 - 2 = 200. A body narrower than the view gives a negative number, which
// AdjustOrigin turns into 0.
int64_t ViewItemPane::_maximumH()
{
    const Rect view = GetViewLocalRect();
    return int64_t(GetItemWidth()) - (view.right - view.left) - mSeparatorWidth;
}

int64_t ViewItemPane::_maximumV()
{
    const Rect view = GetViewLocalRect();
    return int64_t(GetItemHeight()) - (view.bottom - view.top) - mSeparatorHeight;
}

// The messages carry pointers to 64-bit values; ListenToMessage reads the same width when a value
// comes back.
void ViewItemPane::_sendOrigin()
{
    Send(kHorizontalValue, &mOriginH);
    Send(kVerticalValue, &mOriginV);
}

void ViewItemPane::AdjustOrigin()
{
    // The lower limit is applied last, so 0 wins when the maximum is negative: an origin of 50
    // with a maximum of -100 becomes first -100 and then 0.
    mOriginH = std::max<int64_t>(0, std::min(mOriginH, _maximumH()));
    mOriginV = std::max<int64_t>(0, std::min(mOriginV, _maximumV()));
    _sendOrigin();
}

void ViewItemPane::AdjustScrollBars()
{
    const Rect view = GetViewLocalRect();
    // Values and slots are paired by position, so both lists have to be changed together. These
    // are 32-bit numbers, unlike the origins sent by _sendOrigin.
    int32_t values[] = {0, int32_t(_maximumH()), view.right - view.left, 4,
                        0, int32_t(_maximumV()), view.bottom - view.top, 4};
    const MessageSlot slots[] = {kHorizontalMinimum,   kHorizontalMaximum, kHorizontalLargeStep,
                                 kHorizontalSmallStep, kVerticalMinimum,   kVerticalMaximum,
                                 kVerticalLargeStep,   kVerticalSmallStep};
    for (size_t i = 0; i < std::size(slots); ++i)
        Send(slots[i], &values[i]);
}

// Moves by exactly the given distances; the limits are the business of AdjustOrigin. A distance of
// 0 in both directions sends nothing, so a scroll bar that echoes the present value does not start
// an endless exchange.
bool ViewItemPane::DoHand(long dh, long dv)
{
    if (dh == 0 && dv == 0)
        return false;
    mOriginH += dh;
    mOriginV += dv;
    Suite().Invalidate(GetItemRef());
    _sendOrigin();
    return true;
}

void ViewItemPane::DoInflate(int dw, int dh)
{
    ItemADMPane::DoInflate(dw, dh);
    // A new size changes the furthest position and the large step.
    AdjustScrollBars();
}

// Scrolls just far enough to show the element with a small border and answers true only if the
// origin moved. The repaint is left to the caller.
bool ViewItemPane::VisibleElement(long layoutIndex)
{
    TLayoutItemInfo info{};
    if (GetLayoutItem(layoutIndex, &info) == -1)
        return false;
    // With a view 300 wide at origin 0, an element from 350 to 420 grows to 346 to 424. Its right
    // edge lies outside, so the origin becomes the smaller of 346 and 424 - 300, which is 124.
    const int64_t left = info.left - 4, right = info.right + 4, top = info.top - 3, bottom = info.bottom + 3;
    const Rect view = GetViewLocalRect();
    const int64_t width = view.right - view.left, height = view.bottom - view.top;
    int64_t h = mOriginH, v = mOriginV;
    if (left < h)
        h = left;
    else if (right > h + width)
        h = std::min(left, right - width); // the element's left stays in view
    if (top < v)
        v = top;
    else if (bottom > v + height)
        v = std::min(top, bottom - height);
    // The grown rectangle may reach past the body's edge: only a move the
    // origin can make counts as scrolling.
    h = std::max<int64_t>(0, std::min(h, _maximumH()));
    v = std::max<int64_t>(0, std::min(v, _maximumV()));
    if (h == mOriginH && v == mOriginV)
        return false;
    mOriginH = h;
    mOriginV = v;
    // The values are within the limits already; this call is what tells the scroll bars.
    AdjustOrigin();
    return true;
}

// ---- drawing ----

void ViewItemPane::Draw(IADMDrawer drawer)
{
    if (mNeedsInit)
        Init();
    if (!Visible())
        return;
    qelADMDrawerSuite5 d;
    ADMRect local{0, 0, 0, 0};
    Suite().GetLocalRect(GetItemRef(), &local);
    const Rect inner = _innerRect();
    if (mLayout && mFill) {
        const float resolution = GetScreenResolution();
        // The visible part is described in screen pixels. At a resolution of 144 the scale is 2,
        // so an origin of 10 and a height of 100 give the rows 20 to 220.
        const double scale = resolution / 72.0;
        TLytBodyItemContext record{mLayout, mFill, scale};
        VRect body{};
        GetBodyVRect(&body);
        const NRect<long> r{long(std::trunc((body.top + mOriginV) * scale)),
                            long(std::trunc((body.left + mOriginH) * scale)),
                            long(std::trunc((body.bottom + mOriginV) * scale)),
                            long(std::trunc((body.right + mOriginH) * scale))};
        mDrawer->UpdateOffscreen(r, &record, Color(kBackColor), resolution);
        // The scroll position is already contained in the offscreen picture, which is therefore
        // placed at the inner corner without any offset.
        Offscreen().Draw(drawer, inner.left, inner.top, mDrawer->GetOffscreen());
    } else {
        d.ClearRect(drawer, ADMRect{inner.top, inner.left, inner.bottom, inner.right});
    }
    // The frame comes last and runs along the outermost pixels, which the inner rectangle leaves
    // free.
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(kFramePart));
    d.DrawRect(drawer, local, 1, 0);
}

// ---- the elements ----

long ViewItemPane::GetLayoutItem(IASPoint point, TLayoutItemInfo* info)
{
    CLayoutBody* body = mLayout ? mLayout->GetBody() : nullptr;
    if (!body)
        return -1;
    long found = -1;
    // The first element that contains the point wins. As the edges count as inside, a point on the
    // border shared by two elements belongs to the one with the lower index.
    for (int i = 0; i < body->CountItems() && found == -1; ++i) {
        CLayoutElement* element = body->GetItem(i);
        if (!element)
            continue;
        const long left = element->GetLeftPix(kLayoutResolution, 1),
                   top = element->GetTopPix(kLayoutResolution, 1);
        const long right = left + element->GetWidthPix(kLayoutResolution, 1, 0);
        const long bottom = top + element->GetHeightPix(kLayoutResolution, 1, 0);
        if (point.h >= left && point.h <= right && point.v >= top && point.v <= bottom)
            found = i;
    }
    if (info) {
        if (found == -1) {
            std::memset(info, 0, sizeof *info);
            // Zero would be a valid element, so the cleared structure needs -1 to say that nothing
            // was hit.
            info->index = -1;
        } else {
            const Point at{point.v, point.h};
            body->GetItemInfoByIndex(int32_t(found), *info, &at);
        }
    }
    return found;
}

// On an index out of range the information is left untouched, and the caller has to mark it
// itself, as GetItemInfo does below.
long ViewItemPane::GetLayoutItem(long index, TLayoutItemInfo* info)
{
    CLayoutBody* body = mLayout ? mLayout->GetBody() : nullptr;
    if (!body || index < 0 || index >= body->CountItems())
        return -1;
    if (info)
        body->GetItemInfoByIndex(int32_t(index), *info, nullptr);
    return index;
}

// Expects x and y in the scrolled content, with the origin already added, as Track calculates
// them.
void ViewItemPane::GetItemInfo(long x, long y, unsigned short modifiers, TViewItemInfo* info)
{
    const long wi = GetItemWidth(), hi = GetItemHeight();
    const Rect inner = _innerRect();
    // Back from the content to the pane: with an inner top of 1, y at 130, a height of 200 and an
    // origin of 20 the item's top is 1 + 130 - 130 - 20 = -19, just above the visible area.
    const long top = inner.top + y - (hi > 0 ? y % hi : 0) - long(mOriginV);
    const long left = inner.left + x - (wi > 0 ? x % wi : 0) - long(mOriginH);
    GetBounds(&info->bounds);
    info->dataIndex = 0;
    info->itemRect = Rect{int16_t(top), int16_t(left), int16_t(top + hi), int16_t(left + wi)};
    info->modifiers = modifiers;
    // The body is loaded before the element is looked up, so the information describes the current
    // data.
    if (mLayout && mFill && mLayout->GetBody())
        mFill->FillData(0, mLayout->GetBody(), 0);
    GetLayoutItem(IASPoint{int16(y), int16(x)}, &info->item);
    info->handled = 0;
}

void ViewItemPane::GetItemInfo(long layoutIndex, unsigned short modifiers, TViewItemInfo* info)
{
    const long wi = GetItemWidth(), hi = GetItemHeight();
    const Rect inner = _innerRect();
    const long top = inner.top - long(mOriginV), left = inner.left - long(mOriginH);
    GetBounds(&info->bounds);
    info->dataIndex = 0;
    info->itemRect = Rect{int16_t(top), int16_t(left), int16_t(top + hi), int16_t(left + wi)};
    info->modifiers = modifiers;
    if (mLayout && mFill && mLayout->GetBody())
        mFill->FillData(0, mLayout->GetBody(), 0);
    // GetLayoutItem writes nothing when it fails, so an element index from earlier use would
    // otherwise remain.
    if (GetLayoutItem(layoutIndex, &info->item) == -1)
        info->item.index = -1;
    info->handled = 0;
}

bool ViewItemPane::GetNextTABItemInfo(long layoutIndex, unsigned short modifiers, TViewItemInfo* info)
{
    CLayoutBody* body = mLayout ? mLayout->GetBody() : nullptr;
    if (!body)
        return false;
    // The search may be confined to fields the user edits. If it finds none, info is not touched.
    const long candidate = viewpane::NextField(*body, layoutIndex, mUserEditOnly);
    if (candidate == -1)
        return false;
    GetItemInfo(candidate, modifiers, info);
    return true;
}

bool ViewItemPane::FillDataItemInfo(TViewItemInfo* info)
{
    if (!mLayout || !mFill)
        return false;
    CLayoutBody* body = mLayout->GetBody();
    // Without an element there is no value to fetch, yet the answer is still true. A right click
    // beside the elements is therefore announced too.
    if (body && info->item.index != -1) {
        mFill->FillData(info->dataIndex, body, 0);
        body->GetItemValueByIndex(info->item.index, info->value);
    }
    info->handled = 0;
    return true;
}

void ViewItemPane::ShowDisableItems()
{
    if (mLayout && mLayout->GetBody())
        ShowDisableContainerItems(mLayout->GetBody());
}

// Descends through repeating groups to the field items and gives those that cannot be edited the
// disabled colour. The colour is written into the layout's own items, not kept in the pane.
void ViewItemPane::ShowDisableContainerItems(CLayoutContainer* container)
{
    if (!container)
        return;
    for (int i = 0; i < container->CountItems(); ++i) {
        CLayoutElement* element = container->GetItem(i);
        if (!element)
            continue;
        // The class code is what makes the static casts below valid.
        if (element->GetClassID() == layoutcodes::kRepeat) {
            ShowDisableContainerItems(static_cast<CLayoutContainer*>(element));
        } else if (element->GetClassID() == layoutcodes::kFieldItem) {
            auto* field = static_cast<CLayoutFieldItem*>(element);
            char name[TLayoutItemInfo::kNameSize] = {};
            field->GetFieldName(name, sizeof name);
            // A UTF-8 byte order mark of three bytes may precede the name and has to be skipped
            // before the set is determined.
            const char* plain = std::strncmp(name, "\xEF\xBB\xBF", 3) == 0 ? name + 3 : name;
            // The unsigned conversion lets a negative set count as editable: -1 becomes 65535,
            // which is above 3. Only the sets 0 to 3 are greyed while editing is enabled; with
            // editing off every field is.
            const bool editable = mEditEnabled && uint16_t(viewpane::FieldSetOf(plain)) > 3;
            if (!editable)
                field->SetForeColor(mDisabled);
        }
    }
}

// ---- the mouse ----

bool ViewItemPane::Track(IADMTracker tracker)
{
    if (!mLayout || !tracker)
        return BaseADMItem::Track(tracker);
    const Rect inner = _innerRect();
    VRect body{};
    GetBodyVRect(&body);
    const Rect area{int16_t(inner.top + body.top), int16_t(inner.left + body.left),
                    int16_t(inner.top + body.bottom), int16_t(inner.left + body.right)};
    ADMPoint point{0, 0};
    qelADMTrackerSuite().GetPoint(tracker, &point);
    // Position in the content: distance from the body's corner plus what has been scrolled away.
    const long x = point.h - area.left + long(mOriginH), y = point.v - area.top + long(mOriginV);
    const bool inside =
        point.h >= area.left && point.h <= area.right && point.v >= area.top && point.v <= area.bottom;
    const auto modifiers = static_cast<unsigned short>(tracker->modifiers);
    const bool right = (modifiers & kModRight) != 0;
    const int32 action = tracker->action;
    // The press timer starts wherever the button goes down, while clicks are reported only inside
    // the body.
    if (action == kDown && !right) {
        MouseDownStartTimer();
    } else if (action == kUp && !right) {
        MouseDownStopTimer();
        // A double click is recognised by its modifier bit when the button is released, not when
        // it is pressed.
        if (inside && (modifiers & kModDoubleClick)) {
            TViewItemInfo info;
            info.Clear();
            GetItemInfo(x, y, modifiers, &info);
            const int16_t set = viewpane::FieldSetOf(info.item.fieldName);
            // A pane restricted to user editing reports only fields of the sets 4 to 6, the same
            // range the view container uses.
            if (!mUserEditOnly || (set >= 4 && set <= 6))
                NotifyDBLClickMessage(&info);
        }
    } else if (action == kUp && right) {
        MouseDownStopTimer();
        if (inside) {
            TViewItemInfo info;
            info.Clear();
            GetItemInfo(x, y, modifiers, &info);
            info.clickPoint = Point{point.v, point.h};
            NotifyRightClickMessage(&info);
        }
    } else {
        // Any other action, a drag or a right press included, ends the long press.
        MouseDownStopTimer();
    }
    return BaseADMItem::Track(tracker);
}

void ViewItemPane::NotifyDBLClickMessage(TViewItemInfo* info)
{
    viewpane::AnnounceDoubleClick(*this, mEditEnabled, mEditing, int32_t(mMessages[kDoubleClick]), info);
}

void ViewItemPane::NotifyRightClickMessage(TViewItemInfo* info)
{
    // The element's current value is loaded first, so the listener finds it in the information.
    if (FillDataItemInfo(info))
        Send(kRightClick, info);
}

void ViewItemPane::NotifyDataChangesMessage(TViewItemInfo* info)
{
    Send(kDataChanges, info);
}

void ViewItemPane::NotifyMouseDownTimerMessage()
{
    Send(kMouseDownTimer, nullptr);
}

void ViewItemPane::NotifyMouseDownAbortMessage()
{
    Send(kMouseDownAbort, nullptr);
}

void ViewItemPane::MouseDownStartTimer()
{
    // Must come before mFired is cleared, because a press already announced is taken back only
    // while the flag is set.
    MouseDownStopTimer();
    mFired = false;
    mMouseDownTimer = Suite().CreateTimer(GetItemRef(), kMouseDownMilliseconds, 0, _mouseDownTick, nullptr);
}

unsigned char ViewItemPane::_mouseDownTick(wxControl* item, wxTimer*)
{
    qelADMItemSuite* suite = PaneItemSuite();
    auto* pane = suite ? static_cast<ViewItemPane*>(suite->GetCustomData(item)) : nullptr;
    if (!pane)
        return 0;
    // It fires once: the dialog manager deletes the timer after this tick.
    pane->mMouseDownTimer = nullptr;
    // Set before the announcement, so a listener that stops the timer from within it gets the
    // abort as well.
    pane->mFired = true;
    pane->NotifyMouseDownTimerMessage();
    return 0;
}

void ViewItemPane::MouseDownStopTimer()
{
    // The timer is gone once it has fired, so no running timer together with mFired means an
    // announced press. A timer stopped before its time has announced nothing and needs no abort.
    if (!viewpane::StopTimer(*this, mMouseDownTimer) && mFired) {
        // As the view container: a press that was announced is taken back.
        mFired = false;
        NotifyMouseDownAbortMessage();
    }
}

void ViewItemPane::EditTextTABStartTimer(long layoutIndex, unsigned short modifiers)
{
    // Only one step can be pending; the newer request wins.
    EditTextTABStopTimer();
    mFieldLayoutIndex = layoutIndex;
    mFieldModifiers = modifiers;
    mFieldStep = 0;
    mFieldTimer = Suite().CreateTimer(GetItemRef(), kFieldStepMilliseconds, 0, _fieldTick, nullptr);
}

void ViewItemPane::EditTextTABStopTimer()
{
    viewpane::StopTimer(*this, mFieldTimer);
}

unsigned char ViewItemPane::_fieldTick(wxControl* item, wxTimer*)
{
    qelADMItemSuite* suite = PaneItemSuite();
    auto* pane = suite ? static_cast<ViewItemPane*>(suite->GetCustomData(item)) : nullptr;
    if (!pane)
        return 0;
    // The answer 1 asks for another tick, which _fieldStep needs after scrolling.
    if (pane->_fieldStep())
        return 1;
    // The timer ends with the answer 0, so the pointer must not be left for EditTextTABStopTimer
    // to use.
    pane->mFieldTimer = nullptr;
    return 0;
}

bool ViewItemPane::_fieldStep()
{
    if (mFieldStep == 0) {
        mFieldInfo.Clear();
        if (!GetNextTABItemInfo(mFieldLayoutIndex, mFieldModifiers, &mFieldInfo))
            return false;
        // After scrolling the editor is not opened at once: the repaint is requested and the next
        // tick continues in step 1.
        if (VisibleElement(mFieldInfo.item.index)) {
            Suite().Invalidate(GetItemRef());
            mFieldStep = 1;
            return true;
        }
        NotifyDBLClickMessage(&mFieldInfo);
        return false;
    }
    // The item's rectangle depends on the origin, which has just changed, so it is calculated
    // again before the field is opened.
    GetItemInfo(long(mFieldInfo.item.index), mFieldInfo.modifiers, &mFieldInfo);
    NotifyDBLClickMessage(&mFieldInfo);
    return false;
}

// ---- messages ----

void ViewItemPane::ChangeMessage(int oldMessage, int newMessage)
{
    viewpane::RenameMessage(mMessages, oldMessage, newMessage);
}

void ViewItemPane::ListenToMessage(int32_t message, void* data)
{
    const int64_t id = message;
    // Each message handled here needs its data; those without any are ignored.
    if (!data)
        return;
    if (id == mMessages[kOffset] || id == mMessages[kInflate]) {
        viewpane::MoveBy(*this, data, id == mMessages[kOffset]);
    } else if (id == mMessages[kHorizontalValue] || id == mMessages[kVerticalValue]) {
        int64_t value = 0;
        // The sender has to supply eight bytes. Copying them avoids any demand on the type or
        // alignment of the pointer.
        std::memcpy(&value, data, sizeof value);
        // An open editor belongs to a field's place on the screen, so it is closed before the
        // content moves.
        if (mEditing)
            Send(kEndEdit, nullptr);
        // The message holds an absolute position and DoHand takes a distance: a value of 120 at an
        // origin of 100 scrolls by 20.
        if (id == mMessages[kHorizontalValue])
            DoHand(long(value - mOriginH), 0);
        else
            DoHand(0, long(value - mOriginV));
    } else if (id == mMessages[kDataChanges]) {
        auto* info = static_cast<TViewItemInfo*>(data);
        CLayoutBody* body = mLayout ? mLayout->GetBody() : nullptr;
        // With change flags of 0 nothing is written or announced; the pane is just repainted and
        // the edit counts as finished.
        if (mLayout && mFill && body && info->changeFlags != 0) {
            // The body is loaded with the record first, then the one value is replaced, and
            // FillElement passes that element on to the data.
            mFill->FillData(info->dataIndex, body, 0);
            body->SetItemValueByIndex(info->item.index, info->value);
            if (info->item.index >= 0 && info->item.index < body->CountItems())
                if (CLayoutElement* element = body->GetItem(info->item.index))
                    mFill->FillElement(info->dataIndex, element, 1, -1);
            NotifyDataChangesMessage(info);
            if (uint32_t(info->changeFlags) & ViewContainerPaneDD::kChangeNextField) {
                // The new value is painted now, before the step to the next field can scroll the
                // pane.
                Suite().Update(GetItemRef());
                // The next field is opened from a timer tick, by which time mEditing has been
                // cleared below.
                EditTextTABStartTimer(info->item.index, info->modifiers);
            }
        }
        Suite().Invalidate(GetItemRef());
        mEditing = false;
    }
}
