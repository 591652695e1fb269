// The view container's drag and drop: what a drag carries, which kind of
// drop a point offers with its feedback rectangle, and the drops
// themselves (change an element or an item, move or insert between items,
// add at the end).
#include "ViewContainerPaneDD.h"

#include "CContainerMarked.h"
#include "CDataContainer.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutElement.h"
#include "CLayoutFillData.h"
#include "qelADMDrawer.h"

#include <wx/window.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint64_t kSelected = 1;
constexpr unsigned short kModCommand = 64;
// AddFlavors and StartDragging share this code for a missing container or missing information, and
// any code but 0 ends the drag preparation.
constexpr int16_t kNoRoom = -108;
// Only elements whose field type is 100 or more get a drop rectangle of their own in _pointRects;
// over the others the whole cell is offered.
constexpr uint8_t kFirstColourFieldType = 100;

// A rectangle without height or width, or with its edges crossed, means there is nothing to offer
// here. The zero rectangle {0, 0, 0, 0} is therefore empty, and callers use it as the answer no.
bool isEmpty(const Rect& r)
{
    return r.top >= r.bottom || r.left >= r.right;
}

// The field name as a length byte and its characters.
void lengthPrefixed(const TLayoutItemInfo& item, unsigned char out[256])
{
    // The cap of 255 keeps the length within one byte and the copy within the 256 bytes of out. No
    // terminating zero is written, so readers have to go by the length byte.
    const size_t n = strnlen(item.fieldName, 255);
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, item.fieldName, n);
}

} // namespace

// Reads back the item index that AddFlavors put into a dragged object. On failure *index keeps its
// old value, so callers set it to -1 beforehand.
bool ViewContainerPaneDD::_firstIndexFlavor(CDataContainer* object, int32_t* index)
{
    if (!object)
        return false;
    // The size goes in as the room available and is compared afterwards, so a flavor shorter than
    // four bytes is not taken for an index.
    int32_t value = -1, size = int32_t(sizeof value);
    if (object->GetItemIndexed(kFlavorIndex, 0, 1, &value, &size) != 0 || size != int32_t(sizeof value))
        return false;
    *index = value;
    return true;
}

// ---- what a drag carries ----

bool ViewContainerPaneDD::StartDragging(Rect* rect, CDataContainer* drop, unsigned short modifiers,
                                        Point point)
{
    // This fills mDragInfo and the outline in rect; the item under the point is described first
    // because it has to become the first object of the drag.
    DragPtInfo(&mDragInfo, rect, point);
    CDataContainer* object = DragAndDropAddContainer(drop);
    int16_t code = object ? AddFlavors(object, modifiers, point, modifiers, &mDragInfo, nullptr) : kNoRoom;
    const int dragged = mDragInfo.dataIndex;
    // The rest of the selection comes along only when the pressed item is itself selected. With 2,
    // 5 and 7 selected, a drag from 5 adds the objects 5, 2, 7, while a drag from 4 adds 4 alone.
    // This order is why MoveItems sorts the indices again.
    if (code == 0 && mContainer && dragged != -1 && mContainer->TestItemBit(dragged, kSelected)) {
        for (int i = mContainer->FirstItemBit(kSelected); i != -1 && code == 0;
             i = mContainer->NextItemBit(i, kSelected)) {
            if (i == dragged)
                continue;
            // The copy keeps the pressed element and changes only the data index, so each further
            // item contributes the same field of the layout.
            TViewItemInfo other = mDragInfo;
            other.dataIndex = i;
            CDataContainer* more = DragAndDropAddContainer(drop);
            code = more ? AddFlavors(more, modifiers, point, modifiers, &other, nullptr) : kNoRoom;
        }
    }
    return code == 0;
}

int16_t ViewContainerPaneDD::AddFlavors(CDataContainer* object, unsigned short modifiers, Point point, int,
                                        void* data1, void*)
{
    auto* info = static_cast<TViewItemInfo*>(data1);
    if (!info || !object)
        return kNoRoom;
    // A point on no item is no error: nothing is added and the code is 0.
    if (info->dataIndex == -1)
        return 0;
    int32_t index = info->dataIndex, at = 0;
    // The index goes in ahead of the data flavors. Moving depends on it, since _firstIndexFlavor
    // looks for exactly this flavor.
    if (int16_t code = object->AddItem(kFlavorIndex, 0, "", &index, int32_t(sizeof index), &at))
        return code;
    // An item can be hit without hitting one of its elements. In that case the body is not asked
    // and the gradient arguments below stay null.
    const bool element = info->item.index != -1;
    CLayoutBody* body = mLayout ? mLayout->GetBody() : nullptr;
    if (element && body && FillDataItemInfo(info))
        if (int16_t code = body->AddFlavorsByIndex(info->item.index, object, point))
            return code;
    // Without a container the index and the body's flavors are all the object carries, which still
    // counts as success.
    if (!mContainer)
        return 0;
    unsigned char name[256];
    lengthPrefixed(info->item, name);
    return mContainer->AddFlavors(index, object, modifiers, name, 0,
                                  element ? &info->item.gradientPercentage : nullptr,
                                  element ? &info->item.gradientPart : nullptr);
}

