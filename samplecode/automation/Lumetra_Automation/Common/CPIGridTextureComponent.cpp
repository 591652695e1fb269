/*
 * Runs the mouse tools on the texture lattice and the dialog that takes typed numbers instead of a
 * drag. The arrow, rotate and scale trackers share one cycle: mouse-down records reference values,
 * the first real drag step saves the state once, and mouse-up ends the gesture. Pointer positions
 * are unscaled to lattice units before they are compared with the recorded ones. Rotation writes
 * only the panel's angle while the points stay unturned, so a test of the pointer against the
 * lattice has to bring in that angle.
 */
#include "CPIGridTextureComponent.h"

#include "CFGridSelection.h"
#include "CLumetraPanel.h"
#include "CPIPreviewADM.h"
#include "LumetraGridTracking.h"
#include "LumetraTransformAsk.h"
#include "UFGrid.h"
#include "UPIDrawGridComponent.h"
#include "UScale.h"
#include "UUnitConvert.h"

#include <cmath>
#include <string>

using namespace lumetragrid;
using qelTypes::FPoint;

namespace {

// Works on its own copy because UnscaleLong rewrites its argument. The caller's pointer stays in
// screen units, which TrackArrow still needs for its hit test.
int32_t Unscaled(int32_t value, double scale)
{
    UScale::UnscaleLong(value, scale);
    return value;
}

// Half away from zero.
int64_t R(double x)
{
    return std::llround(x);
}

// 360 - a, brought below 360 (and to 0 or above).
double Reverse(double a)
{
    // An angle of 30 gives 330, and 0 gives 0 rather than 360. fmod keeps the sign of its first
    // operand, so 400 leaves -40, which the next step lifts to 320.
    double r = std::fmod(360 - a, 360);
    if (r < 0)
        r += 360;
    return r;
}

void SineCosine(double degrees, double& s, double& c)
{
    s = 0;
    c = 1;
    if (degrees != 0) {
        s = std::sin(degrees * kPi / 180);
        c = std::cos(degrees * kPi / 180);
    }
}

} // namespace

CPIGridTextureComponent::CPIGridTextureComponent(SPPluginRef plugin, CMemoryController* controller)
    : CPIGridEditComponent(plugin, controller)
{
    InitGridTextureComponent(plugin);
}

CPIGridTextureComponent::~CPIGridTextureComponent()
{
    DisposeGridTextureComponent();
}

void CPIGridTextureComponent::InitGridTextureComponent(SPPluginRef plugin)
{
    _initEdit(plugin);
    _container = nullptr;
    // -1 means no line is selected. The other methods test with >= 0, so row 0 and column 0 are
    // real selections.
    _selectedRow = _selectedColumn = -1;
}

void CPIGridTextureComponent::DisposeGridTextureComponent()
{
    _snapshot.reset();
}

CFGridSelection* CPIGridTextureComponent::_gridOf(CLumetraPanel* panel) const
{
    return panel->GetImageAreaGrid();
}

void CPIGridTextureComponent::GetLimits(int64_t limits[4]) const
{
    limits[0] = _lowV;
    limits[1] = _highV;
    limits[2] = _lowH;
    limits[3] = _highH;
}

double CPIGridTextureComponent::_angle() const
{
    // Without a panel the lattice counts as unturned.
    return _panel ? _panel->GetImageAreaAngle() : 0;
}

int16_t CPIGridTextureComponent::Draw(const VRect* area, double scale, int view, void* drawer, void* item,
                                      void* data)
{
    if (!area)
        return 0;
    return UPIDrawGridComponent::DrawTextureGrid(_grid, _angle(), _colour, _mode == kArrow ? 1 : 0, *area,
                                                 scale, view, static_cast<NDrawer*>(drawer), item, data);
}

void CPIGridTextureComponent::_announce()
{
    _broadcastQuietly(int32_t(_changeMessage), _panel);
}

// Freezes the lattice's box at mouse-down. Rotate measures the pointer's angle about this corner,
// and scale measures its factors against this size for the whole drag, although the live box
// changes meanwhile.
void CPIGridTextureComponent::_takeBox()
{
    qelTypes::VRect r{};
    _grid->RectGrid(&r);
    _height = float(r.bottom - r.top);
    _width = float(r.right - r.left);
    _originV = float(r.top);
    _originH = float(r.left);
}

