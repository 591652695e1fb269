/*
 * Draws a rectangle over a preview and lets the mouse drag an edge, a corner or the whole of it.
 * The rectangle is held in document pixels and scaled by _rate for drawing and hit tests, so zones
 * and pointer limits are in preview pixels while edges move in document pixels. Track finds the
 * zone, _startDrag fixes how far the pointer may go, and _move shifts the edges step by step until
 * the button comes up. Incoming messages set the same rectangle, rate and colour from outside.
 */
#include "CPIRectComponent.h"

#include "CPIPreviewComponentCTNR.h"
#include "UScale.h"

#include <algorithm>
#include <utility>

namespace {

// Half-open, so a range whose low end meets or passes its high end holds nothing; ZoneOf relies on
// that for rectangles too small to have an inside.
bool In(int32_t x, int32_t low, int32_t high)
{
    return x >= low && x < high;
}

bool Empty(const qelTypes::VRect& r)
{
    return r.top >= r.bottom || r.left >= r.right;
}

bool Same(const qelTypes::VRect& a, const qelTypes::VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

CPIPreviewADM::TPoint16 Point16(int32_t v, int32_t h)
{
    return CPIPreviewADM::TPoint16{int16_t(v), int16_t(h)};
}

} // namespace

CPIRectComponent::CPIRectComponent(CMemoryController* controller) : CPIPreviewComponent(controller) {}

CPIRectComponent::~CPIRectComponent() = default;

// The outgoing changed message is among the slots, so renaming it alters what Track broadcasts.
// Two slots given the same identifier can no longer be renamed apart.
void CPIRectComponent::ChangeMessage(int32_t oldId, int32_t newId)
{
    for (int32_t& id : _ids)
        if (id == oldId)
            id = newId;
}

// Test order settles overlaps: the inside begins 4 pixels from an edge and the edge bands reach 5,
// so the shared pixel counts as inside. With T = L = 0, B = R = 100 and v = 50, h = 3 is kLeft, 4
// and 95 are kInside, and 96 is kRight.
int CPIRectComponent::ZoneOf(const VRect& s, int32_t v, int32_t h)
{
    const int32_t T = s.top, L = s.left, B = s.bottom, R = s.right;
    if (In(v, T + 4, B - 4) && In(h, L + 4, R - 4))
        return kInside;
    if (In(v, T + 5, B - 5) && In(h, L - 5, L + 5))
        return kLeft;
    if (In(v, T - 5, T + 5) && In(h, L + 5, R - 5))
        return kTop;
    if (In(v, T + 5, B - 5) && In(h, R - 5, R + 5))
        return kRight;
    if (In(v, B - 5, B + 5) && In(h, L + 5, R - 5))
        return kBottom;
    // Corners take what the tests above left over. On a rectangle without height and width only
    // corner bands can match, and this one, tested first, gets every point within reach.
    if (In(v, T - 6, T + 6) && In(h, L - 6, L + 6))
        return kTopLeft;
    if (In(v, T - 6, T + 6) && In(h, R - 6, R + 6))
        return kTopRight;
    if (In(v, B - 6, B + 6) && In(h, L - 6, L + 6))
        return kBottomLeft;
    if (In(v, B - 6, B + 6) && In(h, R - 6, R + 6))
        return kBottomRight;
    return kNone;
}

const char* CPIRectComponent::CursorOf(int zone)
{
    switch (zone) {
    case kInside:
        return "Cursor_Offset";
    case kLeft:
    case kRight:
        return "Cursor_Scale_LR";
    case kTop:
    case kBottom:
        return "Cursor_Scale_TB";
    case kTopLeft:
    case kBottomRight:
        return "Cursor_Scale_TLBR";
    case kTopRight:
    case kBottomLeft:
        return "Cursor_Scale_TRBL";
    default:
        return nullptr;
    }
}

int16_t CPIRectComponent::Draw(const VRect* view, double, int, void* drawer, void*, void*)
{
    if (!view || (Empty(_rect) && !_keepDrawn))
        return 0;
    VPoint topLeft{_rect.top, _rect.left}, bottomRight{_rect.bottom, _rect.right};
    UScale::ScaleVPoint(topLeft, _rate);
    UScale::ScaleVPoint(bottomRight, _rate);
    CPIPreviewADM::DoSetRGBColor(drawer, _colour);
    // Scaled edges become view-relative: with view.top = 100, a top edge at 80 and rate 2 gives
    // 160 - 100 = 60, a horizontal line at v = 60.
    const int32_t height = view->bottom - view->top, width = view->right - view->left;
    const int32_t left = topLeft.h - view->left, right = bottomRight.h - view->left;
    const int32_t top = topLeft.v - view->top, bottom = bottomRight.v - view->top;
    CPIPreviewADM::DoDrawLine(drawer, Point16(0, left), Point16(height, left), 1.0f, 0);
    CPIPreviewADM::DoDrawLine(drawer, Point16(0, right), Point16(height, right), 1.0f, 0);
    CPIPreviewADM::DoDrawLine(drawer, Point16(top, 0), Point16(top, width), 1.0f, 0);
    CPIPreviewADM::DoDrawLine(drawer, Point16(bottom, 0), Point16(bottom, width), 1.0f, 0);
    return 0;
}

// Turns the canvas into a range for the pointer instead of the edges, by adding the pointer's
// distance from the edge it grabbed. Track can then clamp the pointer alone, and the edge keeps
// that distance throughout the drag.
void CPIRectComponent::_startDrag(int zone, int32_t v, int32_t h, const VRect& s, double rate)
{
    _zone = zone;
    _dragging = true;
    _last = VPoint{v, h};
    UScale::UnscaleLong(_last.v, rate);
    UScale::UnscaleLong(_last.h, rate);
    _limit = _canvas;
    UScale::ScaleVRect(_limit, rate);
    int32_t dTop = 0, dLeft = 0, dBottom = 0, dRight = 0;
    switch (zone) {
    // All four edges move, so each side is limited by its own edge. At rate 1, with a canvas of 0
    // to 100, a rectangle from 20 to 50 and the pointer at 30, the pointer may go from 0 + 10 = 10
    // to 100 - 20 = 80.
    case kInside:
        dTop = v - s.top, dLeft = h - s.left, dBottom = v - s.bottom, dRight = h - s.right;
        break;
    case kLeft:
        dLeft = dRight = h - s.left;
        break;
    case kRight:
        dLeft = dRight = h - s.right;
        break;
    case kTop:
        dTop = dBottom = v - s.top;
        break;
    case kBottom:
        dTop = dBottom = v - s.bottom;
        break;
    case kTopLeft:
        dTop = dBottom = v - s.top, dLeft = dRight = h - s.left;
        break;
    case kTopRight:
        dTop = dBottom = v - s.top, dLeft = dRight = h - s.right;
        break;
    case kBottomLeft:
        dTop = dBottom = v - s.bottom, dLeft = dRight = h - s.left;
        break;
    case kBottomRight:
        dTop = dBottom = v - s.bottom, dLeft = dRight = h - s.right;
        break;
    default:
        break;
    }
    _limit.top += dTop;
    _limit.left += dLeft;
    _limit.bottom += dBottom;
    _limit.right += dRight;
}

// The edges to move are chosen before any swap, so a zone changed below takes effect from the next
// step on.
void CPIRectComponent::_move(int16_t dv, int16_t dh)
{
    const bool left = _zone == kInside || _zone == kLeft || _zone == kTopLeft || _zone == kBottomLeft;
    const bool right = _zone == kInside || _zone == kRight || _zone == kTopRight || _zone == kBottomRight;
    const bool top = _zone == kInside || _zone == kTop || _zone == kTopLeft || _zone == kTopRight;
    const bool bottom = _zone == kInside || _zone == kBottom || _zone == kBottomLeft || _zone == kBottomRight;
    if (left)
        _rect.left += dh;
    if (right)
        _rect.right += dh;
    if (top)
        _rect.top += dv;
    if (bottom)
        _rect.bottom += dv;
    // A crossing keeps left <= right and hands the drag to the opposite handle. Dragging kLeft by
    // 15 on left = 10, right = 20 gives 25 and 20, swapped to 20 and 25; the zone becomes kRight,
    // so the pointer still holds the edge at 25.
    if (_rect.left > _rect.right) {
        std::swap(_rect.left, _rect.right);
        // Indexed by Zone, so its entries must follow the order of that enum, as must those of
        // kDown.
        static constexpr int kAcross[] = {kNone,   kInside,   kRight,   kTop,         kLeft,
                                          kBottom, kTopRight, kTopLeft, kBottomRight, kBottomLeft};
        _zone = kAcross[_zone];
    }
    if (_rect.top > _rect.bottom) {
        std::swap(_rect.top, _rect.bottom);
        static constexpr int kDown[] = {kNone, kInside,     kLeft,        kBottom,  kRight,
                                        kTop,  kBottomLeft, kBottomRight, kTopLeft, kTopRight};
        _zone = kDown[_zone];
    }
}

int32_t CPIRectComponent::Track(const VRect* view, double, int viewIndex, unsigned char* keepGoing,
                                unsigned char* handled, void* tracker, void*, void*)
{
    if (keepGoing)
        *keepGoing = 1;
    if (CPIPreviewADM::DoTestModifier(tracker, CPIPreviewADM::kSpaceKey) || !view)
        return 0;
    const CPIPreviewADM::TPoint16 mouse = CPIPreviewADM::DoGetPoint(tracker);
    const int32_t v = mouse.v + view->top, h = mouse.h + view->left;
    VRect scaled = _rect;
    UScale::ScaleVRect(scaled, _rate);

    // During a drag the zone is kept and not looked up again, so the pointer may leave the narrow
    // band without losing its handle.
    const int zone = _dragging ? _zone : ZoneOf(scaled, v, h);
    if (zone != kNone) {
        CPIPreviewADM::DoSetCursor(_previewControl(), CursorOf(zone), "png", 8, 8);
        if (handled)
            *handled = 1;
    }
    const bool down = CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kButtonDown);
    if (down && zone != kNone && !_dragging)
        _startDrag(zone, v, h, scaled, _rate);

