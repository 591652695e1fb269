/*
 * Lets the user shape a curve with the mouse inside a dialog item. The curve arrives by message
 * and is edited in place; Track converts the mouse position, announces it and hands the event to
 * curve or free mode. Curve mode moves out-handles, after which UpdateCurve must run to derive the
 * rest, while free mode writes whole points itself. A press chooses _selected, drags work on it,
 * and the release announces the curve and clears the selection. The weight panes reuse all this
 * with other scales, percentages and clones.
 */
#include "CurveEditorPanes.h"

#include "ButtonPaneSupport.h"
#include "CPICurveDrawersGW.h"
#include "CurvePaneSupport.h"
#include "GlobalsADMItem.h"
#include "PreviewPane.h"
#include "qelADMDrawer.h"
#include "qelADMTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kHitPixels = 4;

int64_t percentRound(double x)
{
    return int64_t(std::lround(x));
}

} // namespace

CurveLevelPane::CurveLevelPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : CurveLevelPane(suite, item, userData, 510, 255.0)
{
}

CurveLevelPane::CurveLevelPane(qelADMItemSuite& suite, IADMItem item, void* userData, int32_t end, double vUnits)
    : ItemADMPane(suite, item, userData), _end(end), _vUnits(vUnits)
{
    if (!item)
        return;
    suite.SetFont(item, ADMFont(2));
    suite.SetMask(item, -1);
}

CurveLevelPane::~CurveLevelPane() = default;

qelTypes::VRect CurveLevelPane::GetCurveRect()
{
    return curvepane::CurveArea(*this);
}

// Draw, Notify and Track run this first while _needsInit is set, because until then _drawer is
// null and both scales are 1.0. The scales are pixels per unit: an area 510 pixels wide gives
// _hScale 2.0.
int CurveLevelPane::Init()
{
    _drawer = std::make_unique<CPICurveLevelDrawerGW>();
    const qelTypes::VRect area = GetCurveRect();
    _hScale = (area.right - area.left) / 255.0;
    _vScale = (area.bottom - area.top) / _vUnits;
    _needsInit = false;
    return 0;
}

TCB2Point CurveLevelPane::_point(int index)
{
    return curvepane::PointAt(_curve, index);
}

void CurveLevelPane::_set(int index, const TCB2Point& point)
{
    curvepane::SetPointAt(_curve, index, point);
}

// Runs upwards because a point may read the out-handle its predecessor has just been given. With
// point n - 3 at v 90, point n - 2 gets the out-handle v 90, h _end, and point n - 1 takes the 90
// from there, so the curve runs level past the right edge.
void CurveLevelPane::UpdateCurve()
{
    if (!_curve)
        return;
    const int n = _curve->CountItems();
    for (int i = 0; i < n; ++i) {
        TCB2Point p = _point(i);
        const TCB2Point prev = i > 0 ? _point(i - 1) : p;
        if (i == 0) {
            p.anchor = p.in = qelTypes::VPoint{p.out.v, 0};
        } else if (i == 1) {
            p.anchor = p.in = prev.out;
        } else if (i == n - 2) {
            p.in = p.anchor = prev.out;
            p.out = qelTypes::VPoint{prev.out.v, _end};
        } else if (i == n - 1) {
            p.in = prev.out;
            p.anchor = qelTypes::VPoint{prev.out.v, 255};
            p.out = qelTypes::VPoint{prev.out.v, _end};
        } else {
            // The anchor is the midpoint between the two out-handles in whole units: h 100 and 201
            // give 100 + 101 / 2 = 150.
            p.in = prev.out;
            p.anchor = qelTypes::VPoint{prev.out.v + (p.out.v - prev.out.v) / 2,
                                        prev.out.h + (p.out.h - prev.out.h) / 2};
        }
        _set(i, p);
    }
}

