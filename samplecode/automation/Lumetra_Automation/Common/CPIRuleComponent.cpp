/*
 * Turns pointer phases into a two-ended segment and tells listeners about it. Track keeps both
 * ends in image pixels, so Draw and the hit test scale them to the screen afresh each time. A
 * mouse-down sets the tracking flag and, if an end was hit, the grab flag that later drags and the
 * mouse-up rely on.
 */
#include "CPIRuleComponent.h"

#include "LumetraGridTracking.h"
#include "UScale.h"

#include <cmath>
#include <cstdlib>

using namespace lumetragrid;
using VPt = qelTypes::VPoint;

CPIRuleComponent::CPIRuleComponent(SPPluginRef plugin, CMemoryController* controller)
    : CPIPreviewComponent(controller)
{
    InitRuleComponent(plugin);
}

CPIRuleComponent::~CPIRuleComponent() = default;

void CPIRuleComponent::InitRuleComponent(SPPluginRef plugin)
{
    _plugin = plugin;
    _first = _second = VPt{kNoSegment, kNoSegment};
    _colour = ADMRGBColor{65535, 65535, 65535};
    _tracking = _firstGrabbed = _secondGrabbed = 0;
    _downMessage = _dragMessage = 18034;
    _upMessage = 18057;
}

void CPIRuleComponent::ChangeMessage(int32_t oldId, int32_t newId)
{
    // Ids are matched by value, so changing 18034 at the defaults moves the mouse-down and drag
    // messages together, and no later call can tell those two apart.
    for (int64_t* id : {&_downMessage, &_dragMessage, &_upMessage})
        if (*id == oldId)
            *id = newId;
}

void CPIRuleComponent::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgColor) {
        if (data)
            _colour = *static_cast<const ADMRGBColor*>(data);
        _invalidate(-1, 0);
    } else {
        CPIPreviewComponent::ListenToMessage(message, data);
    }
}

void CPIRuleComponent::SetSegment(const VPt& first, const VPt& second)
{
    _first = first;
    _second = second;
}

bool CPIRuleComponent::_hasSegment() const
{
    // An end is empty only when both of its coordinates hold the marker, and the segment is
    // missing only when both ends are empty.
    auto none = [](const VPt& p) { return p.v == kNoSegment && p.h == kNoSegment; };
    return !(none(_first) && none(_second));
}

int16_t CPIRuleComponent::GetSegment(VPt* first, VPt* second) const
{
    if (first)
        *first = _first;
    if (second)
        *second = _second;
    return _hasSegment() ? 1 : 0;
}

int16_t CPIRuleComponent::Draw(const VRect* area, double scale, int, void* drawer, void*, void*)
{
    if (!area || !_hasSegment())
        return 0;
    VPt a = _first, b = _second;
    UScale::ScaleVPoint(a, scale);
    UScale::ScaleVPoint(b, scale);
    // Drawing coordinates are relative to the area's top left corner: with the top at 200, a
    // scaled v of 230 is drawn at 30. The differences have to fit 16 bits.
    auto pt = [&](int32_t v, int32_t h) {
        return CPIPreviewADM::TPoint16{int16_t(v - area->top), int16_t(h - area->left)};
    };
    CPIPreviewADM::DoSetRGBColor(drawer, ToRGB16(_colour));
    for (const VPt& e : {a, b}) {
        CPIPreviewADM::DoDrawLine(drawer, pt(e.v, e.h - 5), pt(e.v, e.h + 5), 1.0f, 0);
        CPIPreviewADM::DoDrawLine(drawer, pt(e.v - 5, e.h), pt(e.v + 5, e.h), 1.0f, 0);
    }
    CPIPreviewADM::DoDrawLine(drawer, pt(a.v, a.h), pt(b.v, b.h), 1.0f, 0);
    return 0;
}

int32_t CPIRuleComponent::Track(const VRect* area, double scale, int view, unsigned char* passOn,
                                unsigned char* cursor, void* tracker, void*, void*)
{
    // Set first so that each early return leaves the event to be passed on; only a handled phase
    // clears it at the end.
    if (passOn)
        *passOn = 1;
    if (!area || CPIPreviewADM::DoTestModifier(tracker, kSpace))
        return 0;
    CPIPreviewADM::DoSetCursor(_previewControl(), "Cursor_GridRule", "png", 1, 1);
    if (cursor)
        *cursor = 1;
    const TPointer p = ReadPointer(tracker, *area);
    VPt image{p.v, p.h};
    UScale::UnscaleVPoint(image, scale);

    // Shift keeps the larger of the two distances. With the other end at v 10, h 10 and the
    // pointer at v 14, h 40, the 30 across beats the 4 down, so v becomes 10. A tie aligns h.
    auto moveGrabbed = [&](bool shift) {
        VPt& moved = _firstGrabbed ? _first : _second;
        const VPt& other = _firstGrabbed ? _second : _first;
        moved = image;
        if (shift) {
            if (std::abs(moved.h - other.h) > std::abs(moved.v - other.v))
                moved.v = other.v;
            else
                moved.h = other.h;
        }
    };

    int64_t message = 0;
    if (CPIPreviewADM::DoTestAction(tracker, kMouseDown)) {
        _tracking = 1;
        const int16_t pv = int16_t(p.v), ph = int16_t(p.h);
        // The end is scaled in a by-value copy, so the stored one stays in image pixels and the
        // box has the same screen size at any zoom. With the pointer at 100, ends from 96 to 104
        // match.
        auto grabbed = [&](VPt e) {
            UScale::ScaleVPoint(e, scale);
            return pv - 4 <= e.v && e.v < pv + 5 && ph - 4 <= e.h && e.h < ph + 5;
        };
        _firstGrabbed = _secondGrabbed = 0;
        if (_hasSegment() && grabbed(_first)) {
            _firstGrabbed = 1;
            _first = image;
        } else if (_hasSegment() && grabbed(_second)) {
            _secondGrabbed = 1;
            _second = image;
        } else {
            _first = _second = image;
        }
        message = _downMessage;
    } else if (CPIPreviewADM::DoTestAction(tracker, kDrag) && _tracking) {
        moveGrabbed(CPIPreviewADM::DoTestModifier(tracker, kShift));
        message = _dragMessage;
    } else if (CPIPreviewADM::DoTestAction(tracker, kMouseUp) && _tracking) {
        moveGrabbed(CPIPreviewADM::DoTestModifier(tracker, kShift));
        message = _upMessage;
        // Cleared only after moveGrabbed, which reads the first flag to pick the end it moves.
        _tracking = _firstGrabbed = _secondGrabbed = 0;
    } else {
        return 0;
    }
    _invalidate(view, 0);
    const double dv = double(_second.v) - _first.v, dh = double(_second.h) - _first.h;
    // Differences of 3 and 4 give exactly 5 and stay silent, while 3 and 5 give about 5.83 and are
    // sent. A new segment starts with length 0, so its mouse-down sends nothing.
    if (std::sqrt(dv * dv + dh * dh) > 5) {
        CPIPreviewADM::DoAbort(tracker);
        TSegment copy{_first, _second};
        _broadcastQuietly(int32_t(message), &copy);
    }
    if (passOn)
        *passOn = 0;
    return 1;
}