// Tests the recorded pointer position, not that of a current event, so _lastV and _lastH must have
// been set before.
bool CPIGridTextureComponent::_clickInside() const
{
    qelTypes::VRect r{};
    _grid->RectGrid(&r);
    return UFGrid::PtInGrid(_grid, FPoint{float(_lastV), float(_lastH)}, FPoint{float(r.top), float(r.left)},
                            _angle());
}

// Turns a hit point into a selected row, a selected column or both, selects their points and works
// out how far they may travel. Both indices must be -1 on entry, since lines are only added here.
// With 4 rows and 4 columns of points, a hit on (0, 0) takes row 0 and column 0, (2, 0) takes row
// 2 alone, and (1, 2) takes nothing.
void CPIGridTextureComponent::_selectBorder(int row, int column, double scale)
{
    int rows = 0, columns = 0;
    _grid->GetNumOfPoints(&rows, &columns);
    const bool sideColumn = column == 0 || column == columns - 1;
    const bool sideRow = row == 0 || row == rows - 1;
    // In a lattice of one row each point lies on a side row, so an end point would pick the row
    // along with its column. The exception leaves the column alone, and the next test does the
    // same for a single column.
    if (sideColumn && !(rows == 1 && row == 0))
        _selectedRow = row;
    if (sideRow && !(columns == 1 && column == 0))
        _selectedColumn = column;
    if (_selectedRow >= 0)
        for (int j = 0; j < columns; ++j)
            _grid->ChangeSelectionPoint(int(_selectedRow), j, 1);
    if (_selectedColumn >= 0)
        for (int i = 0; i < rows; ++i)
            _grid->ChangeSelectionPoint(i, int(_selectedColumn), 1);

    int64_t margin = 1;
    UScale::ScaleLong(margin, scale);
    // A neighbour's coordinate, the margin inside; no neighbour: no limit.
    auto v = [&](int r, int64_t sign, int64_t none) {
        FPoint p{};
        return _grid->GetPoint(r, 0, &p) ? int64_t(p.v) + sign * margin : none;
    };
    auto h = [&](int c, int64_t sign, int64_t none) {
        FPoint p{};
        return _grid->GetPoint(0, c, &p) ? int64_t(p.h) + sign * margin : none;
    };
    // The limits start open, so an axis without a selected line does not keep the values of an
    // earlier gesture.
    _lowV = _lowH = -kNoLimit;
    _highV = _highH = kNoLimit;
    const int64_t sr = _selectedRow, sc = _selectedColumn;
    // A corner belongs to two outer lines, and each has a neighbour on its inner side only. With
    // columns at h 0, 100 and 200 and a margin of 1, a corner on the last column gets _lowH = 101
    // and keeps _highH at kNoLimit.
    if (sr >= 0 && sc >= 0) {
        if (sc == columns - 1)
            _lowH = h(int(sc) - 1, 1, -kNoLimit);
        else
            _highH = h(int(sc) + 1, -1, kNoLimit);
        if (sr == rows - 1)
            _lowV = v(int(sr) - 1, 1, -kNoLimit);
        else
            _highV = v(int(sr) + 1, -1, kNoLimit);
    } else if (sr >= 0) {
        // A row held alone is limited on both sides. With rows at v 0, 50 and 100 and a margin of
        // 1, row 1 may lie from 1 to 99. The neighbour is measured at its first point only, so one
        // number stands for the whole line.
        _lowV = v(int(sr) - 1, 1, -kNoLimit);
        _highV = v(int(sr) + 1, -1, kNoLimit);
    } else if (sc >= 0) {
        _lowH = h(int(sc) - 1, 1, -kNoLimit);
        _highH = h(int(sc) + 1, -1, kNoLimit);
    }
}

