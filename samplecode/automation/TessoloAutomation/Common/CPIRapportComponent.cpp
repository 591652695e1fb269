/*
 * Keeps one tile record that drawing, dragging and messages share. Draw and Track each compute the
 * tile's edges afresh from the record's size and offset, so a changed offset moves both the drawn
 * frame and the area that accepts a click. A drag spans several Track calls, tied together by
 * _dragging and _last: the button down sets them, later moves change the offset, and the button up
 * clears _dragging. ListenToMessage takes values from outside into the same record, while a drag
 * sends its offset out through _broadcastQuietly.
 */
#include "CPIRapportComponent.h"

#include "UScale.h"

#include <cstring>

namespace {

CPIPreviewADM::TPoint16 Point16(int32_t v, int32_t h)
{
    return CPIPreviewADM::TPoint16{int16_t(v), int16_t(h)};
}

} // namespace

CPIRapportComponent::CPIRapportComponent(CMemoryController* controller, const qelTypes::TVRapportInfo* rapport)
    : CPIPreviewComponent(controller)
{
    InitRapportComponent(rapport);
}

CPIRapportComponent::~CPIRapportComponent() = default;

int32_t CPIRapportComponent::InitRapportComponent(const qelTypes::TVRapportInfo* rapport)
{
    SetRapportInfo(rapport);
    _colour = CPIPreviewADM::TRGB16{0xFFFF, 0xFFFF, 0xFFFF};
    _dragging = false;
    _last = VPoint{};
    _message = kMsgOffset;
    return 0;
}

// A null pointer keeps the record as it is: the value-initialised one during construction, the
// previous tile on a later call.
void CPIRapportComponent::SetRapportInfo(const qelTypes::TVRapportInfo* rapport)
{
    if (rapport)
        std::memcpy(&_rapport, rapport, sizeof _rapport);
}

// Changes only what a drag broadcasts. ListenToMessage goes on comparing with kMsgOffset, so
// offsets are still heard as 17102.
void CPIRapportComponent::ChangeMessage(int32_t oldId, int32_t newId)
{
    if (_message == oldId)
        _message = newId;
}

int16_t CPIRapportComponent::Draw(const VRect* view, double zoom, int, void* drawer, void*, void*)
{
    if (!view)
        return 0;
    // Only the rectangle's size counts, not its position: left 10, right 110 and a horizontal
    // offset of 30 give edges at 30 and 130 before scaling.
    const VRect& tile = _rapport.rapportRect;
    VPoint origin{_rapport.offsetVertical, _rapport.offsetHorizontal};
    VPoint far{_rapport.offsetVertical + (tile.bottom - tile.top),
               _rapport.offsetHorizontal + (tile.right - tile.left)};
    UScale::ScaleVPoint(origin, zoom);
    UScale::ScaleVPoint(far, zoom);
    CPIPreviewADM::DoSetRGBColor(drawer, _colour);
    const int32_t height = view->bottom - view->top, width = view->right - view->left;
    // The view's corner is subtracted after scaling, because the view is in preview pixels; the
    // line points are relative to that corner.
    const int32_t left = origin.h - view->left, top = origin.v - view->top;
    const int32_t right = far.h - view->left, bottom = far.v - view->top;
    CPIPreviewADM::DoDrawLine(drawer, Point16(0, left), Point16(height, left), 1.0f, 0);
    CPIPreviewADM::DoDrawLine(drawer, Point16(top, 0), Point16(top, width), 1.0f, 0);
    CPIPreviewADM::DoDrawLine(drawer, Point16(0, right), Point16(height, right), 1.0f, 0);
    CPIPreviewADM::DoDrawLine(drawer, Point16(bottom, 0), Point16(bottom, width), 1.0f, 0);
    return 0;
}

int32_t CPIRapportComponent::Track(const VRect* view, double zoom, int viewIndex, unsigned char* keepGoing,
                                   unsigned char* cursorSet, void* tracker, void*, void*)
{
    // Set before the early return, so a call that tracks nothing leaves it at 1.
    if (keepGoing)
        *keepGoing = 1;
    if (CPIPreviewADM::DoTestModifier(tracker, CPIPreviewADM::kSpaceKey) || !view)
        return 0;
    const CPIPreviewADM::TPoint16 mouse = CPIPreviewADM::DoGetPoint(tracker);
    const VPoint p{mouse.v + view->top, mouse.h + view->left};
    const VRect& tile = _rapport.rapportRect;
    VRect scaled{_rapport.offsetVertical, _rapport.offsetHorizontal,
                 _rapport.offsetVertical + (tile.bottom - tile.top),
                 _rapport.offsetHorizontal + (tile.right - tile.left)};
    UScale::ScaleVRect(scaled, zoom);

    bool handled = false;
    const auto unscaled = [zoom](VPoint point) {
        UScale::UnscaleLong(point.v, zoom);
        UScale::UnscaleLong(point.h, zoom);
        return point;
    };
    // Top and left belong to the tile, bottom and right do not. This test decides where a drag may
    // start; once _dragging is set, moves count outside the tile too.
    if (p.v >= scaled.top && p.v < scaled.bottom && p.h >= scaled.left && p.h < scaled.right) {
        void* control = GetParentItem() ? GetParentItem() : _previewControl();
        CPIPreviewADM::DoSetCursor(control, "Cursor_Offset", "png", 8, 8);
        if (cursorSet)
            *cursorSet = 1;
        if (CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kButtonDown)) {
            _dragging = true;
            _last = unscaled(p);
        }
        handled = true;
    }
    bool apply = false;
    if (_dragging && CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kDragged)) {
        handled = apply = true;
    } else if (_dragging && CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kButtonUp)) {
        // The button up ends the drag but still applies the distance covered since the last move.
        _dragging = false;
        handled = apply = true;
    }
    if (apply) {
        // Positions are unscaled before they are subtracted, so rounding does not build up over a
        // drag: positions 10, 12 and 15 add 2 and 3, exactly 15 - 10.
        const VPoint now = unscaled(p);
        const int32_t dv = now.v - _last.v, dh = now.h - _last.h;
        if (dv != 0 || dh != 0) {
            _rapport.offsetVertical += dv;
            _rapport.offsetHorizontal += dh;
            VPoint offset{_rapport.offsetVertical, _rapport.offsetHorizontal};
            _broadcastQuietly(_message, &offset);
            _invalidate(viewIndex, 0);
        }
        _last = now;
    }
    if (keepGoing)
        *keepGoing = handled ? 0 : 1;
    return handled ? 1 : 0;
}

void CPIRapportComponent::ListenToMessage(int32_t message, void* parameter)
{
    if (!parameter)
        return;
    unsigned char dirty = 0;
    switch (message) {
    case kMsgRapport:
        std::memcpy(&_rapport, parameter, sizeof _rapport);
        dirty = 1;
        break;
    case kMsgOffset: {
        // _last is left alone, so a drag in progress goes on adding its differences to the offset
        // received here.
        const VPoint offset = *static_cast<const VPoint*>(parameter);
        _rapport.offsetVertical = offset.v;
        _rapport.offsetHorizontal = offset.h;
        break;
    }
    case kMsgColor: {
        const auto* c = static_cast<const uint16_t*>(parameter);
        _colour = CPIPreviewADM::TRGB16{c[0], c[1], c[2]};
        break;
    }
    default:
        return;
    }
    _invalidate(-1, dirty);
}
