/*
 * Routes tracker events to the handler of the current mode and supplies the steps those handlers
 * share. A gesture runs from _beginGesture at mouse-down through _endStep on each drag to
 * _finishGesture at mouse-up, with _tracking, _changed and the last position as its state. Whether
 * _changed was set decides the ending: a changed grid is announced, an unchanged one is treated as
 * a click. The panel message sets panel and grid together, and without a grid _start turns events
 * away.
 */
#include "CPIGridEditComponent.h"

#include "CFGridSelection.h"
#include "CLumetraPanel.h"
#include "CPIPreviewADM.h"
#include "LumetraGridTracking.h"
#include "LumetraMessages.h"
#include "UScale.h"

using namespace lumetragrid;

CPIGridEditComponent::CPIGridEditComponent(SPPluginRef plugin, CMemoryController* controller)
    : CPIPreviewComponent(controller)
{
    _initEdit(plugin);
}

CPIGridEditComponent::~CPIGridEditComponent()
{
    // Destroys a tip window that is still open if the component goes away in the middle of a
    // gesture.
    _endTip();
}

void CPIGridEditComponent::_initEdit(SPPluginRef plugin)
{
    _mode = kArrow;
    _panel = nullptr;
    _grid = nullptr;
    _colour = ADMRGBColor{65535, 65535, 65535};
    _changeMessage = kMsgDefaultChange;
    _plugin = plugin;
    _snapshot = std::make_unique<CFGridSelection>(_controller);
}

void CPIGridEditComponent::ChangeMessage(int32_t oldId, int32_t newId)
{
    if (_changeMessage == oldId)
        _changeMessage = newId;
}

int32_t CPIGridEditComponent::Track(const VRect* area, double scale, int view, unsigned char* passOn,
                                    unsigned char* cursor, void* tracker, void* item, void* data)
{
    switch (_mode) {
    case kArrow:
        return TrackArrow(area, scale, view, passOn, cursor, tracker, item, data) ? 1 : 0;
    case kMove:
        return TrackMove(area, scale, view, passOn, cursor, tracker, item, data) ? 1 : 0;
    case kRotate:
        return TrackRotate(area, scale, view, passOn, cursor, tracker, item, data) ? 1 : 0;
    case kScale:
        return TrackScale(area, scale, view, passOn, cursor, tracker, item, data) ? 1 : 0;
    default:
        return 0;
    }
}

void CPIGridEditComponent::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgArrowMode:
    case kMsgMoveMode:
    case kMsgRotateMode:
    case kMsgScaleMode:
        // The mode is the distance from the first mode message, so 17502 gives 2. The four
        // messages must stay consecutive and in the order of the mode constants.
        _mode = message - kMsgArrowMode;
        _invalidate(-1, 1);
        break;
    case kMsgColor:
        if (data)
            _colour = *static_cast<const ADMRGBColor*>(data);
        _invalidate(-1, 0);
        break;
    case lumetramsg::kCurrentPanel:
        _panel = static_cast<CLumetraPanel*>(data);
        // A null panel also clears the grid, so no stale grid is edited afterwards.
        _grid = _panel ? _gridOf(_panel) : nullptr;
        _invalidate(-1, 1);
        break;
    default:
        CPIPreviewComponent::ListenToMessage(message, data);
        break;
    }
}

bool CPIGridEditComponent::_start(unsigned char* passOn, void* tracker, bool blockedByDialog) const
{
    if (passOn)
        *passOn = 1;
    if (!_grid || CPIPreviewADM::DoTestModifier(tracker, kSpace))
        return false;
    return !(blockedByDialog && _dialogOpen);
}

void CPIGridEditComponent::_setCursor(const char* name, unsigned char* cursor)
{
    CPIPreviewADM::DoSetCursor(_previewControl(), name, "png", 1, 1);
    if (cursor)
        *cursor = 1;
}

void CPIGridEditComponent::_saveState()
{
    if (_panel)
        _panel->SaveState(1);
}

void CPIGridEditComponent::_removeState()
{
    if (_panel)
        _panel->RemoveState();
}

void CPIGridEditComponent::_tip(void* item, const char* text)
{
    // Closes an earlier tip first, since its pointer is about to be overwritten.
    _endTip();
    _tipWindow = CPIPreviewADM::DoCreateTipWindow(item, text);
}

void CPIGridEditComponent::_tipText(const std::string& text)
{
    if (!_tipWindow)
        return;
    CPIPreviewADM::DoSetTipWindowText(_tipWindow, text.c_str());
    CPIPreviewADM::DoRepositionTipWindowToMouse(_tipWindow);
}

void CPIGridEditComponent::_endTip()
{
    if (_tipWindow)
        CPIPreviewADM::DoDestroyTipWindow(_tipWindow);
    _tipWindow = nullptr;
}

bool CPIGridEditComponent::_finishGesture(double scale, int view, void* tracker)
{
    // Cleared before the dialog or the announcement runs, so a drag or mouse-up arriving meanwhile
    // is not taken for part of this gesture.
    _tracking = 0;
    if (!_changed)
        return _clickDialog(scale, view, tracker);
    _announceChange(scale, view);
    return true;
}

void CPIGridEditComponent::_beginGesture(int32_t v, int32_t h)
{
    _tracking = 1;
    _changed = 0;
    _lastV = v;
    _lastH = h;
}

bool CPIGridEditComponent::_endStep(int32_t v, int32_t h)
{
    // The next drag measures from here, so each step applies just its own movement. The answer
    // stays true for the rest of the gesture once the grid has changed.
    _lastV = v;
    _lastH = h;
    return _changed != 0;
}

bool CPIGridEditComponent::_endTippedGesture(double scale, int view, void* tracker)
{
    // The tip goes even when no gesture is being tracked; the gesture is finished only if one is.
    _endTip();
    return _tracking && _finishGesture(scale, view, tracker);
}

int32_t CPIGridEditComponent::_trackMove(const VRect* area, double scale, int view, unsigned char* passOn,
                                         unsigned char* cursor, void* tracker)
{
    if (!_start(passOn, tracker, true) || !area)
        return 0;
    _setCursor("Cursor_GridMove", cursor);
    const TPointer p = ReadPointer(tracker, *area);
    int32_t v = p.v, h = p.h;
    // Unscaled before any difference is taken, so movements are in image pixels whatever the zoom.
    UScale::UnscaleLong(v, scale);
    UScale::UnscaleLong(h, scale);
    bool handled = false;
    if (CPIPreviewADM::DoTestAction(tracker, kMouseDown)) {
        _beginGesture(v, h);
        _moveStarted();
    } else if (CPIPreviewADM::DoTestAction(tracker, kDrag) && _tracking) {
        const int32_t dv = v - _lastV, dh = h - _lastH;
        if (dv != 0 || dh != 0) {
            // The undo state is saved once, before the first real movement. The whole drag is then
            // one undo step, and a plain click saves none.
            if (!_changed) {
                _saveState();
                _changed = 1;
            }
            // Offset takes the horizontal distance first. From v 10, h 20 a drag to v 10, h 23
            // gives Offset(3, 0), and going on to v 12, h 23 gives Offset(0, 2).
            _grid->Offset(float(dh), float(dv));
            _invalidate(view, 0);
        }
        handled = _endStep(v, h);
    } else if (CPIPreviewADM::DoTestAction(tracker, kMouseUp) && _tracking) {
        handled = _finishGesture(scale, view, tracker);
    }
    return GridEditAnswer(handled, passOn);
}
