#include "NPunt.h"

#include "NGeomConst.h"
#include "NMatriu.h"

#include <cmath>

namespace qelgeom {

void NPunt::Transformar(const NMatriu& m) { m.Aplicar(x, y); }

int NPunt::TransformarInv(const NMatriu& m) { return m.Desaplicar(x, y); }

NPunt NPunt::GetOposat(const NPunt& q, double distance) const
{
    if (std::fabs(x - q.x) > kEps || std::fabs(y - q.y) > kEps) {
        const double dx = x - q.x, dy = y - q.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        return NPunt(x + distance * dx / len, y + distance * dy / len);
    }
    return q;
}

bool NVector::IsZero() const { return std::fabs(x) <= kEps && std::fabs(y) <= kEps; }

double NVector::Length() const { return std::sqrt(x * x + y * y); }

double NVector::Direction() const
{
    double a = std::atan2(y, x);
    if (a < -kEps)
        a += kTurn;
    return NormaliseAngle(a);
}

double NVector::Angle(const NVector& other) const
{
    if (IsZero() || other.IsZero())
        return 0;
    return NormaliseAngle(Direction() - other.Direction());
}

double NVector::AngleComplementari(const NVector& other) const
{
    if (IsZero() || other.IsZero())
        return 0;
    double a = other.Direction() - Direction();
    if (a < -kEps)
        a += kTurn;
    return a;
}

bool NVector::Normalitzar()
{
    const double len = Length();
    if (std::fabs(len) <= kEps)
        return false;
    x /= len;
    y /= len;
    return true;
}

void NVector::Transformar(const NMatriu& m)
{
    const double nx = m.a * x + m.c * y;
    const double ny = m.b * x + m.d * y;
    x = nx;
    y = ny;
}

int NVector::TransformarInv(const NMatriu& m)
{
    double ex = x, ey = y;
    double ox = 0, oy = 0;
    m.Desaplicar(ex, ey);
    const int result = m.Desaplicar(ox, oy);
    x = ex - ox;
    y = ey - oy;
    return result;
}

NVector NVector::CrearAngle(double angle) const
{
    const double a = NormaliseAngle(angle);
    const double c = std::cos(a), s = std::sin(a);
    return NVector(x * c - y * s, x * s + y * c);
}

int NVector::Bisectriu(const NVector& other, NVector& out) const
{
    if (IsZero() || other.IsZero())
        return -1;
    const double lo = other.Length(), lt = Length();
    NVector s(other.x / lo + x / lt, other.y / lo + y / lt);
    if (s.IsZero()) {
        out = NVector(-other.y, other.x);
    } else {
        const double ls = s.Length();
        out = NVector(s.x / ls, s.y / ls);
    }
    return 0;
}

} // namespace qelgeom
