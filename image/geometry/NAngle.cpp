#include "NAngle.h"

#include "NGeomConst.h"
#include "TPunt.h"

#include <cmath>

namespace qelgeom {

// The geometry library's turn and tolerance are this framework's, so its
// reduction to one turn and its arc test are shared; the half-plane and
// quadrant thresholds stay here: the library's half turn less the
// tolerance is the decimal 3.1415925536, one unit in the last place below
// this framework's kHalfTurn - kEps.
double NormaliseAngle(double v)
{
    return TAngle::normalitzar(v);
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
    return TAngle(_value, 0).IsBeetwenAngles(TAngle(from, 0), TAngle(to, 0)) != 0;
}

} // namespace qelgeom