void CurveLevelPane::_redraw()
{
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

void CurveLevelPane::Draw(IADMDrawer drawer)
{
    if (_needsInit)
        Init();
    if (!Visible())
        return;
    const qelTypes::VRect area = GetCurveRect();
    if (!curvepane::DrawFrame(*this, drawer, _curve != nullptr))
        return;
    const long width = area.right - area.left, height = area.bottom - area.top;
    const ADMRGBColor* ink = GlobalsADMItem::ColorPart(29);
    // The bounds exceed the area by one pixel each way so that unit 255 has a column: at _hScale
    // 2.0 it falls on column 510, which needs a width of 511.
    TCurveLevelDrawData data{_curve,
                             qelTypes::VRect{0, 0, int32_t(height + 1), int32_t(width + 1)},
                             _hScale,
                             _vScale,
                             int32_t(_marks[0]),
                             int32_t(_marks[1]),
                             int32_t(_marks[2]),
                             _background,
                             RGBColor{ink->red, ink->green, ink->blue}};
    const qelTypes::VRect rect{0, 0, int32_t(height + 1), int32_t(width + 1)};
    if (_drawer->UpdateOffscreen(&rect, &data, nullptr, 72.0f) == 0)
        _drawer->DrawOffscreen(int16_t(area.left), int16_t(area.top), drawer);
}

void CurveLevelPane::Notify(IADMNotifier notifier)
{
    if (_needsInit)
        Init();
    ItemADMPane::Notify(notifier);
}

void CurveLevelPane::SetCursor(const char* name, int hotH, int hotV)
{
    curvepane::SetCursor(*this, name, hotH, hotV);
}

ADMPoint CurveLevelPane::_local(ADMPoint mouse)
{
    const qelTypes::VRect area = GetCurveRect();
    return ADMPoint{short(mouse.v - area.top), short(mouse.h - area.left)};
}

// Compares in pixels, so the reach is 3 pixels each way at any scale. dh and dv are handle minus
// mouse and are written only on a hit; where handles overlap, the lowest index wins.
int CurveLevelPane::_hit(ADMPoint mouse, int* dh, int* dv)
{
    const int n = _curve->CountItems();
    for (int i = 0; i < n; ++i) {
        const TCB2Point p = _point(i);
        const int ph = int(std::lround(p.out.h * _hScale)), pv = int(std::lround(p.out.v * _vScale));
        if (std::abs(ph - mouse.h) < kHitPixels && std::abs(pv - mouse.v) < kHitPixels) {
            *dh = ph - mouse.h;
            *dv = pv - mouse.v;
            return i;
        }
    }
    return -1;
}

bool CurveLevelPane::_trackCurveMode(int32_t action, uint16_t modifiers, ADMPoint mouse)
{
    const int n = _curve->CountItems();
    int dh = 0, dv = 0;
    const int over = _hit(mouse, &dh, &dv);
    if (over >= 0 || action == kDown || action == kDrag || action == kUp)
        SetCursor("Cursor_Move", 6, 1);
    else
        SetCursor("Cursor_Crosshair", 7, 7);
    const qelTypes::VRect area = GetCurveRect();
    const int32_t widthUnits = int32_t((area.right - area.left) / _hScale);
    const int32_t heightUnits = int32_t((area.bottom - area.top) / _vScale);
    if (action == kDown) {
        _mouse = mouse;
        _drag = ADMPoint{0, 0};
        _modified = false;
        _selected = over;
        if (_selected < 0) {
            // Inserts before the first handle to the right of the mouse, looking at indices 1 to n
            // - 3, which keeps the handles in order of h. When none lies further right, the press
            // selects nothing.
            const int32_t mh = int32_t(mouse.h / _hScale);
            for (int i = 1; i < n - 2; ++i)
                if (_point(i).out.h > mh) {
                    TCB2Point fresh{};
                    fresh.out = qelTypes::VPoint{int32_t(mouse.v / _vScale), mh};
                    _curve->AddItemsAt(i, &fresh, 1);
                    _selected = i;
                    break;
                }
            dh = dv = 0;
        }
        if (_selected < 0)
            return true;
        // Counted again, as an insertion has made n one too small.
        const int count = _curve->CountItems();
        TCB2Point p = _point(_selected);
        _limits[0] = 0;
        _limits[2] = heightUnits;
        // A handle stops at its neighbours. Once UpdateCurve has run, the one at n - 3 has its
        // right neighbour at _end, beyond the area, so widthUnits is its bound.
        _limits[1] = _selected == 0 ? 0 : std::max(0, _point(_selected - 1).out.h);
        _limits[3] = _selected == count - 1 ? widthUnits : std::min(widthUnits, _point(_selected + 1).out.h);
        p.out.h -= dh;
        p.out.v -= dv;
        _set(_selected, p);
        // Drags are measured from this position. The press itself counts as a change, so the
        // release announces the curve even without a drag.
        _record = p;
        UpdateCurve();
        _redraw();
        _modified = true;
        return true;
    }
    if (_selected < 0)
        return true;
    if (action == kDrag) {
        // The whole distance since the press is added to the recorded position, so fractions
        // survive between events: at _hScale 2.0, five moves of one pixel from h 100 give 102,
        // where adding each one separately would stay at 100.
        _drag.h = short(_drag.h + mouse.h - _mouse.h);
        _drag.v = short(_drag.v + mouse.v - _mouse.v);
        _mouse = mouse;
        TCB2Point p = _point(_selected);
        p.out.h = std::clamp(int32_t(_record.out.h + _drag.h / _hScale), _limits[1], _limits[3]);
        p.out.v = std::clamp(int32_t(_record.out.v + _drag.v / _vScale), _limits[0], _limits[2]);
        _set(_selected, p);
        UpdateCurve();
        _redraw();
        _modified = true;
        return true;
    }
    if (action == kUp) {
        if (modifiers & kDoubleClick) {
            // With n = 6 only points 1 and 2 can be removed.
            if (_selected > 0 && _selected < n - 3) {
                _curve->RemoveItemsAt(_selected, 1);
                _modified = true;
            }
            UpdateCurve();
            _redraw();
        }
        if (_modified)
            NotifyDataChangesMessage();
        _selected = -1;
    }
    return true;
}

bool CurveLevelPane::TrackFreeMode(int32_t action, uint16_t modifiers, ADMPoint mouse)
{
    SetCursor("Cursor_Pencil", 0, 15);
    const int n = _curve->CountItems();
    int32_t value = std::min<int32_t>(mouse.v, 100);
    // Both keys are tested before Shift alone, which would otherwise catch that case too.
    if ((modifiers & kShift) && (modifiers & kOption))
        value = 100;
    else if (modifiers & kShift)
        value = 0;
    // Finds the first point whose rounded column matches the mouse's modulo 256, or gives -1. The
    // added 256 brings a negative column into range: -1 looks for column 255.
    auto under = [&](int column) {
        for (int i = 0; i < n; ++i)
            if (int(std::lround(_point(i).out.h * _hScale)) % 256 == ((column % 256) + 256) % 256)
                return i;
        return -1;
    };
    // Anchor and both handles take the value at the point's own h, so UpdateCurve is not needed
    // afterwards.
    auto paint = [&](int index) {
        TCB2Point p = _point(index);
        p.anchor = p.in = p.out = qelTypes::VPoint{value, p.out.h};
        _set(index, p);
    };
    if (action == kDown) {
        _modified = false;
        _mouse = mouse;
        _selected = under(mouse.h);
        if (_selected >= 0) {
            paint(_selected);
            _redraw();
            _modified = true;
        }
        return true;
    }
    if (action == kDrag && _selected >= 0) {
        // Advances one point per pixel moved, so a fast drag skips none: from column 40 to 43 it
        // paints the selected point and the next three, all with the current value. At either end
        // the clamp holds it on the end point.
        const int step = mouse.h > _mouse.h ? 1 : -1;
        for (int moved = std::abs(mouse.h - _mouse.h); moved > 0; --moved) {
            paint(_selected);
            _selected = std::clamp(_selected + step, 0, n - 1);
        }
        paint(_selected);
        _mouse = mouse;
        _redraw();
        _modified = true;
        return true;
    }
    if (action == kUp) {
        if (_modified)
            NotifyDataChangesMessage();
        _selected = -1;
    }
    return true;
}

// The position is announced before the edit. The base pane gets the event in any case, and its
// answer is the one returned.
bool CurveLevelPane::Track(IADMTracker tracker)
{
    if (_needsInit)
        Init();
    if (tracker && _curve) {
        qelADMTrackerSuite t;
        ADMPoint at{0, 0};
        t.GetPoint(tracker, &at);
        const ADMPoint mouse = _local(at);
        const uint16_t modifiers = uint16_t(t.GetModifiers(tracker));
        BroadcastPositionMessage(mouse.h / _hScale, mouse.v / _vScale);
        if (_curve->GetMode() == CCurve::kModeCurve)
            _trackCurveMode(tracker->action, modifiers, mouse);
        else if (_curve->GetMode() == CCurve::kModeFree)
            TrackFreeMode(tracker->action, modifiers, mouse);
    }
    return ItemADMPane::Track(tracker);
}

void CurveLevelPane::NotifyDataChangesMessage()
{
    Announce(_messages[2], _curve);
}

// Rounds by adding 0.5 before truncating, and counts v from the bottom: v 64 gives 191 * 100 / 255
// + 0.5 = 75.4, announced as 75. The data are addresses of locals, valid only during the call.
void CurveLevelPane::BroadcastPositionMessage(double h, double v)
{
    int64_t horizontal = int64_t(std::min(std::max(h, 0.0), 255.0) * 100 / 255 + 0.5);
    int64_t vertical = int64_t(std::min(std::max(255 - v, 0.0), 255.0) * 100 / 255 + 0.5);
    Announce(_messages[3], &horizontal);
    Announce(_messages[4], &vertical);
}

void CurveLevelPane::ChangeMessage(int oldMessage, int newMessage)
{
    curvepane::Rename(_messages, oldMessage, newMessage);
}

// The ids are tested one by one, not as alternatives, since renaming can give two slots the same
// number. Null data takes the curve away but leaves a mark as it is; mark values are copied, the
// curve is only pointed to.
void CurveLevelPane::ListenToMessage(int32_t message, void* data)
{
    const int64_t id = message;
    curvepane::Move(*this, id, _messages[0], _messages[1], data);
    if (id == _messages[2]) {
        _curve = static_cast<CCurveBezier*>(data);
        _redraw();
    }
    for (int k = 0; k < 3; ++k)
        if (id == _messages[5 + k] && data) {
            _marks[k] = *static_cast<const int64_t*>(data);
            _redraw();
        }
}

// Only the message ids go over; a clone starts without a curve or background and with the default
// marks.
void CurveLevelPane::Copy(CurveLevelPane* source)
{
    std::copy(std::begin(source->_messages), std::end(source->_messages), std::begin(_messages));
}

ItemPane* CurveLevelPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new CurveLevelPane(Suite(), copy, GetUserData());
    pane->Copy(this);
    return pane;
}

