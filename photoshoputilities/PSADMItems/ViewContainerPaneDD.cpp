/*
 * Manages a scrollable grid over the items of a marked container, where one layout body serves all
 * cells and the filler loads it with an item's data before it is asked anything. A new container
 * or layout resets the scroll origin and announces new ranges to the scroll bars, whose values
 * come back through ListenToMessage to DoHand. Item numbers come in two kinds: a position counts
 * from 0, an index from the container's BaseItem. Edited values arrive as a data-changes message,
 * which saves an undo state, stores the value and is then announced to others.
 */
#include "ViewContainerPaneDD.h"

#include "GlobalsADMItem.h"

#include "CContainerMarked.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFillData.h"
#include "CLayoutRules.h"
#include "CLytNDrawer.h"
#include "ULayoutFiller.h"
#include "ViewPaneSupport.h"
#include "qelADMBasic.h"

#include <algorithm>
#include <cstring>

namespace {

// Layout sizes are asked for at this resolution, so cell sizes, scroll origin and mouse positions
// share one unit.
constexpr double kLayoutResolution = 72;

// The table is indexed by message slot, so its order has to stay that of the slots.
constexpr std::array<int64_t, ViewContainerPaneDD::kMessageCount> kDefaultMessages = {
    18101, 18102,                      // offset, inflate
    18020, 18022, 18024, 18026, 18028, // horizontal value, minimum, maximum, large and small step
    18021, 18023, 18025, 18027, 18029, // the same vertically
    18208, 18209,                      // container changed, layout changed
    18201, 18202, 18203, 18204, 18205, // select, deselect, selection count, double and right click
    18075, 18076,                      // data changes, end edit
    0,     0,                          // mouse-down timer and abort
    18210, 18211,                      // move, insert
    18104, 18105,                      // be target, be not target
};

int ceilDiv(int count, int by)
{
    // Rounds up: 7 items by 3 give (7 + 2) / 3 = 3. A divisor of 0 gives 0 instead of a division
    // by zero.
    return by == 0 ? 0 : (count + by - 1) / by;
}

// x mod m for x >= 0 and m > 0, with x's cell start.
int cellStart(int x, int m)
{
    // With cells of 20, x = 47 gives 47 - 7 = 40.
    return m > 0 ? x - x % m : 0;
}

} // namespace

void TViewItemInfo::Clear()
{
    // Zero is a valid index, so the two index fields are set to -1 for no item after the wipe.
    std::memset(this, 0, sizeof *this);
    dataIndex = -1;
    item.index = -1;
}

ViewContainerPaneDD::ViewContainerPaneDD(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                                         CContainerMarked* container, CLayout* layout, CLayoutFillData* fill,
                                         void* userData)
    : DragAndDropADMPane(suite, item, userData), mController(controller), mContainer(container),
      mLayout(layout), mFill(fill), mMessages(kDefaultMessages)
{
    // White is only a filling; mColorSet records which colours were really set.
    mColors.fill(NRGBColor(65535, 65535, 65535));
    if (item) {
        suite.SetCustomData(item, this);
        // A mask of -1 has all bits set, so no action is filtered out.
        suite.SetMask(item, -1);
    }
}

ViewContainerPaneDD::~ViewContainerPaneDD()
{
    Destroy();
}

// May run before the destructor, which calls it again; the drawers are nulled so that the second
// run finds nothing to delete. The container, layout and filler are only used by the pane and are
// not freed.
void ViewContainerPaneDD::Destroy()
{
    // The group keeps its target as the pane's ItemPane part.
    if (GetGroup() && GetTarget() == static_cast<void*>(static_cast<ItemPane*>(this)))
        SetTarget(nullptr);
    // The timers go without their messages: the pane is going.
    viewpane::StopTimer(*this, mMouseDownTimer);
    EditTextTABStopTimer();
    delete mRulesDrawer;
    mRulesDrawer = nullptr;
    delete mBodyDrawer;
    mBodyDrawer = nullptr;
}

ItemPane* ViewContainerPaneDD::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The clone shares the controller, container, layout and filler with this pane, but starts
    // without user data.
    auto* pane = new ViewContainerPaneDD(Suite(), copy, mController, mContainer, mLayout, mFill, nullptr);
    pane->Copy(this);
    return pane;
}

