/*
 * Places copies of a tile on a possibly leaning lattice and hands out, one call at a time, the
 * pieces of those copies that fall into an area. NRapport turns its parameters into a tile record
 * and a lattice; NRepeaterIterator points at that lattice and keeps the state of one walk. A walk
 * begins with InitVRectRepeatIterator, which scales the lattice, finds the columns and rows to
 * visit and gives the first piece, and NextVRectRepeatIterator goes on from the stored position
 * until it returns false. The exported functions wrap this in a handle that the caller ends with
 * qelRapp_EndRapport.
 */
#include "NRepeater.h"

#include "UVRapport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace qelrapport {

namespace {

// A shift is brought back within one pitch only where it is less than one
// (or, in pixels, not positive); a rescale multiplies by the sizes' ratio.
constexpr TRepeatRules kRules = {false, false};

// floor for t >= 0, and a ceiling just short of the next integer below zero,
// so that a point on a copy's edge belongs to that copy.
long fl(double t)
{
    // -0.5 gives ceil(-1.49999) = -1 and -1.0 also gives -1, while rounding noise such as
    // -0.000005 gives 0 and so still counts as copy 0.
    return t >= 0 ? long(std::floor(t)) : long(std::ceil(t - 0.99999));
}

// Plain division cuts toward zero and would put the copies just before the origin into cycle 0.
// For -1 / 3 the quotient is 0 with remainder -1, the signs differ, and the result becomes -1. b
// must not be 0.
long floorDiv(long a, long b)
{
    long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Half away from zero.
long rounded(double v)
{
    return long(v >= 0 ? v + 0.5 : v - 0.5);
}

} // namespace

// --- NRepeater -------------------------------------------------------------------

NRepeater::NRepeater(int h, int v) : _g(TRepeatGeometry::EdgeToEdge(h, v)) {}

NRepeater::NRepeater(const qelTypes::TVRapportInfo& record, Point gap)
{
    NRepeater::SetRapport(record, gap);
}

void NRepeater::SetRapport(const qelTypes::TVRapportInfo& record, Point gap)
{
    const int w = record.rapportRect.right - record.rapportRect.left;
    const int h = record.rapportRect.bottom - record.rapportRect.top;
    _g.FromRecord(record, int64_t(w) + gap.h, int64_t(h) + gap.v, kRules);
}

void NRepeater::SetSizeH(int n, bool rescale)
{
    _g.SetSizeH(n, rescale, kRules);
}

void NRepeater::SetSizeV(int n, bool rescale)
{
    _g.SetSizeV(n, rescale, kRules);
}

void NRepeater::InitRepeater(int sizeH, int sizeV, int originH, int originV, int hOffsetH, int hOffsetV,
                             int hOffsetVMod, int vOffsetH, int vOffsetV, int vOffsetHMod, int nRepeatsLeft,
                             int nRepeatsTop, int nRepeatsRight, int nRepeatsBot, int nRepeatsHMod,
                             int hModNumerator, int nRepeatsVMod, int vModNumerator, int direction)
{
    _g.Init(sizeH, sizeV, originH, originV, hOffsetH, hOffsetV, hOffsetVMod, vOffsetH, vOffsetV, vOffsetHMod,
            nRepeatsLeft, nRepeatsTop, nRepeatsRight, nRepeatsBot, nRepeatsHMod, hModNumerator, nRepeatsVMod,
            vModNumerator, direction);
}

// --- NRepeaterIterator ---------------------------------------------------------

NRepeaterIterator::Scaled NRepeaterIterator::_scale(double zoom) const
{
    // Each value is rounded on its own, so that the walk steps in whole pixels. At zoom 0.5 a step
    // of 101 becomes 51, and copy 10 lies at 510, not at 505.
    const NRepeater& l = *_lattice;
    return {rounded(l._g.sizeH * zoom),    rounded(l._g.sizeV * zoom),    rounded(l._g.originH * zoom),
            rounded(l._g.originV * zoom),  rounded(l._g.hOffsetH * zoom), rounded(l._g.hOffsetV * zoom),
            rounded(l._g.vOffsetH * zoom), rounded(l._g.vOffsetV * zoom)};
}

void NRepeaterIterator::CalculateRepeatIndex(double x, double y, long& column, long& row, double oH,
                                             double oV, double hH, double hV, double vH, double vV,
                                             double modHV, double modVH, int nHMod, int nVMod)
{
    if (nVMod != 0) {
        row = fl((y - oV) / vV);
        const long k = row / nVMod;
        // Of the steps down to this row, k were cycle steps of modVH and the rest plain steps of
        // vH; their sum comes off x before the column is found. With vH 33, modVH 34 and a cycle
        // of 3, row 4 has k = 1 and a shift of 3 x 33 + 34 = 133.
        column = fl((x - oH - double(row - k) * vH - double(k) * modVH) / hH);
    } else if (nHMod != 0) {
        column = fl((x - oH) / hH);
        const long k = column / nHMod;
        row = fl((y - oV - double(column - k) * hV - double(k) * modHV) / vV);
    } else {
        // Without a cycle both axes may lean, so the row comes from solving the two position
        // equations together; the divisor must not be 0. The column then uses the floored row, so
        // that both belong to one copy.
        row = fl((hH * (y - oV) - hV * (x - oH)) / (hH * vV - hV * vH));
        column = fl((x - oH - double(row) * vH) / hH);
    }
}

void NRepeaterIterator::CalculateRepeatIndex(double x, double y, long& column, long& row, double zoom) const
{
    const NRepeater& l = *_lattice;
    const Scaled s = _scale(zoom);
    CalculateRepeatIndex(x, y, column, row, double(s.oH), double(s.oV), double(s.hH), double(s.hV),
                         double(s.vH), double(s.vV), double(s.vV - (l._g.nRepeatsHMod - 1) * s.hV),
                         double(s.hH - (l._g.nRepeatsVMod - 1) * s.vH), l._g.nRepeatsHMod, l._g.nRepeatsVMod);
}

void NRepeaterIterator::_place(const Scaled& s, long modHV, long modVH, long c, long r, long& h,
                               long& v) const
{
    const NRepeater& l = *_lattice;
    if (l._g.nRepeatsVMod != 0) {
        // Floored so that rows above the origin take part in the cycle: with a length of 3, row -1
        // has k = -1, and h moves by 0 x vH - modVH, undoing the cycle step into row 0.
        const long k = floorDiv(r, l._g.nRepeatsVMod);
        h = s.oH + c * s.hH + (r - k) * s.vH + k * modVH;
        v = s.oV + r * s.vV;
    } else if (l._g.nRepeatsHMod != 0) {
        const long k = floorDiv(c, l._g.nRepeatsHMod);
        h = s.oH + c * s.hH;
        v = s.oV + r * s.vV + (c - k) * s.hV + k * modHV;
    } else {
        h = s.oH + c * s.hH + r * s.vH;
        v = s.oV + c * s.hV + r * s.vV;
    }
}

void NRepeaterIterator::CalculateRepeatPosition(long& h, long& v, long c, long r, double zoom) const
{
    const NRepeater& l = *_lattice;
    const Scaled s = _scale(zoom);
    // The cycle step is what the plain steps leave of one whole step: with vV 100, hV 33 and a
    // cycle of 3 it is 100 - 2 x 33 = 34, so three columns add up to 100. Without a cycle _place
    // ignores both values.
    _place(s, s.vV - (l._g.nRepeatsHMod - 1) * s.hV, s.hH - (l._g.nRepeatsVMod - 1) * s.vH, c, r, h, v);
}

// The position of a copy with the walk's own cycle steps.
void NRepeaterIterator::_position(long c, long r, long& h, long& v) const
{
    _place(_s, _modHV, _modVH, c, r, h, v);
}

// Edges are half open, so a copy that only touches the area gives no piece. The source is the
// destination measured from the copy's corner: a copy 50 wide at 80, in an area ending at 100,
// gives destination 80 to 100 and source 0 to 20. On false neither rectangle changes.
bool NRepeaterIterator::_cut(qelTypes::VRect& source, qelTypes::VRect& destination) const
{
    const long top = std::max<long>(_atV, _area.top), left = std::max<long>(_atH, _area.left);
    const long bottom = std::min<long>(_atV + _s.sV, _area.bottom);
    const long right = std::min<long>(_atH + _s.sH, _area.right);
    if (top >= bottom || left >= right)
        return false;
    destination = {int(top), int(left), int(bottom), int(right)};
    source = {int(top - _atV), int(left - _atH), int(bottom - _atV), int(right - _atH)};
    return true;
}

bool NRepeaterIterator::InitVRectRepeatIterator(const qelTypes::VRect& area, qelTypes::VRect& source,
                                                qelTypes::VRect& destination, double zoom)
{
    const NRepeater& l = *_lattice;
    _area = area;
    _s = _scale(zoom);
    // Cleared before the checks below, so that after a failed start NextVRectRepeatIterator
    // returns false at once and does not resume an earlier walk.
    _columnsLeft = 0;
    _steps = 0;
    // A lattice without size or steps holds no copy to walk.
    if (_s.sH <= 0 || _s.sV <= 0 || _s.hH == 0 || _s.vV == 0 || _s.hH * _s.vV - _s.hV * _s.vH == 0)
        return false;
    // The step into a new cycle makes up for the rounding of the others. A drop of 2/3 with vV 100
    // and hV 67 gives 2 x 100 - 2 x 67 = 66, and 67 + 67 + 66 is exactly two steps of 100.
    _modHV = l._g.hOffsetVMod != 0 ? l._g.hModNumerator * _s.vV - (l._g.nRepeatsHMod - 1) * _s.hV : 0;
    _modVH = l._g.vOffsetHMod != 0 ? l._g.vModNumerator * _s.hH - (l._g.nRepeatsVMod - 1) * _s.vH : 0;

    // Widened by one tile on each side to find copies that start outside the area but reach into
    // it. With size and step 100 and an area from 0 to 250, the search runs from -100 to 349 and
    // gives columns -1 to 3; _cut then drops the outer two.
    const double left = double(area.left) - _s.sH, right = double(area.right) + _s.sH - 1;
    const double top = double(area.top) - _s.sV, bottom = double(area.bottom) + _s.sV - 1;
    long c[4], r[4];
    const auto index = [&](double x, double y, long& column, long& row) {
        CalculateRepeatIndex(x, y, column, row, double(_s.oH), double(_s.oV), double(_s.hH), double(_s.hV),
                             double(_s.vH), double(_s.vV), double(_modHV), double(_modVH), l._g.nRepeatsHMod,
                             l._g.nRepeatsVMod);
    };
    index(left, top, c[0], r[0]);
    index(left, bottom, c[1], r[1]);
    index(right, top, c[2], r[2]);
    index(right, bottom, c[3], r[3]);
    // On a leaning lattice the two corners of one side can fall into different columns or rows, so
    // the outermost index is taken. A limit other than -1 replaces that index, even where the area
    // needs fewer copies.
    _firstColumn = l._g.nRepeatsLeft != -1 ? -l._g.nRepeatsLeft : std::min(c[0], c[1]);
    _firstRow = l._g.nRepeatsTop != -1 ? -l._g.nRepeatsTop : std::min(r[0], r[2]);
    _lastColumn = l._g.nRepeatsRight != -1 ? l._g.nRepeatsRight : std::max(c[2], c[3]);
    _lastRow = l._g.nRepeatsBot != -1 ? l._g.nRepeatsBot : std::max(r[1], r[3]);

    const bool fromBottom = l._g.direction == 1 || l._g.direction == 3;
    const bool fromRight = l._g.direction == 2 || l._g.direction == 3;
    _column = fromRight ? _lastColumn : _firstColumn;
    _row = fromBottom ? _lastRow : _firstRow;
    // The copies between the first and last index; counting |first| + |last|
    // + 1 instead would only add empty pieces, and far from the origin so
    // many that the walk would not end in practice.
    _columnsLeft = _lastColumn - _firstColumn + 1;
    _rowsLeft = _lastRow - _firstRow + 1;
    _position(_column, _row, _atH, _atV);
    _topH = _atH;
    _topV = _atV;
    ++_steps;
    // The first copy often lies in the widened margin; the walk then moves on to one that meets
    // the area.
    return _cut(source, destination) || NextVRectRepeatIterator(source, destination);
}

bool NRepeaterIterator::NextVRectRepeatIterator(qelTypes::VRect& source, qelTypes::VRect& destination)
{
    const NRepeater& l = *_lattice;
    const bool fromBottom = l._g.direction == 1 || l._g.direction == 3;
    const bool fromRight = l._g.direction == 2 || l._g.direction == 3;
    for (;;) {
        if (_columnsLeft <= 0)
            return false;
        if (l._g.direction == 0) {
            ++_row;
            if (--_rowsLeft > 0) {
                // Adding steps agrees with _place, because floorDiv goes up by one just when the
                // row reaches a multiple of the cycle. This holds below zero too: from row -4 to
                // -3 with a cycle of 3, k goes from -2 to -1 and the cycle step is taken.
                _atH += (l._g.nRepeatsVMod != 0 && _row % l._g.nRepeatsVMod == 0) ? _modVH : _s.vH;
                _atV += _s.vV;
            } else {
                ++_column;
                if (--_columnsLeft <= 0)
                    return false;
                _rowsLeft = _lastRow - _firstRow + 1;
                _row = _firstRow;
                _topH += _s.hH;
                _topV += (l._g.nRepeatsHMod != 0 && _column % l._g.nRepeatsHMod == 0) ? _modHV : _s.hV;
                _atH = _topH;
                _atV = _topV;
            }
        } else {
            // The other corners: each copy's place from its counters.
            _row += fromBottom ? -1 : 1;
            if (--_rowsLeft <= 0) {
                _column += fromRight ? -1 : 1;
                if (--_columnsLeft <= 0)
                    return false;
                _rowsLeft = _lastRow - _firstRow + 1;
                _row = fromBottom ? _lastRow : _firstRow;
            }
            _position(_column, _row, _atH, _atV);
        }
        ++_steps;
        if (_cut(source, destination))
            return true;
    }
}

// --- NRapport ------------------------------------------------------------------

NRapport::NRapport(const int parameters[13])
{
    std::copy(parameters, parameters + 13, _parameters);
    InitRapport();
}

NRapport::~NRapport()
{
    delete _iterator;
}

void NRapport::InitRapport()
{
    qelTypes::TVRapportInfo& r = _record;
    r = qelTypes::TVRapportInfo{};
    r.horizontal = _parameters[4] != 0;
    r.dropNumerator = _parameters[5];
    r.dropDenominator = _parameters[6];
    r.rapportRect = {0, 0, _parameters[3], _parameters[2]};
    r.offsetHorizontal = _parameters[9];
    r.offsetVertical = _parameters[10];
    _repeater.SetSizeH(_parameters[2], false);
    _repeater.SetSizeV(_parameters[3], false);
    // The gaps travel as the platform's 16-bit point.
    _repeater.SetRapport(r, Point{int16_t(_parameters[12]), int16_t(_parameters[11])});
    // The origin stays 0 because InitRepeater adds the offsets to the area; moving the lattice as
    // well would apply them twice.
    _repeater.SetOriginH(0);
    _repeater.SetOriginV(0);
    _repeater.SetDirection(0);
    // Null on the call from the constructor, where delete does nothing. A later call replaces the
    // iterator and so ends a walk in progress.
    delete _iterator;
    _iterator = new NRepeaterIterator(&_repeater);
}

namespace {

void writePiece(const qelTypes::VRect& s, const qelTypes::VRect& d, int* sx, int* sy, int* sw, int* sh,
                int* dx, int* dy, int* dw, int* dh)
{
    *sx = s.left;
    *sy = s.top;
    *sw = s.right - s.left;
    *sh = s.bottom - s.top;
    *dx = d.left;
    *dy = d.top;
    *dw = d.right - d.left;
    *dh = d.bottom - d.top;
}

} // namespace

bool NRapport::InitRepeater(int x, int y, int width, int height, int* sx, int* sy, int* sw, int* sh, int* dx,
                            int* dy, int* dw, int* dh)
{
    if (!_iterator)
        return false;
    // The moved area in 64 bits, held within the 32-bit rectangle: an offset
    // far out must not wrap the area round to the other side.
    const auto held = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // The offsets move the area, not the lattice, and destinations stay in that moved space: on a
    // straight repeat of 100, x 0 with an offset of 30 starts at dx 30 and sx 30.
    const int64_t top = int64_t(y) + _parameters[10], left = int64_t(x) + _parameters[9];
    qelTypes::VRect source, destination;
    if (!_iterator->InitVRectRepeatIterator({held(top), held(left), held(top + height), held(left + width)}, source,
                                            destination, 1.0))
        return false;
    writePiece(source, destination, sx, sy, sw, sh, dx, dy, dw, dh);
    return true;
}

// The eight places are read before they are written, so they must already hold values, as after a
// successful InitRepeater. On false they keep the last piece.
bool NRapport::GetNextVRect(int* sx, int* sy, int* sw, int* sh, int* dx, int* dy, int* dw, int* dh)
{
    // The places hold the last piece; the walk itself knows where it is.
    qelTypes::VRect source{*sy, *sx, *sy + *sh, *sx + *sw}, destination{*dy, *dx, *dy + *dh, *dx + *dw};
    if (!_iterator || !_iterator->NextVRectRepeatIterator(source, destination))
        return false;
    writePiece(source, destination, sx, sy, sw, sh, dx, dy, dw, dh);
    return true;
}

int NRapport::CalculateSrc4VRects(const qelTypes::VRect& rectangle, qelTypes::VRect sources[4])
{
    uint32_t mask = 0;
    UVRapport::CalculateSrc4Rects(rectangle, _record, sources, mask);
    return int(mask);
}

} // namespace qelrapport

