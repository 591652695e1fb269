#include "NAngle.h"

#include "NGeomConst.h"

#include <cmath>

namespace qelgeom {

double NormaliseAngle(double v)
{
    double r = std::fmod(v, kTurn);
    if (r < -kEps)
        r += kTurn;
    return r;
}

NAngle::NAngle(double value, bool normalise) : _value(normalise ? NormaliseAngle(value) : value) {}

double NAngle::normalitzar(double v) { return NormaliseAngle(v); }

int NAngle::GetSemipla() const { return (_value >= -kEps && _value < kHalfTurn - kEps) ? 1 : -1; }

int NAngle::GetQuadrant() const
{
    if (GetSemipla() == 1)
        return _value < kQuarterTurn - kEps ? 1 : 2;
    return _value < kThreeQuarterTurn - kEps ? 3 : 4;
}

double NAngle::Suplementari() const
{
    if (_value >= -kEps && _value < kHalfTurn - kEps)
        return NormaliseAngle(kHalfTurn - _value);
    return NormaliseAngle(kTurn - _value);
}

double NAngle::Complementari() const
{
    static const double q[4] = {kQuarterTurn, kHalfTurn, kThreeQuarterTurn, kTurn};
    return NormaliseAngle(q[GetQuadrant() - 1] - _value);
}

bool NAngle::IsBeetwenAngles(double from, double to) const
{
    if (from < kTurn - kEps && from > to + kEps)
        return !IsBeetwenAngles(to, from);
    return from + kEps < _value && _value + kEps < to;
}

} // namespace qelgeom