void ViewContainerPaneDD::Copy(ViewContainerPaneDD* source)
{
    // Settings are copied, but not the scroll origin, the drawers or the container, layout and
    // filler; Clone hands those last three to the constructor.
    DragAndDropADMPane::Copy(source);
    mMarginTop = source->mMarginTop;
    mMarginLeft = source->mMarginLeft;
    mMarginBottom = source->mMarginBottom;
    mMarginRight = source->mMarginRight;
    mSeparatorHeight = source->mSeparatorHeight;
    mSeparatorWidth = source->mSeparatorWidth;
    mLeftColumnWidth = source->mLeftColumnWidth;
    mLeftColumnSeparators = source->mLeftColumnSeparators;
    mRows = source->mRows;
    mColumns = source->mColumns;
    mHorizontal = source->mHorizontal;
    mSingleSelection = source->mSingleSelection;
    mAlwaysSelection = source->mAlwaysSelection;
    mCommandAlways = source->mCommandAlways;
    viewpane::CopySetColors(mColors, mColorSet, source->mColors, source->mColorSet);
    mMessages = source->mMessages;
}

void ViewContainerPaneDD::Notify(IADMNotifier notifier)
{
    // Set-up that is still pending is done before the base sees the notification.
    if (mNeedsInit)
        Init();
    DragAndDropADMPane::Notify(notifier);
}

// ---- the container, the layout and the filler ----

void ViewContainerPaneDD::_reset()
{
    // Needs the new container and layout in place, because the ranges sent to the scroll bars are
    // computed from them.
    mOriginH = 0;
    mOriginV = 0;
    AdjustOrigin();
    AdjustScrollBars();
    Suite().Invalidate(GetItemRef());
}

void ViewContainerPaneDD::SetCTRL(CContainerMarked* container, CLayout* layout, CLayoutFillData* fill)
{
    mContainer = container;
    mLayout = layout;
    mFill = fill;
    // The filler has to read from the new container before the next repaint, or cells would show
    // the old data.
    if (mContainer && mFill)
        mFill->SetDataContainer(mContainer->GetContainer());
    _reset();
    // Sent after the reset, so a listener that asks the pane back finds the new grid and origin.
    Send(kContainerChanged, mContainer);
    Send(kLayoutChanged, mLayout);
}

void ViewContainerPaneDD::SetContainer(CContainerMarked* container)
{
    mContainer = container;
    if (mContainer && mFill)
        mFill->SetDataContainer(mContainer->GetContainer());
    _reset();
    Send(kContainerChanged, mContainer);
}

void ViewContainerPaneDD::SetLayout(CLayout* layout)
{
    mLayout = layout;
    _reset();
    Send(kLayoutChanged, mLayout);
}

void ViewContainerPaneDD::SetFillLayout(CLayoutFillData* fill)
{
    // The filler has no influence on the grid's size, so the origin and the scroll ranges stay as
    // they are and a repaint is enough.
    mFill = fill;
    Suite().Invalidate(GetItemRef());
}

void ViewContainerPaneDD::_setColor(ColorSlot slot, const RGBColor* color)
{
    // Null leaves the slot as it was; it does not clear a colour set earlier.
    if (!color)
        return;
    mColors[slot] = NRGBColor(color->red, color->green, color->blue);
    mColorSet[slot] = true;
}

// ---- geometry ----

Rect ViewContainerPaneDD::_innerRect()
{
    ADMRect r{0, 0, 0, 0};
    Suite().GetLocalRect(GetItemRef(), &r);
    // Leaves one pixel free on each side: an item 100 wide and 50 high gives 1 to 99 across and 1
    // to 49 down.
    return Rect{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)};
}

int ViewContainerPaneDD::GetRulesHeight()
{
    if (!mLayout || !mLayout->HasRules())
        return 0;
    // The spacing below the rules is part of their height, so rules of 20 with a spacing of 1 push
    // the body down by 21.
    return int(mLayout->GetRules()->GetHeightPix(kLayoutResolution, 1, 0)) + mSeparatorHeight;
}

int ViewContainerPaneDD::GetItemWidth()
{
    if (!mLayout || !mLayout->GetBody())
        return 0;
    // This is the distance from one cell to the next, spacing included: a body 60 wide with a
    // spacing of 1 gives 61. It is 0 without a layout, so code that divides by it tests it first.
    return int(mLayout->GetBody()->GetWidthPix(kLayoutResolution, 1, 0)) + mSeparatorWidth;
}

