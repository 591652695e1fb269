/*
 * Collects points in four lists, one per side of a new grid, and hands them to listeners as one
 * record. Track turns mouse-ups into points and moves from side to side, ObeyCommand undoes points
 * or cancels, and Draw rebuilds the outline from the same lists. The current side and the lists
 * are the shared state: they must change together, since the side-ending tests compare list
 * lengths. A finished or cancelled record points at the component's own lists, and Reset empties
 * them once the broadcast returns, so a listener has to take the points during the message.
 */
#include "CPIGridCreatorComponent.h"

#include "CList.h"
#include "CPIPreviewComponentCTNR.h"
#include "LumetraGridTracking.h"
#include "UScale.h"

#include <cmath>
#include <cstdlib>

using namespace lumetragrid;
using qelTypes::FPoint;

namespace {

FPoint PointAt(CList* list, int index)
{
    FPoint p{0, 0};
    list->GetItem(index, &p);
    return p;
}

void RemoveLast(CList* list)
{
    if (const int n = list->CountItems(); n > 0)
        list->RemoveItemsAt(n - 1, 1);
}

} // namespace

CPIGridCreatorComponent::CPIGridCreatorComponent(SPPluginRef plugin, CMemoryController* controller)
    : CPIPreviewComponent(controller), CCommander(controller)
{
    InitGridComponent(plugin, controller);
}

CPIGridCreatorComponent::~CPIGridCreatorComponent()
{
    DisposeGridComponent();
}

void CPIGridCreatorComponent::InitGridComponent(SPPluginRef plugin, CMemoryController* controller)
{
    // Disposing first lets this be called again without leaking the four lists. On the first call
    // the pointers are still null, and deleting null does nothing.
    DisposeGridComponent();
    _plugin = plugin;
    _memory = controller;
    _record.top = new CList(controller, sizeof(FPoint));
    _record.right = new CList(controller, sizeof(FPoint));
    _record.bottom = new CList(controller, sizeof(FPoint));
    _record.left = new CList(controller, sizeof(FPoint));
    _colour = ADMRGBColor{65535, 65535, 65535};
    _changeMessage = kMsgDefaultChange;
    _enabledFlag = 1;
    Reset();
}

void CPIGridCreatorComponent::DisposeGridComponent()
{
    for (CList** list : {&_record.top, &_record.right, &_record.bottom, &_record.left}) {
        delete *list;
        *list = nullptr;
    }
}

CList* CPIGridCreatorComponent::GetList(int side) const
{
    // Any value outside the four sides, kComplete included, gives null, which _append relies on to
    // add nothing.
    switch (side) {
    case kTop:
        return _record.top;
    case kRight:
        return _record.right;
    case kBottom:
        return _record.bottom;
    case kLeft:
        return _record.left;
    default:
        return nullptr;
    }
}

void CPIGridCreatorComponent::Reset()
{
    // Starts a new grid but keeps the lists allocated, along with the colour and the change
    // message.
    _side = kTop;
    _record.result = 0;
    for (int s = kTop; s <= kLeft; ++s)
        if (CList* list = GetList(s))
            list->Empty();
    // -1 means there is no earlier click, so Shift has nothing to align with until the next
    // mouse-up.
    _clickV = _clickH = -1;
}

void CPIGridCreatorComponent::ChangeMessage(int32_t oldId, int32_t newId)
{
    if (_changeMessage == oldId)
        _changeMessage = newId;
}

void CPIGridCreatorComponent::ListenToMessage(int32_t message, void* data)
{
    // This test comes before the colour test. The change message arriving from elsewhere drops the
    // points entered so far.
    if (message == _changeMessage) {
        Reset();
    } else if (message == kMsgColor) {
        if (data)
            _colour = *static_cast<const ADMRGBColor*>(data);
        _invalidate(-1, 0);
    } else {
        CPIPreviewComponent::ListenToMessage(message, data);
    }
}

bool CPIGridCreatorComponent::_enabled()
{
    auto* container = static_cast<CPIPreviewComponentCTNR*>(GetComponentContainer());
    // A component without a container counts as enabled. The own flag is tested as well, so Track,
    // Draw's pointer lines and ObeyCommand can be shut off during the completion broadcast.
    return _enabledFlag && (!container || container->IsEnableComponent(this));
}

void CPIGridCreatorComponent::_broadcastRecord(int16_t result)
{
    _record.result = result;
    _broadcastQuietly(int32_t(_changeMessage), &_record);
}