// ---- the rectangles of a point ----

void ViewContainerPaneDD::_pointRects(Point point, TViewItemInfo* info, Rect* element, Rect* cell, Rect* bar,
                                      int* before, int* after)
{
    Rect bounds{0, 0, 0, 0};
    GetBounds(&bounds);
    *element = *cell = *bar = Rect{0, 0, 0, 0};
    // GetPtInfo yields the position in the scrolled content, the item there, and the neighbours of
    // an insertion point, with -1 for none.
    int x = 0, y = 0, item = -1;
    GetPtInfo(point, &x, &y, &item, before, after);
    const int wi = GetItemWidth(), hi = GetItemHeight(), hr = GetRulesHeight(), lc = _leftColumnOffset();
    // Rounds down to the start of the cell and takes off the scroll position. With a width of 100,
    // x at 250 and an origin of 30 the cell starts at 200 - 30 = 170. The test for a positive
    // width avoids a division by zero when there is no layout.
    const int cellLeft = (wi > 0 ? x - x % wi : 0) - mOriginH;
    const int cellTop = (hi > 0 ? y - y % hi : 0) - mOriginV;
    // Cleared before the first return, so a point outside the body leaves no description of an
    // earlier item. The three rectangles are empty by then as well, while before and after may
    // already be set.
    info->Clear();
    if (!_inBody(point))
        return;
    if (ItemIndex(item) != -1) {
        GetItemInfo(x, y, item, 0, info);
        // Adding the origin of the bounds turns the item's local rectangle into the coordinates
        // the feedback is drawn in.
        const Rect& r = info->itemRect;
        *cell = Rect{int16_t(r.top + bounds.top), int16_t(r.left + bounds.left),
                     int16_t(r.bottom + bounds.top), int16_t(r.right + bounds.left)};
        // The element's rectangle is relative to its cell, hence the offsets for the left column,
        // the rulers and the separators.
        if (info->item.index != -1 && info->item.fieldType >= kFirstColourFieldType) {
            const int dh = cellLeft + mLeftColumnWidth + mSeparatorWidth + bounds.left;
            const int dv = cellTop + hr + mSeparatorHeight + bounds.top;
            *element = Rect{int16_t(info->item.top + dv), int16_t(info->item.left + dh),
                            int16_t(info->item.bottom + dv), int16_t(info->item.right + dh)};
        }
    }
    // With no neighbour on either side the point is in no insertion zone, and the bar stays empty.
    if (*before == -1 && *after == -1)
        return;
    // The zone lies at the cell's end when the point is past its middle.
    const bool atEnd = mHorizontal ? (wi > 0 && x % wi > 5) : (hi > 0 && y % hi > 5);
    // Items that run sideways are divided by an upright bar, reaching 4 to each side of the line
    // and as high as a cell. With a width of 100, x at 203 leaves 3 and the line stays at the
    // cell's left; x at 297 leaves 97 and the line moves on by 100.
    if (mHorizontal) {
        const int line = cellLeft + (atEnd ? wi : 0);
        const int top = cellTop + hr + mSeparatorHeight + bounds.top;
        *bar = Rect{int16_t(top), int16_t(line - 4 + mSeparatorWidth + bounds.left), int16_t(top + hi),
                    int16_t(line + 4 + lc + mSeparatorWidth + bounds.left)};
    } else {
        // Items that run downwards get a lying bar, again 4 above and below the line, as wide as
        // the cell and the left column together.
        const int line = cellTop + (atEnd ? hi : 0);
        *bar = Rect{int16_t(line - 4 + hr + mSeparatorHeight + bounds.top),
                    int16_t(cellLeft + mSeparatorWidth + bounds.left),
                    int16_t(line + 4 + hr + mSeparatorHeight + bounds.top),
                    int16_t(cellLeft + wi + lc + mSeparatorWidth + bounds.left)};
    }
}

