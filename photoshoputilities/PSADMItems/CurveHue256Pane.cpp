/*
 * Edits a curve that repeats itself: the same points stand in kTurns copies, each 255 units after
 * the one before, and an edit to a point is made in all of them. Track works in the first copy,
 * where h runs from -255 to 0; it undoes the scrolling that Draw applies for the base mark,
 * announces the position and passes the event to curve or free mode. A press picks a point, drags
 * change it, and the release announces the curve, which arrives by message and is edited in place.
 */
#include "CurveHue256Pane.h"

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
constexpr int32_t kTurn = 255;

} // namespace

CurveHue256Pane::CurveHue256Pane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
    if (!item)
        return;
    suite.SetFont(item, ADMFont(2));
    suite.SetMask(item, -1);
}

CurveHue256Pane::~CurveHue256Pane() = default;

qelTypes::VRect CurveHue256Pane::GetCurveRect()
{
    return curvepane::CurveArea(*this);
}

int CurveHue256Pane::Init()
{
    _drawer = std::make_unique<CPICurveHue256DrawerGW>();
    const qelTypes::VRect area = GetCurveRect();
    _hScale = (area.right - area.left) / 255.0;
    _vScale = (area.bottom - area.top) / 100.0;
    _needsInit = false;
    return 0;
}

TCB2Point CurveHue256Pane::_point(int index)
{
    return curvepane::PointAt(_curve, index);
}

void CurveHue256Pane::_set(int index, const TCB2Point& point)
{
    curvepane::SetPointAt(_curve, index, point);
}

// Gives the points in one copy, 0 without a curve. Point j has its copies at k * _perTurn() + j,
// so an insertion or removal must be made in every copy or these indices no longer match.
int CurveHue256Pane::_perTurn()
{
    return _curve ? _curve->CountItems() / kTurns : 0;
}

// Leaves the out-handles alone and derives the rest from them. It runs straight through the
// copies, so the first point of one joins the last of the copy before. Out-handles at h 10 and 31
// put the anchor at 10 + 21 / 2 = 20.
void CurveHue256Pane::UpdateCurve()
{
    if (!_curve)
        return;
    for (int i = 0; i < _curve->CountItems(); ++i) {
        TCB2Point p = _point(i);
        if (i == 0) {
            p.anchor = p.in = p.out;
        } else {
            const TCB2Point prev = _point(i - 1);
            p.in = prev.out;
            p.anchor = qelTypes::VPoint{prev.out.v + (p.out.v - prev.out.v) / 2,
                                        prev.out.h + (p.out.h - prev.out.h) / 2};
        }
        _set(i, p);
    }
}

