/*
 * Turns mouse events on the preview into changes of the panel's grid, made in place. Each gesture
 * spans several calls: mouse-down records the starting point and the area before the change, drags
 * alter the grid, and mouse-up closes the gesture, so the members set at mouse-down must survive
 * until then. Arrow mode adds each step to the points, while rotate and scale rebuild the grid
 * from _snapshot by the whole motion so far. _saveState runs before the first change of a gesture,
 * with _changed keeping it to once, and _announce reports the result from the stored _affected
 * area.
 */
#include "CPIGridComponent.h"

#include "CFGridSelection.h"
#include "CLumetraPanel.h"
#include "CPIPreviewADM.h"
#include "LumetraGridTracking.h"
#include "LumetraMessages.h"
#include "LumetraTransformAsk.h"
#include "UFGrid.h"
#include "UPIDrawGridComponent.h"
#include "UScale.h"
#include "UUnitConvert.h"

#include <string>

using namespace lumetragrid;
using qelTypes::FPoint;

namespace {

qelTypes::VRect PanelRect(CLumetraPanel* panel)
{
    // No panel gives an empty rectangle, so callers need no test of their own.
    return panel ? panel->GetRect() : qelTypes::VRect{};
}

int32_t Unscaled(int32_t value, double scale)
{
    // UnscaleLong changes its argument in place; working on the by-value parameter lets callers
    // use the result in an expression.
    UScale::UnscaleLong(value, scale);
    return value;
}

} // namespace

CPIGridComponent::CPIGridComponent(SPPluginRef plugin, double resolution, CMemoryController* controller)
    : CPIGridEditComponent(plugin, controller)
{
    InitGridComponent(plugin, resolution);
}

CPIGridComponent::~CPIGridComponent()
{
    DisposeGridComponent();
}

void CPIGridComponent::InitGridComponent(SPPluginRef plugin, double resolution)
{
    _initEdit(plugin);
    // Kept for the offset dialog, which converts the entered units to pixels with it.
    _resolution = resolution;
}

void CPIGridComponent::DisposeGridComponent()
{
    // Drops the copy that rotate and scale write at mouse-down. The destructor calls this again,
    // which does nothing more to an empty pointer.
    _snapshot.reset();
}

CFGridSelection* CPIGridComponent::_gridOf(CLumetraPanel* panel) const
{
    // The model grid is the one edited here, not the panel's image area grid. The panel must not
    // be null.
    return panel->GetGrid();
}

int16_t CPIGridComponent::Draw(const VRect* area, double scale, int view, void* drawer, void* item,
                               void* data)
{
    if (!area)
        return 0;
    // The third argument is 1 in arrow mode alone, the mode that works on single points and lines.
    return UPIDrawGridComponent::DrawGrid(_grid, _colour, _mode == kArrow ? 1 : 0, *area, scale, view,
                                          static_cast<NDrawer*>(drawer), item, data);
}

void CPIGridComponent::_announce(const VRect& now, double scale, int view)
{
    // Copies, because ScaleVRect changes its argument in place and _affected has to stay in image
    // pixels.
    VRect before = _affected, after = now;
    if (scale < 1) {
        UScale::ScaleVRect(before, scale);
        UScale::ScaleVRect(after, scale);
    }
    // Listening is off around the two broadcasts so that this component does not answer its own
    // change message. The area before goes out first, then the area after.
    StopListening();
    BroadcastMessage(int32_t(_changeMessage), &before);
    BroadcastMessage(int32_t(_changeMessage), &after);
    StartListening();
    _invalidate(view, 1);
}

void CPIGridComponent::_takeBox(const VRect& r)
{
    // Integer division drops the odd pixel: left 10 and right 111 give a half width of 50 and a
    // centre of 60. A box 1 pixel wide gets a half of 0, which scaling treats as having no width.
    _halfWidth = float((r.right - r.left) / 2);
    _halfHeight = float((r.bottom - r.top) / 2);
    _centreV = float(r.top) + _halfHeight;
    _centreH = float(r.left) + _halfWidth;
}