int ViewContainerPaneDD::GetItemHeight()
{
    if (!mLayout || !mLayout->GetBody())
        return 0;
    return int(mLayout->GetBody()->GetHeightPix(kLayoutResolution, 1, 0)) + mSeparatorHeight;
}

void ViewContainerPaneDD::GetRulesVRect(VRect* rect)
{
    const Rect inner = _innerRect();
    if (mLayout && mLayout->HasRules())
        *rect = VRect{0, 0, GetRulesHeight(), inner.right - inner.left - _leftColumnOffset()};
    else
        *rect = VRect{0, 0, 0, 0};
}

void ViewContainerPaneDD::GetBodyVRect(VRect* rect)
{
    // Only the size matters here, as the rectangle starts at 0, 0: an inner height of 200 with
    // rules of 21 leaves a body 179 high.
    const Rect inner = _innerRect();
    *rect = VRect{0, 0, inner.bottom - inner.top - GetRulesHeight(),
                  inner.right - inner.left - _leftColumnOffset()};
}

Rect ViewContainerPaneDD::GetViewRect()
{
    Rect r{0, 0, 0, 0};
    GetBounds(&r);
    // Keeps the position of the item's bounds, whereas GetViewLocalRect counts from the item's own
    // corner. With bounds at top 30 and a margin of 1, the top is 31 here and 1 there.
    return Rect{int16_t(r.top + mMarginTop), int16_t(r.left + mMarginLeft), int16_t(r.bottom - mMarginBottom),
                int16_t(r.right - mMarginRight)};
}

Rect ViewContainerPaneDD::GetViewLocalRect()
{
    Rect r{0, 0, 0, 0};
    GetBounds(&r);
    return Rect{int16_t(mMarginTop), int16_t(mMarginLeft), int16_t(r.bottom - r.top - mMarginBottom),
                int16_t(r.right - r.left - mMarginRight)};
}

// ---- the grid ----

int ViewContainerPaneDD::GetRows()
{
    // A count of -1 means that it follows from the other one: 10 items in 3 columns need 4 rows.
    if (mRows != -1)
        return mRows;
    if (!mContainer || mColumns == 0)
        return 0;
    return ceilDiv(mContainer->CountItems(), mColumns);
}

void ViewContainerPaneDD::SetRows(int rows)
{
    mRows = rows;
    AdjustScrollBars();
}

int ViewContainerPaneDD::GetColumns()
{
    // While the rows are derived, the column count is the fixed one and is returned as set.
    // Otherwise 10 items in 4 rows need 3 columns.
    if (mRows == -1 || mColumns != -1)
        return mColumns;
    return mContainer ? ceilDiv(mContainer->CountItems(), mRows) : 0;
}

void ViewContainerPaneDD::SetColumns(int columns)
{
    mColumns = columns;
    AdjustScrollBars();
}

ViewContainerPaneDD::Cell ViewContainerPaneDD::_cellOf(int position)
{
    // Takes a position, not an index. Filled row by row with 3 columns, position 7 is column 1,
    // row 2; filled column by column with 4 rows, it is column 1, row 3. A count of 0 falls back
    // to a single line.
    if (mHorizontal) {
        const int columns = GetColumns();
        return columns == 0 ? Cell{position, 0} : Cell{position % columns, position / columns};
    }
    const int rows = GetRows();
    return rows == 0 ? Cell{0, position} : Cell{position / rows, position % rows};
}

int ViewContainerPaneDD::ItemIndex(int index)
{
    if (!mContainer)
        return -1;
    // With a base of 1 and 5 items, 1 to 5 are returned unchanged, while 0 and 6 give -1.
    const int base = mContainer->BaseItem();
    return index >= base && index - base < mContainer->CountItems() ? index : -1;
}

// ---- scrolling ----

int ViewContainerPaneDD::_maximumH()
{
    const Rect view = GetViewLocalRect();
    // The last column's spacing need not be scrolled into view. Four columns of 61 in a view 200
    // wide give 244 - 200 - 1 = 43. The result is negative when everything fits.
    return GetColumns() * GetItemWidth() - (view.right - view.left) - mSeparatorWidth;
}

