// The view container's mouse: selection by the platform's modifiers, the
// long-press timer, right and double clicks, and the step that moves an
// editor on to the next field.
#include "ViewContainerPaneDD.h"

#include "CContainerMarked.h"
#include "ULayoutFiller.h"
#include "ViewPaneSupport.h"
#include "qelADMTracker.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t kSelected = 1;
// Stands in for an index where the bit is to be cleared on the whole container.
constexpr int kAllItems = 0x7FFFFFFF;
constexpr int32 kDown = 2, kUp = -2, kDragged = 1;
// Prefixed: the pane has message slots of the same names.
constexpr unsigned short kModShift = 32, kModCommand = 64, kModOption = 128, kModRight = 256,
                         kModDoubleClick = 2048;

// Plain selects the clicked item alone, toggle flips it and leaves the others, range runs from the
// anchor to the click.
enum class Mode { kPlain, kToggle, kRange };

// Whether the field of the information is one a user-edit-only pane edits
// (the user's sets 4 to 6).
bool userField(const TViewItemInfo& info)
{
    // The copy is cut off at its last byte, so FieldSet gets a terminated string even if the name
    // fills its array.
    char name[TLayoutItemInfo::kNameSize];
    std::memcpy(name, info.item.fieldName, sizeof name);
    name[sizeof name - 1] = 0;
    const int16_t set = ULayoutFillerIData::FieldSet(name, false);
    return set >= 4 && set <= 6;
}

} // namespace

// The body in the pane's local coordinates: the inner area shifted down by the rulers and right by
// the left column.
Rect ViewContainerPaneDD::_bodyLocalRect()
{
    const Rect inner = _innerRect();
    VRect body{};
    GetBodyVRect(&body);
    const int hr = GetRulesHeight(), lc = _leftColumnOffset();
    return Rect{int16_t(inner.top + hr + body.top), int16_t(body.left + inner.left + lc),
                int16_t(inner.top + hr + body.bottom), int16_t(body.right + inner.left + lc)};
}

// All four edges count as inside.
bool ViewContainerPaneDD::_inBody(Point point)
{
    const Rect r = _bodyLocalRect();
    return point.h >= r.left && point.h <= r.right && point.v >= r.top && point.v <= r.bottom;
}

// Drag and drop sees the event first, then the press timer and the selection. Apart from an event
// that became a drag, everything is passed on to the base item in the end.
bool ViewContainerPaneDD::Track(IADMTracker tracker)
{
    if (!mContainer || !mLayout || !tracker)
        return BaseADMItem::Track(tracker);
    // The event has turned into a drag, so an open editor is closed and the click is not treated
    // as a selection.
    if (DragAndDropTrack(tracker)) {
        if (mEditing)
            Send(kEndEdit, nullptr);
        return false;
    }
    const auto modifiers = static_cast<unsigned short>(tracker->modifiers);
    ADMPoint at{0, 0};
    qelADMTrackerSuite().GetPoint(tracker, &at);
    const Point point{at.v, at.h};
    int x = 0, y = 0, item = -1, before = -1, after = -1;
    GetPtInfo(point, &x, &y, &item, &before, &after);

    const int32 action = tracker->action;
    const bool right = (modifiers & kModRight) != 0;
    const bool leftDown = action == kDown && !right, leftUp = action == kUp && !right;
    const bool rightDown = action == kDown && right, rightUp = action == kUp && right;
    // An action that is neither a button nor a drag only cancels the pending press; it does not
    // close an editor.
    if (!leftDown && !leftUp && !rightDown && !rightUp && action != kDragged) {
        MouseDownStopTimer();
        return BaseADMItem::Track(tracker);
    }
    if (mEditing)
        Send(kEndEdit, nullptr);
    if (leftDown) {
        MouseDownStartTimer(item);
        return BaseADMItem::Track(tracker);
    }
    // Reached by a release, a right press and a drag. Stopping comes before _leftUp, so an
    // announced long press is taken back before any selection message goes out.
    MouseDownStopTimer();
    if (leftUp) {
        _leftUp(point, x, y, item, modifiers);
    } else if (rightUp && _inBody(point)) {
        TViewItemInfo info;
        info.Clear();
        info.clickPoint = point;
        GetItemInfo(x, y, item, modifiers, &info);
        // Set once more so that the message carries the click itself, whatever GetItemInfo did to
        // the field.
        info.clickPoint = point;
        NotifyRightClickMessage(&info);
    }
    return BaseADMItem::Track(tracker);
}