int32_t CPIGridComponent::TrackArrow(const VRect* area, double scale, int view, unsigned char* passOn,
                                     unsigned char* cursor, void* tracker, void*, void*)
{
    if (!_start(passOn, tracker, false) || !area)
        return 0;
    const TPointer p = ReadPointer(tracker, *area);
    // Shift adds the hit to the selection, command takes it out, and neither replaces the
    // selection. Shift wins when both are held.
    const uint8_t kind = CPIPreviewADM::DoTestModifier(tracker, kShift)     ? 1
                         : CPIPreviewADM::DoTestModifier(tracker, kCommand) ? 2
                                                                            : 0;
    const FPoint pointer{float(p.itemV), float(p.itemH)};
    const FPoint origin{float(area->top), float(area->left)};
    int row = -1, col = -1, row2 = -1, col2 = -1;
    float pointTolerance = 4.0f, lineTolerance = 3.0f;
    // Points are tried first, so a line counts only where no point is within reach; at a crossing
    // the point wins.
    const bool onPoint = _grid->SearchPt(pointer, scale, origin, &row, &col, &pointTolerance);
    bool onLine = false;
    if (!onPoint)
        onLine = _grid->SearchLine(pointer, scale, origin, &row, &col, &row2, &col2, &lineTolerance);
    int rows = 0, columns = 0;
    _grid->GetNumOfPoints(&rows, &columns);

    // A line hit stands for the whole grid line: the column of a vertical
    // segment, else the row.
    auto markHit = [&](unsigned char flag) {
        // A hit between points (2, 3) and (3, 3) has equal columns, so column 3 is marked in all
        // rows. With neither point nor line hit, nothing is marked.
        if (onPoint)
            _grid->ChangeSelectionPoint(row, col, flag);
        else if (onLine && col == col2)
            for (int i = 0; i < rows; ++i)
                _grid->ChangeSelectionPoint(i, col, flag);
        else if (onLine)
            for (int j = 0; j < columns; ++j)
                _grid->ChangeSelectionPoint(row, j, flag);
    };

    bool handled = false;
    const bool drag = CPIPreviewADM::DoTestAction(tracker, kDrag);
    if (CPIPreviewADM::DoTestAction(tracker, kMouseDown)) {
        _tracking = 1;
        _changed = 0;
        _lastV = Unscaled(p.v, scale);
        _lastH = Unscaled(p.h, scale);
        if (kind == 0) {
            // A plain click on a point already selected keeps the selection, so that the drag can
            // move the whole group. Any other plain click clears it first, including one on empty
            // space.
            if (!(onPoint && _grid->IsSelectedPoint(row, col))) {
                _grid->DeselectAllPoints();
                markHit(1);
            }
        } else {
            markHit(kind == 1 ? 1 : 0);
        }
        // Taken after the selection has changed and before any motion: this is the area _announce
        // sends as the one before the change.
        _grid->RectSelection(&_affected);
        _invalidate(view, 0);
        handled = onPoint || onLine;
    } else if (drag && _tracking) {
        _setCursor("Cursor_GridBlackSelector", cursor);
        const int32_t v = Unscaled(p.v, scale), h = Unscaled(p.h, scale);
        const int32_t dv = v - _lastV, dh = h - _lastH;
        if (dv != 0 || dh != 0) {
            // Pushed once per gesture, and only if something is selected. A drag with no selection
            // leaves _changed at 0, so no undo step is made and mouse-up announces nothing.
            if (!_changed && _grid->ExistSelection()) {
                _saveState();
                _changed = 1;
            }
            for (int j = 0; j < columns; ++j)
                for (int i = 0; i < rows; ++i) {
                    // Adds the step since the last position to each selected point, with no
                    // snapshot involved; unselected points stay.
                    FPoint q{0, 0};
                    if (_grid->IsSelectedPoint(i, j) && _grid->GetPoint(i, j, &q))
                        _grid->SetPoint(i, j, FPoint{q.v + float(dv), q.h + float(dh)});
                }
            _invalidate(view, 0);
        }
        handled = _endStep(v, h);
    } else if (CPIPreviewADM::DoTestAction(tracker, kMouseUp) && _tracking) {
        _tracking = 0;
        if (_changed) {
            VRect now{};
            _grid->RectSelection(&now);
            _announce(now, scale, view);
            handled = true;
        }
    }
    // A drag keeps the cursor set above; other events show what lies under the pointer.
    if (!drag)
        _setCursor(onPoint  ? "Cursor_GridPointSelector"
                   : onLine ? "Cursor_GridLineSelector"
                            : "Cursor_GridWhiteSelector",
                   cursor);
    return GridEditAnswer(handled, passOn);
}