int ViewContainerPaneDD::_maximumV()
{
    const Rect view = GetViewLocalRect();
    // The rules take up view height without scrolling, so they add to the range: 21 + 10 * 21 -
    // 150 - 1 = 80.
    return GetRulesHeight() + GetRows() * GetItemHeight() - (view.bottom - view.top) - mSeparatorHeight;
}

void ViewContainerPaneDD::_sendOrigin()
{
    Send(kHorizontalValue, &mOriginH);
    Send(kVerticalValue, &mOriginV);
}

void ViewContainerPaneDD::AdjustOrigin()
{
    // The lower bound is applied last, so a negative maximum gives 0: an origin of 30 with a
    // maximum of -50 first becomes -50 and then 0.
    mOriginH = std::max(0, std::min(mOriginH, _maximumH()));
    mOriginV = std::max(0, std::min(mOriginV, _maximumV()));
    _sendOrigin();
}

void ViewContainerPaneDD::AdjustScrollBars()
{
    const Rect view = GetViewLocalRect();
    int32_t values[] = {0, _maximumH(), view.right - view.left, GetItemWidth(),
                        0, _maximumV(), view.bottom - view.top, GetItemHeight()};
    // Runs parallel to the values above; an entry moved in one array has to move in the other.
    const MessageSlot slots[] = {kHorizontalMinimum,   kHorizontalMaximum, kHorizontalLargeStep,
                                 kHorizontalSmallStep, kVerticalMinimum,   kVerticalMaximum,
                                 kVerticalLargeStep,   kVerticalSmallStep};
    for (size_t i = 0; i < std::size(slots); ++i)
        Send(slots[i], &values[i]);
}

bool ViewContainerPaneDD::DoHand(int dh, int dv)
{
    // Also ends the exchange with a scroll bar: if the bar sends back the origin it was just told,
    // the difference is 0 and nothing more is announced.
    if (dh == 0 && dv == 0)
        return false;
    mOriginH += dh;
    mOriginV += dv;
    Suite().Invalidate(GetItemRef());
    // Repaints at once, before the origin is announced, so the picture keeps up while a bar is
    // being dragged.
    Suite().Update(GetItemRef());
    _sendOrigin();
    return true;
}

void ViewContainerPaneDD::ShowItem(int position)
{
    // Takes a position, whereas VisibleItem takes an index. The cell goes to the top left corner
    // as far as the clamping in AdjustOrigin allows.
    const Cell cell = _cellOf(position);
    mOriginH = cell.column * GetItemWidth();
    mOriginV = cell.row * GetItemHeight();
    AdjustOrigin();
}

bool ViewContainerPaneDD::VisibleItem(int index)
{
    const int base = mContainer ? mContainer->BaseItem() : 0;
    const Cell cell = _cellOf(index - base);
    const int32_t wi = GetItemWidth(), hi = GetItemHeight();
    const int32_t left = cell.column * wi, right = left + wi - mSeparatorWidth;
    const int32_t top = cell.row * hi, bottom = top + hi - mSeparatorHeight;
    const Rect view = GetViewLocalRect();
    const int32_t visibleRight = mOriginH + (view.right - view.left) + mSeparatorWidth;
    const int32_t visibleBottom = mOriginV + (view.bottom - view.top) + mSeparatorHeight;
    // The result tells whether the pane had to scroll, so a cell already in full view gives false.
    if (left >= mOriginH && right <= visibleRight && top >= mOriginV && bottom <= visibleBottom)
        return false;
    if (left < mOriginH)
        mOriginH = left;
    else if (right > visibleRight)
        mOriginH += right - visibleRight;
    if (top < mOriginV)
        mOriginV = top;
    else if (bottom > visibleBottom)
        mOriginV += bottom - visibleBottom;
    AdjustOrigin();
    return true;
}

int ViewContainerPaneDD::GetFirstItem()
{
    const int wi = GetItemWidth(), hi = GetItemHeight();
    // The result is a position, not an index. With cells 21 high, an origin of 45 gives row 2,
    // which in 3 columns is position 6.
    const int column = wi ? mOriginH / wi : 0;
    const int row = hi ? mOriginV / hi : 0;
    return mHorizontal ? row * GetColumns() + column : column * GetRows() + row;
}