// Mouse-down chooses the border lines, and each drag step adds the motion since the recorded
// position to the selected points as they now stand. Mouse-up announces the change only if a step
// has set _changed.
int32_t CPIGridTextureComponent::TrackArrow(const VRect* area, double scale, int view, unsigned char* passOn,
                                            unsigned char* cursor, void* tracker, void*, void*)
{
    if (!_start(passOn, tracker, false) || !area)
        return 0;
    _setCursor("Cursor_GridBlackSelector", cursor);
    const TPointer p = ReadPointer(tracker, *area);
    const int32_t v = Unscaled(p.v, scale), h = Unscaled(p.h, scale);
    bool handled = false;
    if (CPIPreviewADM::DoTestAction(tracker, kMouseDown)) {
        _beginGesture(v, h);
        // The old selection has to go first: _selectBorder only adds, so leftover points would be
        // dragged along with the new line.
        _selectedRow = _selectedColumn = -1;
        _grid->DeselectAllPoints();
        // The pointer turned back into the lattice's own frame.
        qelTypes::VRect r{};
        _grid->RectGrid(&r);
        // The points are stored unturned, so the pointer is turned by the reverse angle about the
        // top-left corner before the search. At 90 degrees the reverse is 270, with s = -1 and c =
        // 0, and a pointer 10 pixels below the corner is looked up 10 pixels to its right.
        double s = 0, c = 1;
        SineCosine(Reverse(_angle()), s, c);
        // The corner is scaled up to match p, which is still in screen units here.
        const int64_t Ls = R(r.left * scale), Ts = R(r.top * scale);
        const double dh = double(p.h - Ls), dv = double(p.v - Ts);
        const FPoint turned{float(R(s * dh + c * dv) + Ts), float(R(c * dh - s * dv) + Ls)};
        int row = -1, column = -1;
        float tolerance = 4.0f;
        // A miss leaves both indices at -1 and no point selected, so the following drag changes
        // nothing.
        if (_grid->SearchPt(turned, scale, &row, &column, &tolerance))
            _selectBorder(row, column, scale);
        _invalidate(view, 0);
    } else if (CPIPreviewADM::DoTestAction(tracker, kDrag) && _tracking) {
        const int32_t dv = v - _lastV, dh = h - _lastH;
        if (dv != 0 || dh != 0) {
            // The state is saved before the first point is written, and once per gesture. With no
            // selection nothing is saved and _changed stays clear, which keeps mouse-up silent.
            if (!_changed && _grid->ExistSelection()) {
                _saveState();
                _changed = 1;
            }
            int rows = 0, columns = 0;
            _grid->GetNumOfPoints(&rows, &columns);
            const bool rowOn = _selectedRow >= 0, columnOn = _selectedColumn >= 0;
            for (int j = 0; j < columns; ++j)
                for (int i = 0; i < rows; ++i) {
                    FPoint q{};
                    if (!_grid->IsSelectedPoint(i, j) || !_grid->GetPoint(i, j, &q))
                        continue;
                    // The cast drops the fraction, so a moved coordinate becomes whole: 10.5 with
                    // a step of 2 gives 12.
                    const int64_t nv = int64_t(q.v + float(dv)), nh = int64_t(q.h + float(dh));
                    // Each axis is judged by itself, and a step too far is skipped, not shortened.
                    // With _highH = 99, a point at 95 and a step of 6 stays at 95, while its v may
                    // still change.
                    const bool vIn = nv >= _lowV && nv <= _highV, hIn = nh >= _lowH && nh <= _highH;
                    const bool onRow = i == _selectedRow, onColumn = j == _selectedColumn;
                    bool moveV = false, moveH = false;
                    // With a corner held, points of the row move in v and points of the column
                    // move in h, so both lines stay straight. Only the corner point, which lies on
                    // both, may move in both directions.
                    if (rowOn && columnOn) {
                        moveV = vIn && (onRow || !onColumn);
                        moveH = hIn && (onColumn || !onRow);
                    } else {
                        // A single line moves across itself only: a row ignores horizontal motion
                        // and a column ignores vertical motion.
                        moveV = rowOn && vIn;
                        moveH = columnOn && hIn;
                    }
                    if (moveV)
                        q.v = float(nv);
                    if (moveH)
                        q.h = float(nh);
                    _grid->SetPoint(i, j, q);
                }
            _invalidate(view, 0);
        }
        handled = _endStep(v, h);
    } else if (CPIPreviewADM::DoTestAction(tracker, kMouseUp) && _tracking) {
        _tracking = 0;
        if (_changed) {
            _announce();
            handled = true;
        }
    }
    return GridEditAnswer(handled, passOn);
}