    const bool up = CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kButtonUp);
    // Worked out after _startDrag, but a button down alone moves nothing; it takes a drag or a
    // button up.
    const bool message = _dragging && (up || CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kDragged));
    if (message) {
        const VRect before = _rect;
        // std::clamp needs low <= high, which fails when the whole rectangle is larger than the
        // canvas. For a canvas of 0 to 100, a rectangle from -10 to 140 and the pointer at 50, the
        // limits are 60 and 10; max pins the pointer at 60, which brings the top edge to 0.
        VPoint p{std::clamp(v, _limit.top, std::max(_limit.top, _limit.bottom)),
                 std::clamp(h, _limit.left, std::max(_limit.left, _limit.right))};
        UScale::UnscaleLong(p.v, _rate);
        UScale::UnscaleLong(p.h, _rate);
        // Both positions are unscaled before they are subtracted, so rounding does not add up over
        // many small steps.
        const int16_t dv = int16_t(p.v - _last.v), dh = int16_t(p.h - _last.h);
        if (dv != 0 || dh != 0)
            _move(dv, dh);
        if (up) {
            _zone = kNone;
            _dragging = false;
            if (_rect.left > _rect.right)
                std::swap(_rect.left, _rect.right);
            if (_rect.top > _rect.bottom)
                std::swap(_rect.top, _rect.bottom);
        }
        // A click that changes nothing sends nothing. Listeners are handed a local copy, which
        // lasts only for the call.
        if (!Same(before, _rect)) {
            VRect sent = _rect;
            _broadcastQuietly(_ids[kIdChanged], &sent);
            _invalidate(viewIndex, 0);
        }
        // The clamped point is stored, so a pointer that overshot the limit moves the edge again
        // only once it is back within range.
        _last = p;
    }
    return 0;
}