int ViewContainerPaneDD::GetPagItems()
{
    const int wi = GetItemWidth(), hi = GetItemHeight();
    const Rect view = GetViewLocalRect();
    // A cell larger than the view still counts as one, so a page is never empty while cells have a
    // size.
    const int across = wi ? std::max(1, (view.right - view.left - mSeparatorWidth) / wi) : 0;
    const int down =
        hi ? std::max(1, (GetRulesHeight() + view.bottom - view.top - mSeparatorHeight) / hi) : 0;
    return across * down;
}

void ViewContainerPaneDD::DoInflate(int dw, int dh)
{
    ItemADMPane::DoInflate(dw, dh);
    AdjustScrollBars();
}

// ---- item information ----

void ViewContainerPaneDD::GetPtInfo(Point point, int* x, int* y, int* index, int* before, int* after)
{
    // Scrolling is added in, so x and y are grid coordinates, the form that GetItemInfo expects.
    // They are set even when the point hits no cell and the other results stay -1.
    const Rect inner = _innerRect();
    *x = int16_t(point.h - inner.left - _leftColumnOffset()) + mOriginH;
    *y = int16_t(point.v - GetRulesHeight() - inner.top) + mOriginV;
    *index = *before = *after = -1;
    const int wi = GetItemWidth(), hi = GetItemHeight();
    if (wi <= 0 || hi <= 0 || *x < 0 || *y < 0)
        return;
    const int column = *x / wi, cx = *x % wi, row = *y / hi, cy = *y % hi;
    const int rows = GetRows(), columns = GetColumns();
    if (row >= rows || column >= columns)
        return;
    const int base = mContainer ? mContainer->BaseItem() : 0;
    const int cell = base + (mHorizontal ? row * columns + column : column * rows + row);
    const int along = mHorizontal ? cx : cy;
    const int size = mHorizontal ? wi : hi;
    // Near a cell's edge the two neighbours of the gap are reported, along the direction in which
    // items follow each other. In a cell of 61 these are offsets 0 to 5 and 56 to 60. They are not
    // range checked: before the first item of base 1 they are 0 and 1.
    if (along <= 5) {
        *before = cell - 1;
        *after = cell;
    } else if (size - along < 6) {
        *before = cell;
        *after = cell + 1;
    }
    *index = ItemIndex(cell);
}

void ViewContainerPaneDD::GetItemInfo(int x, int y, int index, unsigned short modifiers, TViewItemInfo* info)
{
    const int wi = GetItemWidth(), hi = GetItemHeight();
    const Rect inner = _innerRect();
    // Goes from grid back to item coordinates: y = 47 in cells of 20 with an origin of 30 puts the
    // cell's top 40 - 30 = 10 below the body's top.
    const int top = inner.top + GetRulesHeight() + cellStart(y, hi) - mOriginV;
    const int left = inner.left + _leftColumnOffset() + cellStart(x, wi) - mOriginH;
    GetBounds(&info->bounds);
    info->dataIndex = ItemIndex(index);
    info->itemRect = Rect{int16_t(top), int16_t(left), int16_t(top + hi), int16_t(left + wi)};
    info->modifiers = modifiers;
    info->item.index = -1;
    CLayoutBody* body = mLayout ? mLayout->GetBody() : nullptr;
    if (body && info->dataIndex != -1 && wi > 0 && hi > 0) {
        // The body is shared by all cells, so it has to hold this item's data before it is asked
        // which element lies at the point.
        if (mFill)
            mFill->FillData(info->dataIndex, body, 0);
        const Point at{int16_t(y % hi), int16_t(x % wi)};
        info->item.index = body->GetItemInfoByPosition(at, info->item);
    }
    info->handled = 0;
}

