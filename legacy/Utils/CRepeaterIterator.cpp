#include "CRepeaterIterator.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using TScaled = CRepeaterIterator::TScaled;

int64_t scaled(int32_t value, double s)
{
    // Half away from zero.
    return std::llround(double(value) * s);
}

// Wrapping arithmetic: absurd geometry (from a damaged stream) gives
// meaningless positions, never undefined behaviour.
int64_t mul(int64_t a, int64_t b)
{
    return int64_t(uint64_t(a) * uint64_t(b));
}
int64_t add(int64_t a, int64_t b)
{
    return int64_t(uint64_t(a) + uint64_t(b));
}
int64_t sub(int64_t a, int64_t b)
{
    return int64_t(uint64_t(a) - uint64_t(b));
}

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The index rule's floor: a point just left of or above a tile edge, by
// less than a hundred-thousandth, still belongs to the tile after it.
int64_t indexFloor(double x)
{
    constexpr double kLimit = 9.0e15; // well inside int64_t
    const double f = x < 0 ? std::ceil(x - 0.99999) : std::floor(x);
    return int64_t(std::clamp(std::isnan(f) ? 0.0 : f, -kLimit, kLimit));
}

// Scaled geometry with the modulo steps of the walk (numerators) or of the
// position queries; false when the index rule would be undefined.
bool scale(const CRepeater& r, double s, bool walk, TScaled& out)
{
    if (!std::isfinite(s))
        return false;
    TScaled g{};
    g.sw = scaled(r.GetSizeH(), s);
    g.sh = scaled(r.GetSizeV(), s);
    g.oh = scaled(r.GetOriginH(), s);
    g.ov = scaled(r.GetOriginV(), s);
    g.hh = scaled(r.GetHOffsetH(), s);
    g.hv = scaled(r.GetHOffsetV(), s);
    g.vh = scaled(r.GetVOffsetH(), s);
    g.vv = scaled(r.GetVOffsetV(), s);
    g.hMod = r.GetNRepeatsHMod();
    g.vMod = r.GetNRepeatsVMod();
    const int64_t columnFactor = walk ? r.GetColumnNumerator() : 1;
    const int64_t rowFactor = walk ? r.GetRowNumerator() : 1;
    // Scaled values beyond 32 bits place no tile a rectangle can reach.
    for (int64_t v : {g.sw, g.sh, g.oh, g.ov, g.hh, g.hv, g.vh, g.vv})
        if (v > INT32_MAX || v < INT32_MIN)
            return false;
    g.hvMod = r.GetHOffsetVMod() != 0 ? sub(mul(columnFactor, g.vv), mul(int64_t(g.hMod) - 1, g.hv)) : 0;
    g.vhMod = r.GetVOffsetHMod() != 0 ? sub(mul(rowFactor, g.hh), mul(int64_t(g.vMod) - 1, g.vh)) : 0;
    if (g.sw <= 0 || g.sh <= 0 || g.hh == 0 || g.vv == 0 || g.hh * g.vv == g.hv * g.vh)
        return false;
    out = g;
    return true;
}

void position(const TScaled& g, int64_t i, int64_t j, int64_t& h, int64_t& v)
{
    if (g.vMod != 0) {
        const int64_t q = floorDiv(j, g.vMod);
        h = add(add(g.oh, mul(i, g.hh)), add(mul(j - q, g.vh), mul(q, g.vhMod)));
        v = add(g.ov, mul(j, g.vv));
    } else if (g.hMod != 0) {
        const int64_t q = floorDiv(i, g.hMod);
        h = add(g.oh, mul(i, g.hh));
        v = add(add(g.ov, mul(j, g.vv)), add(mul(i - q, g.hv), mul(q, g.hvMod)));
    } else {
        h = add(add(g.oh, mul(i, g.hh)), mul(j, g.vh));
        v = add(add(g.ov, mul(j, g.vv)), mul(i, g.hv));
    }
}

void index(const TScaled& g, int64_t h, int64_t v, int64_t& i, int64_t& j)
{
    const double dv = double(v - g.ov);
    if (g.vMod != 0) {
        j = indexFloor(dv / double(g.vv));
        // Floor division, as the position rule takes it: truncating would
        // give tiles left of or above tile (0, 0) the wrong modulo count.
        const int64_t q = floorDiv(j, g.vMod);
        i = indexFloor(double(sub(sub(h - g.oh, mul(g.vh, j - q)), mul(g.vhMod, q))) / double(g.hh));
    } else if (g.hMod != 0) {
        i = indexFloor(double(h - g.oh) / double(g.hh));
        const int64_t q = floorDiv(i, g.hMod);
        j = indexFloor((dv - double(mul(g.hv, i - q)) - double(mul(g.hvMod, q))) / double(g.vv));
    } else {
        j = indexFloor((double(g.hh) * dv + double(g.oh - h) * double(g.hv)) /
                       (double(g.hh * g.vv) - double(g.hv * g.vh)));
        i = indexFloor(double(sub(h - g.oh, mul(g.vh, j))) / double(g.hh));
    }
}