// A drag shows the smallest thing hit: the element's rectangle if there is one, otherwise the
// cell. The neighbours are of no use at the start of a drag and are dropped.
void ViewContainerPaneDD::DragPtInfo(TViewItemInfo* info, Rect* rect, Point point)
{
    Rect element, cell, bar;
    int before = -1, after = -1;
    _pointRects(point, info, &element, &cell, &bar, &before, &after);
    *rect = isEmpty(element) ? cell : element;
}

// Adds the pane's whole inner area to the rectangles of the point, as the feedback for a drop that
// appends.
void ViewContainerPaneDD::DropPtInfo(DragAndDropADMPane*, unsigned short, TViewItemInfo* info,
                                     Rect* elementRect, Rect* cellRect, Rect* insertionBar, Rect* paneRect,
                                     int* before, int* after, Point point)
{
    _pointRects(point, info, elementRect, cellRect, insertionBar, before, after);
    Rect bounds{0, 0, 0, 0};
    GetBounds(&bounds);
    const Rect inner = _innerRect();
    *paneRect = Rect{int16_t(inner.top + bounds.top), int16_t(inner.left + bounds.left),
                     int16_t(inner.bottom + bounds.top), int16_t(inner.right + bounds.left)};
}

// ---- the kind of drop ----

int ViewContainerPaneDD::IsValidDropPtInfo(DragAndDropADMPane* source, CDataContainer* drop,
                                           unsigned short modifiers, TViewItemInfo* info, Rect* feedback,
                                           int* before, int* after, Point point)
{
    *feedback = Rect{0, 0, 0, 0};
    *before = *after = -1;
    // The kinds are tried in a fixed order: between items, append, element, whole item. The first
    // that fits wins, and feedback, before and after stay empty or -1 for the parts that do not
    // apply.
    Rect element, cell, bar, pane;
    int b = -1, a = -1;
    DropPtInfo(source, modifiers, info, &element, &cell, &bar, &pane, &b, &a, point);
    // Only the first object of the drag is examined; it decides the kind for all of them.
    CDataContainer* object = ObjectContainer(drop, 1);
    if (!object || !mContainer)
        return kDropNone;
    int32_t dragged = -1;
    const bool indexed = _firstIndexFlavor(object, &dragged);

    // Between two items; never past the item after the last one.
    const bool zone =
        (b != -1 || a != -1) && !isEmpty(bar) && b < mContainer->BaseItem() + mContainer->CountItems();
    // A place between items is offered only to objects that carry an index. If the switches below
    // forbid it, the search goes on with the other kinds instead of ending here.
    if (zone && indexed) {
        int kind = kDropNone;
        // Inside the same pane the command key chooses inserting over moving. From another pane
        // only inserting is possible, and it needs both switches.
        if (source == this) {
            if (modifiers & kModCommand)
                kind = mDropInsert ? kDropInsert : kDropNone;
            else
                kind = mDropMove ? kDropMove : kDropNone;
        } else if (mDropInsert && mDropMove) {
            kind = kDropInsert;
        }
        if (kind != kDropNone) {
            *feedback = bar;
            *before = b;
            *after = a;
            return kind;
        }
    }
    // Appending has to be asked for with the command key, and the container is asked with item 0
    // since the new item does not exist yet.
    if ((modifiers & kModCommand) && mDropAdd && mContainer->IsAvailableFlavor(0, object, modifiers)) {
        *feedback = pane;
        return kDropAdd;
    }
    if (!mDropChange)
        return kDropNone;
    // The indices are comparable only within one pane, so the same number coming from another pane
    // is no obstacle.
    if (source == this && indexed && dragged == info->dataIndex)
        return kDropNone; // an item does not take itself
    CLayoutBody* body = mLayout ? mLayout->GetBody() : nullptr;
    // The element is asked before the cell because it lies within it; the other way round the cell
    // would take the drop first.
    if (!isEmpty(element) && body &&
        body->IsAvailableFlavorByIndex(info->item.index, object, modifiers, point)) {
        *feedback = element;
        return kDropChangeElement;
    }
    if (!isEmpty(cell) && mContainer->IsAvailableFlavor(info->dataIndex, object, modifiers)) {
        *feedback = cell;
        return kDropChangeItem;
    }
    return kDropNone;
}

