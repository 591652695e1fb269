#include "NPunt.h"

#include "NGeomConst.h"
#include "NMatriu.h"
#include "TMatriu.h"

#include <cmath>

namespace qelgeom {

namespace {

// The geometry library's vector: its length, angles, normalisation,
// rotation, bisector and linear mapping are this vector's to the bit. The
// pre-images stay apart (this framework refuses a singular matrix), and so
// does GetOposat (its distance is scaled before the division).
TVector shared(const NVector& v)
{
    return TVector(v.x, v.y);
}

NVector own(const TVector& v)
{
    return NVector(v.x, v.y);
}

} // namespace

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

bool NVector::IsZero() const { return shared(*this).EsNul(); }

double NVector::Length() const { return shared(*this).Modul(); }

double NVector::Direction() const
{
    double a = std::atan2(y, x);
    if (a < -kEps)
        a += kTurn;
    return NormaliseAngle(a);
}

double NVector::Angle(const NVector& other) const
{
    return shared(*this).Angle(shared(other));
}

double NVector::AngleComplementari(const NVector& other) const
{
    return shared(*this).AngleComplementari(shared(other));
}

bool NVector::Normalitzar()
{
    TVector v = shared(*this);
    const bool unit = v.Normalitzar() != 0;
    *this = own(v);
    return unit;
}

void NVector::Transformar(const NMatriu& m)
{
    TVector v = shared(*this);
    v.Transformar(TMatriu(m.a, m.b, m.c, m.d, m.e, m.f));
    *this = own(v);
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
    return own(shared(*this).CrearAngle(angle));
}

int NVector::Bisectriu(const NVector& other, NVector& out) const
{
    TVector bisector;
    const int result = shared(*this).Bisectriu(shared(other), bisector);
    if (result == 0)
        out = own(bisector);
    return result;
}

} // namespace qelgeom