void CPIGridCreatorComponent::_append(int side, float v, float h)
{
    CList* list = GetList(side);
    // With 33 points in the list the next click leaves the count at 33, and the caller is not
    // told.
    if (list && list->CountItems() < kMaxSidePoints) {
        const FPoint p{v, h};
        list->AddItems(&p, 1);
    }
}

int32_t CPIGridCreatorComponent::Track(const VRect* area, double scale, int view, unsigned char* passOn,
                                       unsigned char* cursor, void* tracker, void*, void*)
{
    if (passOn)
        *passOn = 1;
    if (!area || CPIPreviewADM::DoTestModifier(tracker, kSpace) || !_enabled())
        return 0;
    const TPointer p = ReadPointer(tracker, *area);
    _pointerV = p.v;
    _pointerH = p.h;
    // Shift keeps the new point level with or straight below or above the last click, following
    // the larger movement. With the last click at v 100, h 100 and the pointer at v 110, h 140,
    // the distances are 10 and 40, so v becomes 100 and h stays 140. Equal distances keep the old
    // h.
    if (CPIPreviewADM::DoTestModifier(tracker, kShift) && _clickV != -1) {
        if (std::abs(_pointerH - _clickH) > std::abs(_pointerV - _clickV))
            _pointerV = _clickV;
        else
            _pointerH = _clickH;
    }
    static const char* const kCursors[] = {"Cursor_GridCreatorTop", "Cursor_GridCreatorRight",
                                           "Cursor_GridCreatorBottom", "Cursor_GridCreatorLeft"};
    // The side is the index into kCursors, so the names must stay in the order of the Side values.
    if (_side >= kTop && _side <= kLeft) {
        CPIPreviewADM::DoSetCursor(_previewControl(), kCursors[_side], "png", 1, 1);
        if (cursor)
            *cursor = 1;
    }
    bool handled = false;
    if (CPIPreviewADM::DoTestAction(tracker, kMouseDown)) {
        _buttonDown = 1;
    } else if (CPIPreviewADM::DoTestAction(tracker, kMouseUp)) {
        handled = true;
        _buttonDown = 0;
        // The click is kept in the pointer's scaled coordinates, after the Shift alignment,
        // because the next Shift test compares it with a raw pointer. The list gets the unscaled
        // copy.
        _clickV = _pointerV;
        _clickH = _pointerH;
        float v = float(_pointerV), h = float(_pointerH);
        UScale::UnscaleFloat(v, scale);
        UScale::UnscaleFloat(h, scale);
        if (CPIPreviewADM::DoTestModifier(tracker, kDoubleClick)) {
            // The first click of the double click ended the side with this
            // point (or, on a full side, its last point): the corner starts
            // the next side.
            if (_side == kTop || _side == kRight) {
                CList* ending = GetList(_side);
                if (ending->CountItems() > 0) {
                    const FPoint corner = PointAt(ending, ending->CountItems() - 1);
                    ++_side;
                    // The corner is stored in both lists, so each side's count includes both of
                    // its ends. The length tests below and the deletion across a corner depend on
                    // that.
                    _append(_side, corner.v, corner.h);
                }
            }
        } else {
            _append(_side, v, h);
            // With 3 top points the bottom starts with the shared corner and ends at the second
            // further click, when its count reaches 3. That click is also the first point of the
            // left side.
            if (_side == kBottom && _record.bottom->CountItems() == _record.top->CountItems()) {
                _append(kLeft, v, h);
                _side = kLeft;
            }
            // Tested right after the bottom ends, not as an alternative to it: with 2 points on
            // the right, the left's single corner already equals 2 - 1, and the same click
            // completes the grid. With 3 on the right, one more click is needed. The closing point
            // then makes both counts equal.
            if (_side == kLeft && _record.left->CountItems() == _record.right->CountItems() - 1) {
                const FPoint first = PointAt(_record.top, 0);
                _append(kLeft, first.v, first.h);
                _side = kComplete;
            }
        }
        if (_side == kComplete) {
            _invalidate(view, 0);
            CPIPreviewADM::DoAbort(tracker);
            // The flag is off during the broadcast, so events or commands arriving meanwhile
            // cannot alter the lists being read. Reset has to wait until the broadcast is over.
            _enabledFlag = 0;
            _broadcastRecord(0);
            _enabledFlag = 1;
            Reset();
        }
    }
    // Redraws on plain pointer movement too, because Draw runs a line from the last point to the
    // pointer.
    _invalidate(view, 0);
    if (handled && passOn)
        *passOn = 0;
    return handled ? 1 : 0;
}