// Works on local copies, so asking does not disturb the kind and position that OnDragEnter has
// stored for OnDrop.
bool ViewContainerPaneDD::IsValidDrop(DragAndDropADMPane* source, CDataContainer* drop,
                                      unsigned short modifiers, Point point)
{
    if (!mContainer)
        return false;
    TViewItemInfo info;
    Rect feedback;
    int before = -1, after = -1;
    return IsValidDropPtInfo(source, drop, modifiers, &info, &feedback, &before, &after, point) != kDropNone;
}

void ViewContainerPaneDD::OnDragEnter(DragAndDropADMPane* source, CDataContainer* drop,
                                      unsigned short modifiers, Point point)
{
    Rect feedback;
    // The result is kept in members because OnDrop relies on it. It is stored before the early
    // returns below, so a point that offers nothing also resets the kind to kDropNone.
    mDropKind =
        IsValidDropPtInfo(source, drop, modifiers, &mDropInfo, &feedback, &mDropBefore, &mDropAfter, point);
    mDropFeedback = feedback;
    if (isEmpty(feedback) || !GetItemRef())
        return;
    wxWindow* view = Suite().GetDialog(GetItemRef());
    if (!view)
        return;
    qelADMDrawerSuite5 drawer;
    void* handle = view->GetHandle();
    // A port that was obtained has to be given back, with the same window handle, once the
    // rectangle is drawn.
    if (void* context = drawer.GetADMWindowPort(handle)) {
        _drawDropRect(context, feedback);
        drawer.ReleaseADMWindowPort(handle, context);
    }
}

// The whole test runs again on each move, so the kind follows both the pointer and the modifier
// keys.
void ViewContainerPaneDD::OnDragOver(DragAndDropADMPane* source, CDataContainer* drop,
                                     unsigned short modifiers, Point point)
{
    OnDragEnter(source, drop, modifiers, point);
}

// The next restore of the window's snapshot takes the feedback away.
void ViewContainerPaneDD::OnDragLeave() {}

// Carries out the kind found by the last OnDragEnter or OnDragOver; the kind is not worked out
// again from the point given here.
bool ViewContainerPaneDD::OnDrop(DragAndDropADMPane*, CDataContainer* drop, unsigned short modifiers,
                                 Point point)
{
    bool done = false;
    switch (mDropKind) {
    case kDropChangeElement:
    case kDropChangeItem: {
        CDataContainer* object = ObjectContainer(drop, 1);
        if (!object)
            return false;
        done = ChangeItem(&mDropInfo, object, modifiers, point);
        // The container gets the first chance, with the field's name. Only if it declines, and an
        // element was hit, does the layout body try to take the object.
        if (!done && mDropKind == kDropChangeElement)
            done = ChangeLayoutItem(&mDropInfo, object, modifiers, point);
        break;
    }
    case kDropMove:
        done = MoveItems(drop, modifiers, point, mDropBefore, mDropAfter);
        break;
    case kDropInsert:
        done = InsertItems(drop, modifiers, point, mDropBefore, mDropAfter);
        break;
    case kDropAdd:
        done = AddItems(drop, modifiers, point);
        break;
    default:
        break;
    }
    // A drop that changed nothing causes no repaint.
    if (done)
        Suite().Invalidate(GetItemRef());
    return done;
}

bool ViewContainerPaneDD::IsAvailableFlavor(DragAndDropADMPane*, CDataContainer*, unsigned short, Point)
{
    return false;
}

int16_t ViewContainerPaneDD::ReciveFlavors(DragAndDropADMPane*, CDataContainer*, unsigned short, Point)
{
    return 0;
}

// ---- the switches ----

void ViewContainerPaneDD::EnableDrop(bool on)
{
    DragAndDropADMPane::EnableDrop(on);
    // The general switch overrides all four single ones, whatever they were before.
    mDropMove = mDropInsert = mDropAdd = mDropChange = on;
}

// The pane as a whole accepts drops as long as one of the four kinds is on. With move and change
// on, switching move off leaves the pane accepting; switching change off as well closes it.
void ViewContainerPaneDD::EnableDropMove(bool on)
{
    mDropMove = on;
    DragAndDropADMPane::EnableDrop(mDropMove || mDropInsert || mDropAdd || mDropChange);
}

void ViewContainerPaneDD::EnableDropInsert(bool on)
{
    mDropInsert = on;
    DragAndDropADMPane::EnableDrop(mDropMove || mDropInsert || mDropAdd || mDropChange);
}