void ViewContainerPaneDD::_leftUp(Point point, int x, int y, int item, unsigned short modifiers)
{
    // The cast to ItemPane comes before the one to void, because a void pointer keeps only an
    // address and a base class may lie at a different one. A click outside the body also makes the
    // pane the target.
    SetTarget(static_cast<void*>(static_cast<ItemPane*>(this)));
    if (!_inBody(point))
        return;
    if (ItemIndex(item) == -1) {
        // Empty space: nothing is filled or announced for a missing item.
        if (!mAlwaysSelection) {
            // The count of cleared items is announced as a negative change: three selected items
            // give -3. The index -1 in the message before it stands for no item.
            const int n = mContainer->UnmarkItemBit(kAllItems, kSelected);
            mAnchor = -1;
            NotifySelectMessage(-1);
            NotifyChangeSelectCountMessage(-n);
            Suite().Invalidate(GetItemRef());
        }
        return;
    }
    // Option outranks command and command outranks shift. Option returns to the pane's default,
    // which is toggling when mCommandAlways is set.
    Mode mode = mCommandAlways ? Mode::kToggle : Mode::kPlain;
    if (modifiers & kModOption)
        mode = mCommandAlways ? Mode::kToggle : Mode::kPlain;
    else if (modifiers & kModCommand)
        mode = Mode::kToggle;
    else if (modifiers & kModShift)
        mode = Mode::kRange;

    const bool selected = mContainer->TestItemBit(item, kSelected);
    int change = 0;
    bool mark = false, replace = false, unchanged = false;
    int from = item, to = item;
    switch (mode) {
    case Mode::kToggle:
        mAnchor = item;
        if (selected) {
            // Announced while the item still carries its bit, as in the loop that replaces the
            // selection.
            NotifyDeselectMessage(item);
            change = -mContainer->UnmarkItemBit(item, kSelected);
        } else {
            mark = true;
            replace = mSingleSelection != 0;
        }
        break;
    case Mode::kRange:
        // The anchor is left alone here, so repeated shift clicks all measure from the same item.
        // With the anchor at 5 a click on 2 covers 2 to 5; without an anchor only the clicked item
        // is covered.
        if (mAnchor != -1) {
            from = std::min(mAnchor, item);
            to = std::max(mAnchor, item);
        }
        mark = true;
        // The old selection survives a range only where toggling is the default and several items
        // may be selected.
        replace = !(mCommandAlways && !mSingleSelection);
        break;
    case Mode::kPlain:
        mAnchor = item;
        // A click on the only selected item changes nothing and sends no selection messages, but a
        // double click is still handled below.
        if (selected && mContainer->CountItemsBit(kSelected) == 1) {
            unchanged = true;
        } else {
            mark = true;
            replace = true;
        }
        break;
    }
    if (!unchanged) {
        if (replace) {
            // The bits have to stay until this loop is through, since it finds the items by them.
            // Only then are they cleared in one call.
            for (int i = mContainer->FirstItemBit(kSelected); i != -1;
                 i = mContainer->NextItemBit(i, kSelected))
                NotifyDeselectMessage(i);
            change = -mContainer->UnmarkItemBit(kAllItems, kSelected);
            if (mSingleSelection)
                from = to;
        }
        if (mark)
            for (int i = from; i <= to; ++i) {
                // The change is a balance: with three items cleared and one newly marked it comes
                // to -2.
                change += mContainer->MarkItemBit(i, kSelected);
                NotifySelectMessage(i);
            }
        NotifyChangeSelectCountMessage(change);
        Suite().Invalidate(GetItemRef());
    }
    // The selection has been settled by now, so a listener that opens an editor finds the item
    // selected.
    if (modifiers & kModDoubleClick) {
        TViewItemInfo info;
        info.Clear();
        GetItemInfo(x, y, item, modifiers, &info);
        if (mUserEditOnly && !userField(info))
            return;
        NotifyDBLClickMessage(&info);
    }
}

// ---- the long press ----