bool CPIGridComponent::_clickDialog(double scale, int view, void* tracker)
{
    // The position stored by the gesture, in image pixels like the grid, decides whether the click
    // was inside; outside, no dialog opens.
    if (!UFGrid::PtInGrid(_grid, FPoint{float(_lastV), float(_lastH)}))
        return false;
    _dialogOpen = 1;
    // Pushed before the dialog, so that the state saved is the unchanged grid; the cancel path
    // below has to take it off again.
    _saveState();
    CPIPreviewADM::DoAbort(tracker);
    bool done = false;
    VRect box{};
    if (_mode == kMove) {
        TLumetraOffsetAsk ask;
        ask.resolution = _resolution;
        if (CLumetraTransformAsk::DoAskOffset(ask) == CLumetraTransformAsk::kOK) {
            const double h =
                UUnitConvert::Convert(ask.horizontal, _resolution, 0, short(ask.horizontalUnit), 0);
            const double v = UUnitConvert::Convert(ask.vertical, _resolution, 0, short(ask.verticalUnit), 0);
            // Offset is given the horizontal distance first, the reverse of the vertical-first
            // order of FPoint.
            _grid->Offset(float(h), float(v));
            done = true;
        }
    } else if (_mode == kRotate) {
        double angle = 0;
        if (CLumetraTransformAsk::DoAskRotate(angle) == CLumetraTransformAsk::kOK) {
            angle = CLumetraTransformAsk::ClampAngle(angle);
            _grid->RectGrid(&box);
            // Computed in floating point, so half pixels survive: a box from 0 to 101 has its
            // centre at 50.5, where _takeBox would give 50.
            const double cv = box.top + (box.bottom - box.top) * 0.5,
                         ch = box.left + (box.right - box.left) * 0.5;
            // Source and target are the same grid here, while a drag turns the snapshot into the
            // grid.
            RotateGrid(*_grid, *_grid, angle, float(cv), float(ch));
            done = true;
        }
    } else {
        double fh = 1.0, fv = 1.0;
        if (CLumetraTransformAsk::DoAskScale(fh, fv) == CLumetraTransformAsk::kOK) {
            fh = CLumetraTransformAsk::ClampFactor(fh);
            fv = CLumetraTransformAsk::ClampFactor(fv);
            _grid->RectGrid(&box);
            const FPoint centre{float(box.top + (box.bottom - box.top) * 0.5),
                                float(box.left + (box.right - box.left) * 0.5)};
            int rows = 0, columns = 0;
            _grid->GetNumOfPoints(&rows, &columns);
            // Each point is stretched in place exactly once, about a centre taken before the first
            // of them moves.
            for (int j = 0; j < columns; ++j)
                for (int i = 0; i < rows; ++i)
                    _grid->ProportionPoint(i, j, centre, float(fh), float(fv));
            done = true;
        }
    }
    if (done) {
        _changed = 1;
        _invalidate(view, 0);
        // Uses the _affected rectangle recorded at mouse-down as the area before the change.
        _announce(PanelRect(_panel), scale, view);
    } else {
        // Cancel takes off the state pushed above; otherwise undo would gain a step that changes
        // nothing.
        _removeState();
    }
    _dialogOpen = 0;
    return done;
}

int32_t CPIGridComponent::TrackMove(const VRect* area, double scale, int view, unsigned char* passOn,
                                    unsigned char* cursor, void* tracker, void*, void*)
{
    // The gesture itself runs in the base class; this class supplies the two panel-rectangle hooks
    // below.
    return _trackMove(area, scale, view, passOn, cursor, tracker);
}

void CPIGridComponent::_moveStarted()
{
    // Must be recorded while the grid is still unmoved, since _announceChange later sends it as
    // the area before.
    _affected = PanelRect(_panel);
}

void CPIGridComponent::_announceChange(double scale, int view)
{
    _announce(PanelRect(_panel), scale, view);
}

int32_t CPIGridComponent::TrackRotate(const VRect* area, double scale, int view, unsigned char* passOn,
                                      unsigned char* cursor, void* tracker, void* item, void*)
{
    if (!_start(passOn, tracker, true) || !area)
        return 0;
    _setCursor("Cursor_GridRotate", cursor);
    const TPointer p = ReadPointer(tracker, *area);
    const int32_t v = Unscaled(p.v, scale), h = Unscaled(p.h, scale);
    bool handled = false;
    if (CPIPreviewADM::DoTestAction(tracker, kMouseDown)) {
        _tip(item, (std::string("0") + kDegree).c_str());
        _beginGesture(v, h);
        _affected = PanelRect(_panel);
        VRect box{};
        _grid->RectGrid(&box);
        _takeBox(box);
        // The angle at mouse-down is the zero of the gesture: starting at 30 degrees with the
        // pointer now at 75, the grid turns by 45. The centre has to be set by _takeBox first.
        _startAngle = PointerAngle(v, h, _centreV, _centreH);
        *_snapshot = *_grid;
    } else if (CPIPreviewADM::DoTestAction(tracker, kDrag) && _tracking) {
        double a = PointerAngle(v, h, _centreV, _centreH) - _startAngle;
        if (a != 0) {
            // Shift snaps the turn since mouse-down, not the pointer's own angle.
            if (CPIPreviewADM::DoTestModifier(tracker, kShift))
                a = Snap45(a);
            if (!_changed) {
                _saveState();
                _changed = 1;
            }
            // Always turned from the snapshot by the full angle, so rounding does not build up
            // over a long drag.
            RotateGrid(*_snapshot, *_grid, a, _centreV, _centreH);
            _invalidate(view, 0);
        }
        _tipText(Decimal1(a) + kDegree);
        handled = _endStep(v, h);
    } else if (CPIPreviewADM::DoTestAction(tracker, kMouseUp)) {
        handled = _endTippedGesture(scale, view, tracker);
    }
    return GridEditAnswer(handled, passOn);
}