// ---- the weight curves ----

CurveBrightPane::CurveBrightPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : CurveLevelPane(suite, item, userData, 382, 100.0)
{
}

// Only the horizontal value is rounded; the vertical one is truncated, so v 30.6 gives 69.4 and is
// announced as 69.
void CurveBrightPane::BroadcastPositionMessage(double h, double v)
{
    int64_t horizontal = std::clamp<int64_t>(percentRound(h * 100 / 255), 0, 100);
    int64_t vertical = std::clamp<int64_t>(int64_t(100 - v), 0, 100);
    Announce(Message(3), &horizontal);
    Announce(Message(4), &vertical);
}

// Creates a pane of the source's own class; with the Clone inherited from CurveBrightPane, the
// light and saturation panes would be cloned as bright ones.
template <class Pane> static ItemPane* cloneWeightPane(Pane& source)
{
    IADMItem copy = source.CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new Pane(source.Suite(), copy, source.GetUserData());
    pane->Copy(&source);
    return pane;
}

ItemPane* CurveBrightPane::Clone()
{
    return cloneWeightPane(*this);
}

ItemPane* CurveLightPane::Clone()
{
    return cloneWeightPane(*this);
}

ItemPane* CurveSaturationPane::Clone()
{
    return cloneWeightPane(*this);
}