int32_t clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

CRepeaterIterator::CRepeaterIterator(CRepeater* repeater) : _repeater(repeater) {}

CRepeaterIterator::~CRepeaterIterator() = default;

bool CRepeaterIterator::CalculateRepeatPosition(int32_t* h, int32_t* v, int32_t column, int32_t row,
                                                double s) const
{
    TScaled g;
    if (!_repeater || !h || !v || !scale(*_repeater, s, false, g))
        return false;
    int64_t ph = 0, pv = 0;
    position(g, column, row, ph, pv);
    *h = clamp32(ph);
    *v = clamp32(pv);
    return true;
}

bool CRepeaterIterator::CalculateRepeatIndex(int32_t h, int32_t v, int32_t* column, int32_t* row, double s) const
{
    TScaled g;
    if (!_repeater || !column || !row || !scale(*_repeater, s, false, g))
        return false;
    int64_t i = 0, j = 0;
    index(g, h, v, i, j);
    *column = clamp32(i);
    *row = clamp32(j);
    return true;
}

bool CRepeaterIterator::InitVRectRepeatIterator(const VRect& area, VRect* source, VRect* destination, double s)
{
    _active = false;
    if (!_repeater || !source || !destination)
        return false;
    const int32_t direction = _repeater->GetDirection();
    if (direction < 0 || direction > 3 || !scale(*_repeater, s, true, _s))
        return false;
    _area = area;
    if (area.bottom <= area.top || area.right <= area.left)
        return false;

    // The index range; a count of -1 from the area widened by one tile.
    const int64_t l = int64_t(area.left) - _s.sw, t = int64_t(area.top) - _s.sh;
    const int64_t r = int64_t(area.right) + _s.sw - 1, b = int64_t(area.bottom) + _s.sh - 1;
    int64_t iTL, jTL, iBL, jBL, iTR, jTR, iBR, jBR;
    index(_s, l, t, iTL, jTL);
    index(_s, l, b, iBL, jBL);
    index(_s, r, t, iTR, jTR);
    index(_s, r, b, iBR, jBR);
    _left = _repeater->GetNRepeatsLeft() == -1 ? std::min(iTL, iBL) : -int64_t(_repeater->GetNRepeatsLeft());
    _top = _repeater->GetNRepeatsTop() == -1 ? std::min(jTL, jTR) : -int64_t(_repeater->GetNRepeatsTop());
    _right = _repeater->GetNRepeatsRight() == -1 ? std::max(iTR, iBR) : _repeater->GetNRepeatsRight();
    _bottom = _repeater->GetNRepeatsBot() == -1 ? std::max(jBL, jBR) : _repeater->GetNRepeatsBot();
    if (_right < _left || _bottom < _top)
        return false;

    const bool leftToRight = direction < 2, topToBottom = direction == 0 || direction == 2;
    _column = leftToRight ? _left : _right;
    _row = topToBottom ? _top : _bottom;
    _columnsLeft = _right - _left;
    _rowsLeft = _bottom - _top;
    position(_s, _column, _row, _columnH, _columnV);
    _tileH = _columnH;
    _tileV = _columnV;
    _active = true;
    if (_clipCurrent(source, destination))
        return true;
    return NextVRectRepeatIterator(source, destination);
}

bool CRepeaterIterator::NextVRectRepeatIterator(VRect* source, VRect* destination)
{
    if (!source || !destination)
        return false;
    while (_active && _step())
        if (_clipCurrent(source, destination))
            return true;
    _active = false;
    return false;
}

// Moves to the next tile of the order; false after the last.
bool CRepeaterIterator::_step()
{
    const int32_t direction = _repeater->GetDirection();
    const bool leftToRight = direction < 2, topToBottom = direction == 0 || direction == 2;
    if (_rowsLeft > 0) {
        --_rowsLeft;
        _row += topToBottom ? 1 : -1;
    } else if (_columnsLeft > 0) {
        --_columnsLeft;
        _column += leftToRight ? 1 : -1;
        _row = topToBottom ? _top : _bottom;
        _rowsLeft = _bottom - _top;
        position(_s, _column, _row, _columnH, _columnV);
        _tileH = _columnH;
        _tileV = _columnV;
        return true;
    } else {
        return false;
    }
    position(_s, _column, _row, _tileH, _tileV);
    return true;
}

bool CRepeaterIterator::_clipCurrent(VRect* source, VRect* destination) const
{
    const int64_t top = std::max<int64_t>(_tileV, _area.top), left = std::max<int64_t>(_tileH, _area.left);
    const int64_t bottom = std::min<int64_t>(_tileV + _s.sh, _area.bottom);
    const int64_t right = std::min<int64_t>(_tileH + _s.sw, _area.right);
    if (bottom <= top || right <= left)
        return false;
    *destination = VRect{int32_t(top), int32_t(left), int32_t(bottom), int32_t(right)};
    *source = VRect{int32_t(top - _tileV), int32_t(left - _tileH), int32_t(bottom - _tileV), int32_t(right - _tileH)};
    return true;
}