int32_t CPIGridComponent::TrackScale(const VRect* area, double scale, int view, unsigned char* passOn,
                                     unsigned char* cursor, void* tracker, void* item, void*)
{
    if (!_start(passOn, tracker, true) || !area)
        return 0;
    _setCursor("Cursor_GridScale", cursor);
    const TPointer p = ReadPointer(tracker, *area);
    const int32_t v = Unscaled(p.v, scale), h = Unscaled(p.h, scale);
    const bool shift = CPIPreviewADM::DoTestModifier(tracker, kShift);
    bool handled = false;
    if (CPIPreviewADM::DoTestAction(tracker, kMouseDown)) {
        _tip(item, "100%");
        _beginGesture(v, h);
        _sumV = _sumH = 0;
        _affected = PanelRect(_panel);
        VRect box{};
        _grid->RectGrid(&box);
        _takeBox(box);
        // The sign makes motion away from the centre count as growth. With the centre at 100 and
        // the press at 40, _dirH is -1, and moving on to 30 gives -10 * -1 = 10. A press exactly
        // on the centre counts as 1.
        _dirH = _centreH <= float(h) ? 1 : -1;
        _dirV = _centreV <= float(v) ? 1 : -1;
        *_snapshot = *_grid;
    } else if (CPIPreviewADM::DoTestAction(tracker, kDrag) && _tracking) {
        const int32_t dh = (h - _lastH) * _dirH, dv = (v - _lastV) * _dirV;
        // A grid without height or width has no factor to stretch by.
        const bool degenerate = _halfWidth == 0 || _halfHeight == 0;
        if ((dh != 0 || dv != 0) && !degenerate) {
            if (!_changed) {
                _saveState();
                _changed = 1;
            }
            // Sums the steps because the grid is rebuilt from the snapshot each time and so needs
            // the whole motion, not the last step.
            _sumH += dh;
            _sumV += dv;
            const int32_t m = _sumH > _sumV ? _sumH : _sumV;
            // With shift the larger sum serves both axes; otherwise each axis keeps its own,
            // vertical first.
            const FPoint delta = shift ? FPoint{float(m), float(m)} : FPoint{float(_sumV), float(_sumH)};
            const FPoint centre{_centreV, _centreH};
            const FPoint half{_halfHeight, _halfWidth};
            int rows = 0, columns = 0;
            _snapshot->GetNumOfPoints(&rows, &columns);
            // Puts the points back before stretching; without this each drag event would stretch
            // the already stretched grid again.
            RestoreGrid(*_snapshot, *_grid);
            for (int j = 0; j < columns; ++j)
                for (int i = 0; i < rows; ++i)
                    _grid->ProportionPoint(i, j, centre, half, delta);
            _invalidate(view, 0);
            std::string text;
            if (shift) {
                const int32_t m2 = _sumH >= _sumV ? _sumH : _sumV;
                // The label follows the axis with the larger sum, and equal sums use the half
                // height. A half of 50 with a sum of 25 reads 150%, with -25 it reads 50%.
                const float half1 = _sumH > _sumV ? _halfWidth : _halfHeight;
                text = Decimal1((m2 + half1) / half1 * 100) + "%";
            } else {
                // Width on the first line, height on the second. The degenerate test above keeps
                // both divisors from being 0.
                text = Decimal1((_sumH + _halfWidth) / _halfWidth * 100) + "%\n" +
                       Decimal1((_sumV + _halfHeight) / _halfHeight * 100) + "%";
            }
            _tipText(text);
        }
        handled = _endStep(v, h);
    } else if (CPIPreviewADM::DoTestAction(tracker, kMouseUp)) {
        handled = _endTippedGesture(scale, view, tracker);
    }
    return GridEditAnswer(handled, passOn);
}