void ViewContainerPaneDD::MouseDownStartTimer(int index)
{
    // Stopping first leaves no second timer running, and a press already announced is taken back
    // under its old index before mPressed is overwritten.
    MouseDownStopTimer();
    mPressed = index;
    mFired = false;
    mMouseDownTimer = Suite().CreateTimer(GetItemRef(), kMouseDownMilliseconds, 0, _mouseDownTick, nullptr);
}

// The timer procedure gets only the control, so the pane is found through the custom data. The
// pointer has to be read back as DragAndDropADMPane before it is cast further; the dynamic cast
// yields null for a pane of another class.
unsigned char ViewContainerPaneDD::_mouseDownTick(wxControl* item, wxTimer*)
{
    qelADMItemSuite* suite = PaneItemSuite();
    auto* pane = suite ? dynamic_cast<ViewContainerPaneDD*>(static_cast<ItemPane*>(
                             static_cast<DragAndDropADMPane*>(suite->GetCustomData(item))))
                       : nullptr;
    // The timer goes on running after the announcement, because the answer 1 keeps it alive.
    // mFired makes later ticks silent, and MouseDownStopTimer still finds a timer to stop when the
    // button is released.
    if (pane && !pane->mFired) {
        pane->mFired = true;
        pane->NotifyMouseDownTimerMessage(pane->mPressed);
    }
    return 1;
}

void ViewContainerPaneDD::MouseDownStopTimer()
{
    if (!viewpane::StopTimer(*this, mMouseDownTimer))
        return;
    // The abort is sent only if the long press was announced; a short click ends silently.
    if (mFired) {
        mFired = false;
        NotifyMouseDownAbortMessage(mPressed);
    }
}

void ViewContainerPaneDD::DragAnDropStartTimer()
{
    // A drag rules out both a long press and a step to the next field, so their timers end before
    // the drag's own starts.
    MouseDownStopTimer();
    EditTextTABStopTimer();
    DragAndDropADMPane::DragAnDropStartTimer();
}

// ---- the step to the next field ----

void ViewContainerPaneDD::EditTextTABStartTimer(int layoutIndex, int index, unsigned short modifiers)
{
    // A new request replaces a pending one. The position and modifiers are kept in members because
    // the timer procedure receives none of them.
    EditTextTABStopTimer();
    mFieldLayoutIndex = layoutIndex;
    mFieldDataIndex = index;
    mFieldModifiers = modifiers;
    mFieldStep = 0;
    // The first step waits for the timer too: the editor that asked for the
    // next field is still announcing its change and would not hear it.
    mFieldTimer = Suite().CreateTimer(GetItemRef(), kFieldStepMilliseconds, 0, _fieldTick, nullptr);
}

void ViewContainerPaneDD::EditTextTABStopTimer()
{
    viewpane::StopTimer(*this, mFieldTimer);
}

unsigned char ViewContainerPaneDD::_fieldTick(wxControl* item, wxTimer*)
{
    qelADMItemSuite* suite = PaneItemSuite();
    auto* pane = suite ? dynamic_cast<ViewContainerPaneDD*>(static_cast<ItemPane*>(
                             static_cast<DragAndDropADMPane*>(suite->GetCustomData(item))))
                       : nullptr;
    if (!pane)
        return 0;
    if (pane->_fieldStep())
        return 1;
    // The dialog manager deletes the timer when the procedure says stop.
    pane->mFieldTimer = nullptr;
    return 0;
}

// Answers whether another tick is needed. If the item is already in view one tick is enough;
// otherwise the first scrolls and asks for a repaint, and the second opens the field.
bool ViewContainerPaneDD::_fieldStep()
{
    if (mFieldStep == 0) {
        mFieldInfo.Clear();
        if (!GetNextTABItemInfo(mFieldLayoutIndex, mFieldDataIndex, mFieldModifiers, &mFieldInfo))
            return false;
        if (VisibleItem(mFieldDataIndex)) {
            Suite().Invalidate(GetItemRef());
            mFieldStep = 1;
            return true;
        }
        NotifyDBLClickMessage(&mFieldInfo);
        return false;
    }
    // The information from the first step was taken before scrolling, so it is fetched again for
    // the new position.
    GetItemInfo(mFieldInfo.item.index, mFieldDataIndex, mFieldInfo.modifiers, &mFieldInfo);
    NotifyDBLClickMessage(&mFieldInfo);
    return false;
}