void CurveHue256Pane::_redraw()
{
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

void CurveHue256Pane::Draw(IADMDrawer drawer)
{
    if (_needsInit)
        Init();
    if (!Visible())
        return;
    if (!curvepane::DrawFrame(*this, drawer, _curve != nullptr))
        return;
    const qelTypes::VRect area = GetCurveRect();
    const int32_t width = area.right - area.left, height = area.bottom - area.top;
    // Moves a mark down by 128 units and wraps it at 255: 200 becomes 72, and 100 becomes -28 +
    // 255 = 227. A mark of -1 is passed on unchanged.
    auto shown = [](int64_t mark) {
        if (mark == -1)
            return int32_t(-1);
        const int64_t m = mark - 128;
        return int32_t(m < 0 ? m + kTurn : m);
    };
    const ADMRGBColor* ink = GlobalsADMItem::ColorPart(29);
    TCurveHueDrawData data{_curve,
                           qelTypes::VRect{0, int32_t(-kTurn * _hScale), height + 1, int32_t(3 * kTurn * _hScale)},
                           _hScale,
                           _vScale,
                           shown(_base),
                           shown(_pick),
                           _background,
                           RGBColor{ink->red, ink->green, ink->blue}};
    // The visible window slides over the wider drawing with the base mark: with _hScale 2.0 and
    // base 100 the pane's left edge shows column 200. Track undoes the same shift, so the two must
    // change together.
    const int32_t shift = int32_t(_base * _hScale);
    const qelTypes::VRect rect{0, shift, height + 1, width + 1 + shift};
    if (_drawer->UpdateOffscreen(&rect, &data, nullptr, 72.0f) == 0)
        _drawer->DrawOffscreen(int16_t(area.left), int16_t(area.top), drawer);
}

void CurveHue256Pane::Notify(IADMNotifier notifier)
{
    if (_needsInit)
        Init();
    ItemADMPane::Notify(notifier);
}

void CurveHue256Pane::SetCursor(const char* name, int hotH, int hotV)
{
    curvepane::SetCursor(*this, name, hotH, hotV);
}

int CurveHue256Pane::_hit(int x, int y, int* dh, int* dv)
{
    // Only the first copy is searched, as x is a column of that copy; the index found serves for
    // the other copies too.
    for (int i = 0; i < _perTurn(); ++i) {
        const TCB2Point p = _point(i);
        const int ph = int(std::lround(p.out.h * _hScale)), pv = int(std::lround(p.out.v * _vScale));
        const int across = (ph + 2 - x) % 256;
        if (std::abs(across) < kHitPixels && std::abs(pv - y) < kHitPixels) {
            *dh = ph - x;
            *dv = pv - y;
            return i;
        }
    }
    return -1;
}

bool CurveHue256Pane::TrackCurveMode(int32_t action, uint16_t modifiers, double h, double v, int x, int y)
{
    int dh = 0, dv = 0;
    const int over = _hit(x, y, &dh, &dv);
    if (over >= 0 || action == kDown || action == kDrag || action == kUp)
        SetCursor("Cursor_Move", 6, 1);
    else
        SetCursor("Cursor_Crosshair", 7, 7);
    const qelTypes::VRect area = GetCurveRect();
    if (action == kDown) {
        _mouse = ADMPoint{short(y), short(x)};
        _drag = ADMPoint{0, 0};
        _modified = false;
        _selected = over;
        if (_selected < 0) {
            const int m = _perTurn();
            int at = m;
            for (int j = 0; j < m; ++j)
                if (_point(j).out.h > h) {
                    at = j;
                    break;
                }
            // Goes from the last copy down, because an insertion moves everything behind it. With
            // m = 5 and at = 2 the second copy's point goes in at 7 and ends up at 8, which is 1 *
            // 6 + 2 with the new count per copy.
            for (int k = kTurns - 1; k >= 0; --k) {
                TCB2Point fresh{};
                fresh.out = qelTypes::VPoint{int32_t(v), int32_t(h) + k * kTurn};
                _curve->AddItemsAt(k * m + at, &fresh, 1);
            }
            _selected = at;
            dh = dv = 0;
        }
        const int m = _perTurn();
        // The neighbours are read in the second copy, where even point 0 has one before it, and
        // brought back one turn because a drag computes its position in the first copy. Neighbours
        // at 80 and 130 give the limits -174 and -124.
        const int second = m + _selected;
        _limits[0] = 0;
        _limits[2] = int32_t((area.bottom - area.top) / _vScale);
        _limits[1] = _point(second - 1).out.h + 1 - kTurn;
        _limits[3] = _point(second + 1).out.h + 1 - kTurn;
        for (int k = 0; k < kTurns; ++k) {
            TCB2Point p = _point(k * m + _selected);
            p.out.h -= dh;
            p.out.v -= dv;
            _set(k * m + _selected, p);
            _records[k] = p;
        }
        UpdateCurve();
        _redraw();
        _modified = true;
        return true;
    }
    if (_selected < 0)
        return true;
    const int m = _perTurn();
    if (action == kDrag) {
        _drag.h = short(_drag.h + x - _mouse.h);
        _drag.v = short(_drag.v + y - _mouse.v);
        _mouse = ADMPoint{short(y), short(x)};
        // Adds the whole distance since the press to the recorded position, so fractions of a unit
        // are not lost between events. The other copies get the same v and an h that is k * 255
        // higher: -155 becomes 100 in the second.
        const int32_t nh = std::clamp(int32_t(_records[0].out.h + _drag.h / _hScale), _limits[1], _limits[3]);
        const int32_t nv = std::clamp(int32_t(_records[0].out.v + _drag.v / _vScale), _limits[0], _limits[2]);
        for (int k = 0; k < kTurns; ++k) {
            TCB2Point p = _point(k * m + _selected);
            p.out = qelTypes::VPoint{nv, nh + k * kTurn};
            _set(k * m + _selected, p);
        }
        UpdateCurve();
        _redraw();
        _modified = true;
        return true;
    }
    if (action == kUp) {
        // The count covers all copies together. Removal also runs from the last copy down, so that
        // the lower indices stay valid.
        if ((modifiers & kDoubleClick) && _curve->CountItems() > 11) {
            for (int k = kTurns - 1; k >= 0; --k)
                _curve->RemoveItemsAt(k * m + _selected, 1);
            _modified = true;
            UpdateCurve();
            _redraw();
        }
        if (_modified)
            NotifyDataChangesMessage();
        _selected = -1;
    }
    return true;
}

bool CurveHue256Pane::TrackFreeMode(int32_t action, uint16_t modifiers, int x, int y)
{
    SetCursor("Cursor_Pencil", 0, 15);
    const int m = _perTurn();
    if (m == 0)
        return true;
    int32_t value = std::min(y, 100);
    if ((modifiers & kShift) && (modifiers & kOption))
        value = 100;
    else if (modifiers & kShift)
        value = 0;
    // Brings the column, usually negative in the first copy, into 0 to 255: -310 % 256 is -54, and
    // adding 256 gives 202. The handles' columns are reduced the same way before the comparison.
    const int column = ((x % 256) + 256) % 256;
    auto under = [&]() {
        for (int j = 0; j < m; ++j)
            if (((int(std::lround(_point(j).out.h * _hScale)) % 256) + 256) % 256 == column)
                return j;
        return -1;
    };
    // Each copy keeps its own h and takes the value in its anchor and both handles, so no
    // UpdateCurve is needed.
    auto paint = [&](int j) {
        for (int k = 0; k < kTurns; ++k) {
            TCB2Point p = _point(k * m + j);
            p.anchor = p.in = p.out = qelTypes::VPoint{value, p.out.h};
            _set(k * m + j, p);
        }
    };
    if (action == kDown) {
        _modified = false;
        _lastX = x;
        _selected = under();
        if (_selected >= 0) {
            paint(_selected);
            _redraw();
            _modified = true;
        }
        return true;
    }
    if (action == kDrag && _selected >= 0) {
        const int step = x > _lastX ? 1 : -1;
        for (int moved = std::abs(x - _lastX); moved > 0; --moved) {
            paint(_selected);
            // Past either end the painting continues at the other: with m = 256, 255 + 1 becomes 0
            // and 0 - 1 becomes 255.
            _selected = ((_selected + step) % m + m) % m;
        }
        paint(_selected);
        _lastX = x;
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

bool CurveHue256Pane::Track(IADMTracker tracker)
{
    if (_needsInit)
        Init();
    if (tracker && _curve) {
        qelADMTrackerSuite t;
        ADMPoint at{0, 0};
        t.GetPoint(tracker, &at);
        const qelTypes::VRect area = GetCurveRect();
        const int x = at.h - area.left, y = at.v - area.top;
        const double turn = kTurn * _hScale;
        // Adds the scrolling and wraps the column into one turn; fmod keeps the sign, hence the
        // correction below. With _hScale 2.0, base 100 and x 0, h is 200 / 2.0 - 255 = -155. With
        // base 0, x -10 wraps to 500 and gives h -5.
        const double shifted = std::fmod(x + std::trunc(_base * _hScale), turn);
        const double h = (shifted < 0 ? shifted + turn : shifted) / _hScale - kTurn;
        const double v = y / _vScale;
        const uint16_t modifiers = uint16_t(t.GetModifiers(tracker));
        BroadcastPositionMessage(h, v);
        // The pixel column of the position in the first turn.
        const int column = int(std::lround(h * _hScale));
        if (_curve->GetMode() == CCurve::kModeCurve)
            TrackCurveMode(tracker->action, modifiers, h, v, column, y);
        else if (_curve->GetMode() == CCurve::kModeFree)
            TrackFreeMode(tracker->action, modifiers, column, y);
    }
    return ItemADMPane::Track(tracker);
}

void CurveHue256Pane::NotifyDataChangesMessage()
{
    Announce(_messages[2], _curve);
}

// Maps h from -255 to 0 onto 0 to 359: -155 gives 100 * 359 / 255 = 140.8, announced as 141. The
// vertical value counts from the bottom and is truncated, so v 30.6 gives 69.
void CurveHue256Pane::BroadcastPositionMessage(double h, double v)
{
    int64_t horizontal = std::clamp<int64_t>(std::lround((h + 255) * 359 / 255), 0, 359);
    int64_t vertical = std::clamp<int64_t>(int64_t(100 - v), 0, 100);
    Announce(_messages[3], &horizontal);
    Announce(_messages[4], &vertical);
}

void CurveHue256Pane::ChangeMessage(int oldMessage, int newMessage)
{
    curvepane::Rename(_messages, oldMessage, newMessage);
}

// A new base mark scrolls the drawing and shifts the mouse mapping alike, as both read _base. Null
// data clears the curve but leaves the marks as they are.
void CurveHue256Pane::ListenToMessage(int32_t message, void* data)
{
    const int64_t id = message;
    curvepane::Move(*this, id, _messages[0], _messages[1], data);
    if (id == _messages[2]) {
        _curve = static_cast<CCurveBezier*>(data);
        _redraw();
    }
    if (id == _messages[5] && data) {
        _base = *static_cast<const int64_t*>(data);
        _redraw();
    }
    if (id == _messages[6] && data) {
        _pick = *static_cast<const int64_t*>(data);
        _redraw();
    }
}

// Copies the message ids only; the curve, marks and background have to reach a clone separately.
void CurveHue256Pane::Copy(CurveHue256Pane* source)
{
    std::copy(std::begin(source->_messages), std::end(source->_messages), std::begin(_messages));
}

ItemPane* CurveHue256Pane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new CurveHue256Pane(Suite(), copy, GetUserData());
    pane->Copy(this);
    return pane;
}