// Asks the numbers for the current mode and applies them as one change. The state is saved before
// anything is asked, so a cancelled dialog must take it back with _removeState. Only an accepted
// one sets _changed, redraws and announces.
bool CPIGridTextureComponent::_clickDialog(double, int view, void* tracker)
{
    if (!_clickInside())
        return false;
    // Stays set while the dialog is up and is cleared at the end for both outcomes. A new return
    // between the two would leave it set.
    _dialogOpen = 1;
    _saveState();
    CPIPreviewADM::DoAbort(tracker);
    bool done = false;
    if (_mode == kMove) {
        TLumetraOffsetAsk ask;
        ask.resolution = _panel ? _panel->GetImageAreaRes() : 72;
        // Kept apart from the ask, so the conversion uses the resolution that was offered,
        // whatever the dialog leaves in it.
        const double res = ask.resolution;
        if (CLumetraTransformAsk::DoAskOffset(ask) == CLumetraTransformAsk::kOK) {
            // Offset takes the horizontal distance first, unlike FPoint, whose first member is v.
            _grid->Offset(float(UUnitConvert::Convert(ask.horizontal, res, 0, short(ask.horizontalUnit), 0)),
                          float(UUnitConvert::Convert(ask.vertical, res, 0, short(ask.verticalUnit), 0)));
            done = true;
        }
    } else if (_mode == kRotate) {
        double angle = _angle();
        if (CLumetraTransformAsk::DoAskRotate(angle) == CLumetraTransformAsk::kOK) {
            if (_panel)
                _panel->SetImageAreaAngle(CLumetraTransformAsk::ClampAngle(angle));
            done = true;
        }
    } else {
        double fh = 1.0, fv = 1.0;
        if (CLumetraTransformAsk::DoAskScale(fh, fv) == CLumetraTransformAsk::kOK) {
            fh = CLumetraTransformAsk::ClampFactor(fh);
            fv = CLumetraTransformAsk::ClampFactor(fv);
            // The corner is read once before the loop, because the box changes while the points
            // are being stretched about it.
            qelTypes::VRect r{};
            _grid->RectGrid(&r);
            const FPoint origin{float(r.top), float(r.left)};
            int rows = 0, columns = 0;
            _grid->GetNumOfPoints(&rows, &columns);
            for (int j = 0; j < columns; ++j)
                for (int i = 0; i < rows; ++i)
                    _grid->ProportionPoint(i, j, origin, float(fh), float(fv));
            done = true;
        }
    }
    if (done) {
        _changed = 1;
        _invalidate(view, 0);
        _announce();
    } else {
        _removeState();
    }
    _dialogOpen = 0;
    return done;
}

int32_t CPIGridTextureComponent::TrackMove(const VRect* area, double scale, int view, unsigned char* passOn,
                                           unsigned char* cursor, void* tracker, void*, void*)
{
    return _trackMove(area, scale, view, passOn, cursor, tracker);
}

void CPIGridTextureComponent::_announceChange(double, int)
{
    _announce();
}