namespace {

qelrapport::NRapport* rapportOf(qelRapp_Ref handle)
{
    return reinterpret_cast<qelrapport::NRapport*>(handle);
}

} // namespace

extern "C" {

// The steps are checked with the gaps cut to 16 bits, as InitRapport will use them: 70000 counts
// as 4464, and 40000 as -25536, which a tile of 100 cannot outweigh, so null is returned. A
// negative gap that leaves a step of at least 1 is accepted and makes copies overlap.
qelRapp_Ref qelRapp_InitRapportEx(int outputWidth, int outputHeight, int tileWidth, int tileHeight,
                                  int horizontal, int dropNumerator, int dropDenominator, int reserved1,
                                  int reserved2, int offsetX, int offsetY, int gapX, int gapY)
{
    // Without a positive tile and positive steps between copies no copy can
    // be found for a point, so no walk is offered.
    if (tileWidth <= 0 || tileHeight <= 0 || int64_t(tileWidth) + int16_t(gapX) <= 0 ||
        int64_t(tileHeight) + int16_t(gapY) <= 0)
        return nullptr;
    // InitRapport reads these by index, so the order here must match it. The output size and the
    // reserved values do not enter the record or the lattice.
    const int parameters[13] = {
        outputWidth, outputHeight, tileWidth, tileHeight, horizontal, dropNumerator, dropDenominator,
        reserved1,   reserved2,    offsetX,   offsetY,    gapX,       gapY};
    return reinterpret_cast<qelRapp_Ref>(new qelrapport::NRapport(parameters));
}

qelRapp_Ref qelRapp_InitRapport(int outputWidth, int outputHeight, int tileWidth, int tileHeight,
                                int horizontal, int dropNumerator, int dropDenominator, int reserved1,
                                int reserved2, int offsetX, int offsetY)
{
    return qelRapp_InitRapportEx(outputWidth, outputHeight, tileWidth, tileHeight, horizontal, dropNumerator,
                                 dropDenominator, reserved1, reserved2, offsetX, offsetY, 0, 0);
}

// Done runs while the object is still whole. The handle must not be used afterwards; a null handle
// does nothing.
void qelRapp_EndRapport(qelRapp_Ref handle)
{
    if (qelrapport::NRapport* rapport = rapportOf(handle)) {
        rapport->Done();
        delete rapport;
    }
}

int qelRapp_InitRepeat(qelRapp_Ref handle, int x, int y, int width, int height, int* sx, int* sy, int* sw,
                       int* sh, int* dx, int* dy, int* dw, int* dh)
{
    return handle && rapportOf(handle)->InitRepeater(x, y, width, height, sx, sy, sw, sh, dx, dy, dw, dh) ? 1
                                                                                                          : 0;
}

int qelRapp_GetNextRect(qelRapp_Ref handle, int* sx, int* sy, int* sw, int* sh, int* dx, int* dy, int* dw,
                        int* dh)
{
    return handle && rapportOf(handle)->GetNextVRect(sx, sy, sw, sh, dx, dy, dw, dh) ? 1 : 0;
}

// The rectangle is read only when the handle is not null, and must then be valid.
int qelRapp_CalculateSrc4VRects(qelRapp_Ref handle, const qelTypes::VRect* rectangle,
                                qelTypes::VRect sources[4])
{
    return handle ? rapportOf(handle)->CalculateSrc4VRects(*rectangle, sources) : 0;
}

} // extern "C"