void CPIRectComponent::ListenToMessage(int32_t message, void* parameter)
{
    int id = -1;
    // The search starts after kIdChanged, so the component does not act on its own outgoing
    // message; the first matching slot wins.
    for (int k = kIdSetRect; k < kIds; ++k)
        if (_ids[k] == message) {
            id = k;
            break;
        }
    if (id < 0) {
        CPIPreviewComponent::ListenToMessage(message, parameter);
        return;
    }
    // Every message but the toggle carries its value.
    if (!parameter && id != kIdToggle)
        return;
    switch (id) {
    case kIdSetRect:
        _rect = *static_cast<const VRect*>(parameter);
        _invalidate(-1, 1);
        return;
    // Size is taken before the corner moves: {10, 20, 40, 80} with (0, 5) becomes {0, 5, 30, 65}.
    case kIdSetTopLeft: {
        const VPoint p = *static_cast<const VPoint*>(parameter);
        const int32_t height = _rect.bottom - _rect.top, width = _rect.right - _rect.left;
        _rect = VRect{p.v, p.h, p.v + height, p.h + width};
        break;
    }
    case kIdOffset: {
        const VPoint p = *static_cast<const VPoint*>(parameter);
        _rect = VRect{_rect.top + p.v, _rect.left + p.h, _rect.bottom + p.v, _rect.right + p.h};
        break;
    }
    case kIdSetSize: {
        const VPoint p = *static_cast<const VPoint*>(parameter);
        _rect.bottom = _rect.top + p.v;
        _rect.right = _rect.left + p.h;
        break;
    }
    case kIdSetRate:
        _rate = *static_cast<const double*>(parameter);
        break;
    case kIdSetColor: {
        const auto* c = static_cast<const uint16_t*>(parameter);
        _colour = CPIPreviewADM::TRGB16{c[0], c[1], c[2]};
        break;
    }
    // Asks and sets by component, so all its entries end up in one state; if one is on and another
    // off, both go off. The cast requires the container to be a CPIPreviewComponentCTNR.
    case kIdToggle:
        if (auto* container = static_cast<CPIPreviewComponentCTNR*>(GetComponentContainer()))
            container->EnableComponent(this, container->IsEnableComponent(this) ? 0 : 1);
        break;
    default:
        break;
    }
    _invalidate(-1, 0);
}