void ViewContainerPaneDD::GetItemInfo(int layoutIndex, int index, unsigned short modifiers,
                                      TViewItemInfo* info)
{
    GetBounds(&info->bounds);
    info->modifiers = modifiers;
    info->handled = 0;
    info->dataIndex = ItemIndex(index);
    // Past this test the container is known to exist, since ItemIndex gives -1 without one.
    if (info->dataIndex == -1) {
        info->itemRect = Rect{0, 0, 0, 0};
        info->item.index = -1;
        return;
    }
    const int wi = GetItemWidth(), hi = GetItemHeight();
    const Cell cell = _cellOf(index - mContainer->BaseItem());
    const Rect inner = _innerRect();
    const int top = inner.top + GetRulesHeight() + cell.row * hi - mOriginV;
    const int left = inner.left + _leftColumnOffset() + cell.column * wi - mOriginH;
    info->itemRect = Rect{int16_t(top), int16_t(left), int16_t(top + hi), int16_t(left + wi)};
    info->item.index = layoutIndex;
    if (CLayoutBody* body = mLayout ? mLayout->GetBody() : nullptr) {
        if (mFill)
            mFill->FillData(index, body, 0);
        body->GetItemInfoByIndex(layoutIndex, info->item, nullptr);
        // Set again because the call above was handed the whole item structure to fill.
        info->item.index = layoutIndex;
    }
}

bool ViewContainerPaneDD::FillDataItemInfo(TViewItemInfo* info)
{
    if (!mLayout || !mFill)
        return false;
    // A bad index becomes -1 and leaves the value untouched, yet the result is still true; false
    // only means that the layout or the filler is missing.
    info->dataIndex = ItemIndex(info->dataIndex);
    CLayoutBody* body = mLayout->GetBody();
    if (info->dataIndex != -1 && info->item.index != -1 && body) {
        mFill->FillData(info->dataIndex, body, 0);
        body->GetItemValueByIndex(info->item.index, info->value);
    }
    info->handled = 0;
    return true;
}

bool ViewContainerPaneDD::GetNextTABItemInfo(int layoutIndex, int index, unsigned short modifiers,
                                             TViewItemInfo* info)
{
    CLayoutBody* body = mLayout ? mLayout->GetBody() : nullptr;
    if (!body)
        return false;
    const long candidate = viewpane::NextField(*body, layoutIndex, mUserEditOnly);
    // With no further field, info stays unchanged. The search stays within one item, as index is
    // passed on as it came.
    if (candidate == -1)
        return false;
    GetItemInfo(int(candidate), index, modifiers, info);
    return true;
}

// ---- messages ----

void ViewContainerPaneDD::NotifySelectMessage(int index)
{
    // The listener gets the address of the parameter, which must not be kept after the call.
    Send(kSelect, &index);
}

void ViewContainerPaneDD::NotifyDeselectMessage(int index)
{
    Send(kDeselect, &index);
}

void ViewContainerPaneDD::NotifyChangeSelectCountMessage(int change)
{
    Send(kSelectCount, &change);
}

void ViewContainerPaneDD::NotifyDBLClickMessage(TViewItemInfo* info)
{
    viewpane::AnnounceDoubleClick(*this, mEditEnabled, mEditing, int32_t(mMessages[kDoubleClick]), info);
}

void ViewContainerPaneDD::NotifyRightClickMessage(TViewItemInfo* info)
{
    // A click that hit no item is announced too, with a data index of -1.
    if (FillDataItemInfo(info))
        Send(kRightClick, info);
}

void ViewContainerPaneDD::NotifyDataChangesMessage(TViewItemInfo* info)
{
    Send(kDataChanges, info);
}

void ViewContainerPaneDD::NotifyMouseDownTimerMessage(int index)
{
    Send(kMouseDownTimer, &index);
}

void ViewContainerPaneDD::NotifyMouseDownAbortMessage(int index)
{
    Send(kMouseDownAbort, &index);
}

void ViewContainerPaneDD::NotifyMoveMessage(int index)
{
    Send(kMove, &index);
}

void ViewContainerPaneDD::NotifyInsertMessage(int index)
{
    Send(kInsert, &index);
}

void ViewContainerPaneDD::NotifyBeTargetMessage()
{
    Send(kBeTarget, this);
}

void ViewContainerPaneDD::NotifyBeNotTargetMessage()
{
    Send(kBeNotTarget, this);
}

void ViewContainerPaneDD::BeTarget()
{
    Suite().Invalidate(GetItemRef());
    NotifyBeTargetMessage();
}

void ViewContainerPaneDD::BeNotTarget()
{
    Suite().Invalidate(GetItemRef());
    NotifyBeNotTargetMessage();
}