void ViewContainerPaneDD::EnableDropAdd(bool on)
{
    mDropAdd = on;
    DragAndDropADMPane::EnableDrop(mDropMove || mDropInsert || mDropAdd || mDropChange);
}

void ViewContainerPaneDD::EnableDropChange(bool on)
{
    mDropChange = on;
    DragAndDropADMPane::EnableDrop(mDropMove || mDropInsert || mDropAdd || mDropChange);
}

// ---- the drops ----

bool ViewContainerPaneDD::MoveItems(CDataContainer* drop, unsigned short, Point, int before, int after)
{
    SaveState(1);
    if (!mContainer || !drop)
        return false;
    std::vector<int32_t> indices;
    const int32_t objects = drop->CountItems(kFlavorREG, 0);
    for (int32_t k = 1; k <= objects; ++k) {
        // Objects without an index, such as those from a foreign source, are passed over.
        int32_t index = -1;
        if (_firstIndexFlavor(ObjectContainer(drop, k), &index))
            indices.push_back(index);
    }
    if (indices.empty())
        return false;
    // The running counts below are right only for ascending indices.
    std::sort(indices.begin(), indices.end());
    // Items from above the gap go to before, and each one taken out shifts the later ones up by
    // one. Items from below go to after and onwards. With before 4, after 5 and the indices 1, 3,
    // 7 the moves are 1 to 4, 2 to 4 and 7 to 5, which leaves the three together in their old
    // order.
    int movedBefore = 0, movedAfter = 0;
    bool result = false;
    for (int32_t i : indices) {
        int from = i, to = 0;
        if (i <= before) {
            from = i - movedBefore++;
            to = before;
        } else {
            to = after + movedAfter++;
        }
        result = mContainer->MoveItems(from, to);
        if (result)
            NotifyMoveMessage(from);
    }
    return result;
}

bool ViewContainerPaneDD::InsertItems(CDataContainer*, unsigned short, Point, int, int)
{
    return false;
}

bool ViewContainerPaneDD::AddItems(CDataContainer* drop, unsigned short modifiers, Point)
{
    SaveState(1);
    if (!mContainer || !drop)
        return false;
    bool received = false;
    const int32_t objects = drop->CountItems(kFlavorREG, 0);
    unsigned char noName[1] = {0};
    for (int32_t k = 1; k <= objects; ++k) {
        CDataContainer* object = ObjectContainer(drop, k);
        if (!object)
            continue;
        // Each object gets an item of its own at the end, and its flavors are then received into
        // that index.
        const int index = mContainer->AddItems();
        if (index == -1)
            continue; // nothing appended: nothing to announce
        if (mContainer->ReciveFlavors(index, object, modifiers, noName) == 0) {
            NotifyInsertMessage(index);
            received = true;
        }
    }
    // One object received is enough for success, so OnDrop repaints even when others were
    // declined.
    return received;
}

bool ViewContainerPaneDD::ChangeItem(TViewItemInfo* info, CDataContainer* object, unsigned short modifiers,
                                     Point)
{
    SaveState(1);
    if (!mContainer || !info || info->dataIndex == -1)
        return false;
    unsigned char name[256];
    lengthPrefixed(info->item, name);
    // The container reports success as 0. A different code leaves the drop open for
    // ChangeLayoutItem.
    if (mContainer->ReciveFlavors(info->dataIndex, object, modifiers, name) != 0)
        return false;
    NotifyDataChangesMessage(info);
    return true;
}

bool ViewContainerPaneDD::ChangeLayoutItem(TViewItemInfo* info, CDataContainer* object,
                                           unsigned short modifiers, Point point)
{
    CLayoutBody* body = mLayout ? mLayout->GetBody() : nullptr;
    if (!body || !info || info->dataIndex == -1)
        return false;
    // One body serves all items, so it has to be loaded with this item's data before it takes the
    // flavors; otherwise it would still hold the values of whichever item was filled last.
    if (mFill)
        mFill->FillData(info->dataIndex, body, 0);
    // Here a value other than zero means success, the reverse of the container's method of similar
    // name.
    if (!body->ReciveFlavorsByIndex(info->item.index, object, modifiers, point, 1))
        return false;
    // The body now holds the new value; FillElement passes the changed element back to the item's
    // data.
    if (info->item.index >= 0 && info->item.index < body->CountItems())
        if (CLayoutElement* element = body->GetItem(info->item.index))
            if (mFill)
                mFill->FillElement(info->dataIndex, element, 1, -1);
    NotifyDataChangesMessage(info);
    return true;
}