// Sets the panel's angle from the pointer's sweep about the box corner. Each step is computed from
// the mouse-down values and not from the step before, so errors do not add up. With a reference of
// 20, a start angle of 10 and the pointer now at 55, the new angle is 45 + 20 = 65.
int32_t CPIGridTextureComponent::TrackRotate(const VRect* area, double scale, int view, unsigned char* passOn,
                                             unsigned char* cursor, void* tracker, void* item, void*)
{
    if (!_start(passOn, tracker, true) || !area)
        return 0;
    _setCursor("Cursor_GridRotate", cursor);
    const TPointer p = ReadPointer(tracker, *area);
    const int32_t v = Unscaled(p.v, scale), h = Unscaled(p.h, scale);
    const std::string zero = std::string("0") + kDegree;
    bool handled = false;
    if (CPIPreviewADM::DoTestAction(tracker, kMouseDown)) {
        _tip(item, zero.c_str());
        _beginGesture(v, h);
        // Must precede _startAngle, which is measured about the corner recorded here.
        _takeBox();
        _referenceAngle = _angle();
        _startAngle = PointerAngle(v, h, _originV, _originH);
    } else if (CPIPreviewADM::DoTestAction(tracker, kDrag) && _tracking) {
        const double a = PointerAngle(v, h, _originV, _originH) - _startAngle;
        if (a == 0) {
            _tipText(zero);
        } else {
            double n = a + _referenceAngle;
            // The snap acts on the total angle, reference included, and not on the sweep alone.
            if (CPIPreviewADM::DoTestModifier(tracker, kShift))
                n = Snap45(n);
            if (!_changed) {
                _saveState();
                _changed = 1;
            }
            if (_panel)
                _panel->SetImageAreaAngle(n);
            _invalidate(view, 0);
            _tipText(Decimal1(n) + kDegree);
        }
        handled = _endStep(v, h);
    } else if (CPIPreviewADM::DoTestAction(tracker, kMouseUp)) {
        handled = _endTippedGesture(scale, view, tracker);
    }
    return GridEditAnswer(handled, passOn);
}

// Stretches the lattice from a snapshot taken at mouse-down. Motion is summed over the gesture,
// and each step restores the snapshot and applies the whole sum. Stretching the live points
// instead would compound the factors and their rounding.
int32_t CPIGridTextureComponent::TrackScale(const VRect* area, double scale, int view, unsigned char* passOn,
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
        _takeBox();
        // The signs make motion away from the corner count as growth. If the pointer went down to
        // the left of the corner, moving left enlarges the width.
        _dirH = _originH <= float(h) ? 1 : -1;
        _dirV = _originV <= float(v) ? 1 : -1;
        // The reverse angle turns screen motion into the lattice's own frame. At 90 degrees, with
        // both signs positive, a drag of 10 downwards gives rh = 10 and rv = 0, so the width
        // grows.
        _referenceAngle = Reverse(_angle());
        SineCosine(_referenceAngle, _sine, _cosine);
        *_snapshot = *_grid;
    } else if (CPIPreviewADM::DoTestAction(tracker, kDrag) && _tracking) {
        const int32_t dh = (h - _lastH) * _dirH, dv = (v - _lastV) * _dirV;
        if ((dh != 0 || dv != 0) && _width != 0 && _height != 0) {
            if (!_changed) {
                _saveState();
                _changed = 1;
            }
            _sumH += dh;
            _sumV += dv;
            const double rh = double(R(_cosine * _sumH - _sine * _sumV));
            const double rv = double(R(_sine * _sumH + _cosine * _sumV));
            // A width of 200 with rh = 50 gives fh = 1.25, and a height of 100 with rv = 10 gives
            // fv = 1.1. With shift the larger factor serves both axes, so delta becomes 25 in v
            // and 50 in h.
            const double fh = (rh + _width) / _width, fv = (rv + _height) / _height;
            const double f = fh > fv ? fh : fv;
            const FPoint delta = shift ? FPoint{float(_height * f - _height), float(_width * f - _width)}
                                       : FPoint{float(rv), float(rh)};
            const FPoint origin{_originV, _originH}, size{_height, _width};
            int rows = 0, columns = 0;
            _snapshot->GetNumOfPoints(&rows, &columns);
            RestoreGrid(*_snapshot, *_grid);
            for (int j = 0; j < columns; ++j)
                for (int i = 0; i < rows; ++i)
                    _grid->ProportionPoint(i, j, origin, size, delta);
            _invalidate(view, 0);
            if (shift)
                _tipText(Decimal1(f * 100) + "%");
            else
                _tipText(Decimal1((_sumH + _width) / _width * 100) + "%\n" +
                         Decimal1((_sumV + _height) / _height * 100) + "%");
        }
        handled = _endStep(v, h);
    } else if (CPIPreviewADM::DoTestAction(tracker, kMouseUp)) {
        handled = _endTippedGesture(scale, view, tracker);
    }
    return GridEditAnswer(handled, passOn);
}