void ViewContainerPaneDD::SetSkinColors()
{
    const auto skin = [](int part) {
        const ADMRGBColor* c = GlobalsADMItem::ColorPart(part);
        return RGBColor{c->red, c->green, c->blue};
    };
    RGBColor back = skin(18), separator = skin(11), row = skin(1), selection = skin(20), text = skin(29);
    SetBackColor(&back);
    SetItemSeparatorColor(&separator);
    SetItemColor(&row);
    SetSelectionColor(&selection);
    SetTextColor(&text);
}

void ViewContainerPaneDD::ChangeMessage(int oldMessage, int newMessage)
{
    viewpane::RenameMessage(mMessages, oldMessage, newMessage);
}

void ViewContainerPaneDD::ListenToMessage(int32_t message, void* data)
{
    const int64_t id = message;
    // All messages handled below read from data, so none of them is acted on without it.
    if (!data)
        return;
    if (id == mMessages[kOffset] || id == mMessages[kInflate]) {
        viewpane::MoveBy(*this, data, id == mMessages[kOffset]);
    } else if (id == mMessages[kHorizontalValue] || id == mMessages[kVerticalValue]) {
        int32_t value = 0; // the low 32 bits of the bar's value
        std::memcpy(&value, data, sizeof value);
        // An open edit is told to end first, because the cells are about to move under it.
        if (mEditing)
            Send(kEndEdit, nullptr);
        // The bar sends a position and DoHand takes a distance: 80 with an origin of 30 scrolls by
        // 50.
        if (id == mMessages[kHorizontalValue])
            DoHand(value - mOriginH, 0);
        else
            DoHand(0, value - mOriginV);
    } else if (id == mMessages[kDataChanges]) {
        auto* info = static_cast<TViewItemInfo*>(data);
        info->dataIndex = ItemIndex(info->dataIndex);
        CLayoutBody* body = mLayout ? mLayout->GetBody() : nullptr;
        if (mLayout && mFill && info->changeFlags != 0 && body && info->dataIndex != -1) {
            // Saved before the new value goes to the filler, so that undo returns to the old one.
            SaveState(1);
            // Loads the item's current data first, so only the edited element differs when it is
            // handed to the filler.
            mFill->FillData(info->dataIndex, body, 0);
            body->SetItemValueByIndex(info->item.index, info->value);
            if (info->item.index >= 0 && info->item.index < body->CountItems())
                if (CLayoutElement* element = body->GetItem(info->item.index))
                    mFill->FillElement(info->dataIndex, element, 1, -1);
        }
        // Comes after the value is stored, so listeners read the new data. It is sent for an
        // unchanged value as well.
        NotifyDataChangesMessage(info);
        if (uint32_t(info->changeFlags) & kChangeNextField) {
            // The new value is painted before the timer for the next field starts.
            Suite().Update(GetItemRef());
            EditTextTABStartTimer(info->item.index, info->dataIndex, info->modifiers);
        }
        Suite().Invalidate(GetItemRef());
        mEditing = false;
    }
}

// ---- undo ----

int16_t ViewContainerPaneDD::SaveState(unsigned char clearRedo)
{
    return mContainer ? mContainer->SaveState(clearRedo) : 0;
}

int16_t ViewContainerPaneDD::RemoveState()
{
    return mContainer ? mContainer->RemoveState() : 0;
}

void ViewContainerPaneDD::EmptyRedo()
{
    if (mContainer)
        mContainer->EmptyRedo();
}

int16_t ViewContainerPaneDD::DoUndo()
{
    // Without a container the result is 1, which takes the same way out as a failed undo: a beep
    // and no message.
    const int16_t result = mContainer ? mContainer->DoUndo() : 1;
    if (result == 0) {
        // An undo can touch any item, so the announcement names none: both indices are -1.
        TViewItemInfo cleared;
        cleared.Clear();
        NotifyDataChangesMessage(&cleared);
        Suite().Invalidate(GetItemRef());
        return 0;
    }
    qelADMBasicSuite4().Beep();
    return result;
}

int16_t ViewContainerPaneDD::DoRedo()
{
    // Mirrors DoUndo: 0 announces a change without an item and repaints, and other results beep
    // and are returned.
    const int16_t result = mContainer ? mContainer->DoRedo() : 1;
    if (result == 0) {
        TViewItemInfo cleared;
        cleared.Clear();
        NotifyDataChangesMessage(&cleared);
        Suite().Invalidate(GetItemRef());
        return 0;
    }
    qelADMBasicSuite4().Beep();
    return result;
}
