#include "CProportionalVRects.h"

#include <cmath>

namespace {

using VRect = qelTypes::VRect;

int32_t roundAway(double x)
{
    return static_cast<int32_t>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}

// One axis: the edges `lo`, `hi` at offsets a, b (already scaled) from the
// origin `base`; an extent that rounding would remove is kept one wide.
void mapAxis(double a, double b, int32_t base, int32_t& lo, int32_t& hi)
{
    lo = base + roundAway(a);
    hi = base + roundAway(b);
    if (a != b && lo == hi) {
        const double f = a < 0 ? std::floor(a + 0.99999) : std::floor(a);
        if (f <= 0)
            ++hi;
        else
            --lo;
    }
}

VRect mapRect(const VRect& r, const VRect& from, const VRect& to, double rateH, double rateV, bool divide)
{
    auto scale = [divide](double offset, double rate) { return divide ? offset / rate : offset * rate; };
    VRect out{};
    mapAxis(scale(double(r.left) - from.left, rateH), scale(double(r.right) - from.left, rateH), to.left, out.left,
            out.right);
    mapAxis(scale(double(r.top) - from.top, rateV), scale(double(r.bottom) - from.top, rateV), to.top, out.top,
            out.bottom);
    return out;
}

} // namespace

CProportionalVRects::CProportionalVRects() = default;

CProportionalVRects::CProportionalVRects(const VRect& source, const VRect& destination)
{
    SetRects(source, destination);
}

CProportionalVRects::CProportionalVRects(const CProportionalVRects& other)
    : _source(other._source), _destination(other._destination), _rateH(other._rateH), _rateV(other._rateV)
{
}

CProportionalVRects::~CProportionalVRects() = default;

CProportionalVRects& CProportionalVRects::operator=(const CProportionalVRects& other)
{
    _source = other._source;
    _destination = other._destination;
    _rateH = other._rateH;
    _rateV = other._rateV;
    return *this;
}

void CProportionalVRects::SetRects(const VRect& source, const VRect& destination)
{
    _source = source;
    _destination = destination;
    const double sw = double(source.right) - source.left, sh = double(source.bottom) - source.top;
    _rateH = sw == 0 ? 0 : (double(destination.right) - destination.left) / sw;
    _rateV = sh == 0 ? 0 : (double(destination.bottom) - destination.top) / sh;
}

bool CProportionalVRects::IsEmpty() const
{
    return _rateH == 0 && _rateV == 0;
}

qelTypes::VRect CProportionalVRects::GetDestination(const VRect& r) const
{
    return mapRect(r, _source, _destination, _rateH, _rateV, false);
}

qelTypes::VRect CProportionalVRects::GetSource(const VRect& r) const
{
    // Dividing by a zero rate would give infinities that no integer holds.
    if (_rateH == 0 || _rateV == 0)
        return VRect{};
    return mapRect(r, _destination, _source, _rateH, _rateV, true);
}

double CProportionalVRects::GetRateH() const
{
    return _rateH;
}

double CProportionalVRects::GetRateV() const
{
    return _rateV;
}