int16_t CPIGridCreatorComponent::Draw(const VRect* area, double scale, int, void* drawer, void*, void*)
{
    if (!area)
        return 0;
    const CPIPreviewADM::TRGB16 own = ToRGB16(_colour), light = ToRGB16(LightColor(_colour));
    const CPIPreviewADM::TRGB16 white{65535, 65535, 65535};
    bool any = false;
    CPIPreviewADM::TPoint16 last{0, 0};
    for (int s = kTop; s <= kLeft; ++s) {
        CList* list = GetList(s);
        // The side being entered is drawn in the full colour, the other sides in the light one.
        const CPIPreviewADM::TRGB16 colour = s == _side ? own : light;
        CPIPreviewADM::DoSetRGBColor(drawer, colour);
        for (int i = 0, n = list->CountItems(); i < n; ++i) {
            const FPoint p = PointAt(list, i);
            // The scaled position is cut to a whole number before it is narrowed to 16 bits: 100.6
            // at scale 2 with the area's left at 50 gives 151.2, so 151.
            const int16_t h = int16_t(int32_t(p.h * scale - area->left));
            const int16_t v = int16_t(int32_t(p.v * scale - area->top));
            CPIPreviewADM::DoDrawRect(
                drawer,
                CPIPreviewADM::TRect16{int16_t(v - 2), int16_t(h - 2), int16_t(v + 3), int16_t(h + 3)}, 1.0f,
                0);
            CPIPreviewADM::DoSetRGBColor(drawer, white);
            CPIPreviewADM::DoFillRect(drawer, CPIPreviewADM::TRect16{int16_t(v - 1), int16_t(h - 1),
                                                                     int16_t(v + 2), int16_t(h + 2)});
            // Filling the marker changed the drawing colour to white, so the side's colour is set
            // again for the connecting line and the next marker.
            CPIPreviewADM::DoSetRGBColor(drawer, colour);
            const CPIPreviewADM::TPoint16 here{v, h};
            if (any)
                CPIPreviewADM::DoDrawLine(drawer, last, here, 1.0f, 0);
            // The last point carries over from one side to the next, which joins the sides into
            // one continuous line.
            last = here;
            any = true;
        }
    }
    if (any && _enabled()) {
        CPIPreviewADM::DoSetRGBColor(drawer, own);
        const CPIPreviewADM::TPoint16 pointer{int16_t(_pointerV - area->top),
                                              int16_t(_pointerH - area->left)};
        CPIPreviewADM::DoDrawLine(drawer, last, pointer, 1.0f, 0);
        // The guide to the point opposite the one about to be placed.
        CList* opposite = nullptr;
        int index = -1;
        if (_side == kBottom) {
            opposite = _record.top;
            // Opposite sides run in opposite directions, so the index counts down. With 4 points
            // on top and just the corner on the bottom, the next bottom point faces top point 4 -
            // 1 - 1 = 2, counted from 0.
            index = _record.top->CountItems() - _record.bottom->CountItems() - 1;
        } else if (_side == kLeft) {
            opposite = _record.right;
            index = _record.right->CountItems() - _record.left->CountItems() - 1;
        }
        if (opposite && index >= 0 && index < opposite->CountItems()) {
            const FPoint q = PointAt(opposite, index);
            const CPIPreviewADM::TPoint16 to{int16_t(int32_t(q.v * scale - area->top)),
                                             int16_t(int32_t(q.h * scale - area->left))};
            CPIPreviewADM::DoDrawLine(drawer, pointer, to, 1.0f, 0);
        }
    }
    return 0;
}

bool CPIGridCreatorComponent::ObeyCommand(int32_t command, void*)
{
    if (!_enabled())
        return false;
    switch (CCommander::CommandKey(command)) {
    case kBackspace:
    case kDelete:
        if (_side >= kTop && _side <= kLeft) {
            CList* list = GetList(_side);
            const int n = list->CountItems();
            if (n > 0) {
                RemoveLast(list);
                // The last remaining point of a later side is the shared corner, so it must leave
                // the previous side too. With A, B, C on top and C on the right, one Delete leaves
                // A, B and returns to the top side.
                if (n == 1 && _side > kTop) {
                    --_side;
                    RemoveLast(GetList(_side));
                }
            }
        }
        _invalidate(-1, 0);
        // Consumed even when there was no point to remove.
        return true;
    case kEscape:
        // Broadcast before Reset, so the listener still finds the points entered up to the cancel.
        _broadcastRecord(kCancelled);
        Reset();
        return true;
    default:
        return false;
    }
}
