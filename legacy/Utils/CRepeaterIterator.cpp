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

// How far the index of a point can lie from the index its neighbours'
// corners suggest, in columns and rows: a modulo shift moves a row (or a
// column) by up to the difference of its two steps, and a floored row index
// moves the column by up to one row's horizontal step. Capped: a wider
// reach is bounded by the walk's idle steps instead.
void reachMargins(const TScaled& g, int64_t& columns, int64_t& rows)
{
    constexpr int64_t kCap = int64_t(1) << 31;
    const auto magnitude = [](int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); };
    const auto steps = [&](int64_t distance, int64_t step) {
        return int64_t(std::min<uint64_t>(kCap, magnitude(distance) / magnitude(step)));
    };
    columns = rows = 2;
    if (g.vMod != 0)
        columns += steps(sub(g.vhMod, g.vh), g.hh) + steps(g.vh, g.hh);
    else if (g.hMod != 0)
        rows += steps(sub(g.hvMod, g.hv), g.vv) + steps(g.hv, g.vv);
    else
        columns += steps(g.vh, g.hh);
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
    const int64_t reachLeft = std::min(iTL, iBL), reachTop = std::min(jTL, jTR);
    const int64_t reachRight = std::max(iTR, iBR), reachBottom = std::max(jBL, jBR);
    // An explicit count keeps only the tiles the area can reach: counts from
    // a stream may be far larger than any area. The reach is widened by the
    // most a modulo shift or a floored row index moves the corners' indices.
    int64_t columnMargin = 0, rowMargin = 0;
    reachMargins(_s, columnMargin, rowMargin);
    const auto explicitOr = [](int32_t count, int64_t fromArea, int64_t limit, bool lower) {
        if (count == -1)
            return fromArea;
        const int64_t wanted = lower ? -int64_t(count) : int64_t(count);
        return lower ? std::max(wanted, limit) : std::min(wanted, limit);
    };
    _left = explicitOr(_repeater->GetNRepeatsLeft(), reachLeft, reachLeft - columnMargin, true);
    _top = explicitOr(_repeater->GetNRepeatsTop(), reachTop, reachTop - rowMargin, true);
    _right = explicitOr(_repeater->GetNRepeatsRight(), reachRight, reachRight + columnMargin, false);
    _bottom = explicitOr(_repeater->GetNRepeatsBot(), reachBottom, reachBottom + rowMargin, false);
    if (_right < _left || _bottom < _top)
        return false;
    _idleSteps = kIdleSteps;

    const bool leftToRight = direction < 2;
    _column = leftToRight ? _left : _right;
    _columnsLeft = _right - _left;
    _active = true;
    // The first column with a row that can reach the area.
    while (!_enterColumn()) {
        if (_columnsLeft == 0 || --_idleSteps <= 0) {
            _active = false;
            return false;
        }
        --_columnsLeft;
        _column += leftToRight ? 1 : -1;
    }
    if (_clipCurrent(source, destination))
        return true;
    return NextVRectRepeatIterator(source, destination);
}

// The rows of the current column whose tiles can reach the area, cut to the
// walk's rows: a tile's v is linear in its row, and so is its h but for the
// brick modulo, whose h lies within |vhMod - vh| of the line through the
// periods. The range is a little wide (rounding), never narrow, and the
// walk clips every tile anyway. Starts the column at its first such row in
// the walk's order; false (nothing set) when there is none.
bool CRepeaterIterator::_enterColumn()
{
    int64_t h0 = 0, v0 = 0;
    position(_s, _column, 0, h0, v0);
    constexpr double kLimit = 9.0e18;
    double first = double(_top), last = double(_bottom);
    // Rows j with low < base + slope x j < high, widened by a row on each side.
    const auto keep = [&](double base, double slope, double low, double high) {
        if (slope == 0) {
            if (!(base > low - 1 && base < high + 1))
                last = first - 1;
            return;
        }
        double a = (low - base) / slope, b = (high - base) / slope;
        if (a > b)
            std::swap(a, b);
        first = std::max(first, std::floor(a) - 1);
        last = std::min(last, std::ceil(b) + 1);
    };
    keep(double(v0), double(_s.vv), double(_area.top) - double(_s.sh), double(_area.bottom));
    const double left = double(_area.left) - double(_s.sw), right = double(_area.right);
    if (_s.vMod != 0) {
        const double shift = double(sub(_s.vhMod, _s.vh));
        const double slack = std::fabs(shift);
        keep(double(h0), double(_s.vh) + shift / double(_s.vMod), left - slack, right + slack);
    } else if (_s.hMod != 0) {
        keep(double(h0), 0, left, right);
    } else {
        keep(double(h0), double(_s.vh), left, right);
    }
    if (!(first <= last))
        return false;
    const int64_t top = int64_t(std::clamp(first, -kLimit, kLimit));
    const int64_t bottom = int64_t(std::clamp(last, -kLimit, kLimit));
    const int32_t direction = _repeater->GetDirection();
    const bool topToBottom = direction == 0 || direction == 2;
    _row = topToBottom ? top : bottom;
    _rowsLeft = bottom - top;
    position(_s, _column, _row, _columnH, _columnV);
    _tileH = _columnH;
    _tileV = _columnV;
    return true;
}

bool CRepeaterIterator::NextVRectRepeatIterator(VRect* source, VRect* destination)
{
    if (!source || !destination)
        return false;
    while (_active && _idleSteps > 0 && _step()) {
        if (_clipCurrent(source, destination)) {
            _idleSteps += kIdleStepsPerTile;
            return true;
        }
        --_idleSteps;
    }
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
        position(_s, _column, _row, _tileH, _tileV);
        return true;
    }
    // Columns without a row that reaches the area count as idle steps.
    while (_columnsLeft > 0) {
        --_columnsLeft;
        _column += leftToRight ? 1 : -1;
        if (_enterColumn())
            return true;
        if (--_idleSteps <= 0)
            return false;
    }
    return false;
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
