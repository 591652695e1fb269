/*
 * Does the affine matrix's arithmetic in two ways. Operations that build, invert, combine or
 * compare matrices copy the six coefficients into a TMatriu, run there and copy any new matrix
 * back, so shared and own must keep the same coefficient order. Pre-images, distances and the Es
 * tests work directly on the coefficients. EsMoviment and EsEscalat can write their output
 * arguments and still answer false, so callers must look at the answer first.
 */
#include "NMatriu.h"

#include "NGeomConst.h"
#include "TMatriu.h"

#include <cmath>

namespace qelgeom {

namespace {

// The same six coefficients as the geometry library's matrix, whose
// constructions, inversion and algebra are this matrix's to the bit.
TMatriu shared(const NMatriu& m)
{
    return TMatriu(m.a, m.b, m.c, m.d, m.e, m.f);
}

NMatriu own(const TMatriu& m)
{
    return NMatriu(m.a, m.b, m.c, m.d, m.tx, m.ty);
}

} // namespace

NMatriu::NMatriu(const NPunt& origin, const NVector& xAxis, const NVector& yAxis)
    : a(xAxis.x), b(xAxis.y), c(yAxis.x), d(yAxis.y), e(origin.x), f(origin.y)
{
}

void NMatriu::Rotate(double cx, double cy, double angle)
{
    TMatriu m = shared(*this);
    m.Rotate(cx, cy, TAngle(angle, 0));
    *this = own(m);
}

int NMatriu::Scale(double cx, double cy, double sx, double sy)
{
    TMatriu m = shared(*this);
    m.Scale(cx, cy, sx, sy);
    *this = own(m);
    return 0;
}

void NMatriu::Skew(double cx, double cy, double horizontal, double vertical)
{
    TMatriu m = shared(*this);
    m.Skew(cx, cy, TAngle(horizontal, 0), TAngle(vertical, 0));
    *this = own(m);
}

void NMatriu::Transform(double x0, double y0, double x1, double y1, double X0, double Y0, double X1, double Y1)
{
    TMatriu m = shared(*this);
    m.Transform(x0, y0, x1, y1, X0, Y0, X1, Y1);
    *this = own(m);
}

int NMatriu::Invert()
{
    TMatriu m = shared(*this);
    const int result = m.Invert();
    *this = own(m);
    return result;
}

void NMatriu::Aplicar(double& x, double& y) const
{
    TPunt point(x, y);
    point.Transformar(shared(*this));
    x = point.x;
    y = point.y;
}

int NMatriu::Desaplicar(double& x, double& y) const
{
    const double det = a * d - b * c;
    // Only a determinant of exactly 0 is refused, while Invert also refuses one within the
    // tolerance: at 1e-9 a point can still be mapped back here.
    if (det == 0)
        return -1;
    const double X = x - e, Y = y - f;
    x = (d * X - c * Y) / det;
    y = (a * Y - b * X) / det;
    return 0;
}

// The factor is the length of the mapped x unit vector. The sign of dist is kept even under a
// mirror: with a = 0 and b = 2, -3 becomes -6.
void NMatriu::AplicarDistX(double& dist) const { dist = std::copysign(std::fabs(dist) * std::hypot(a, b), dist); }

void NMatriu::AplicarDistY(double& dist) const { dist = std::copysign(std::fabs(dist) * std::hypot(c, d), dist); }

namespace {

double preImageDistance(const NMatriu& m, double dx, double dy, double sign)
{
    // Mapping both ends back cancels the translation. With a determinant of 0 neither point moves,
    // so the distance comes back unchanged.
    double x0 = 0, y0 = 0, x1 = dx, y1 = dy;
    m.Desaplicar(x0, y0);
    m.Desaplicar(x1, y1);
    return std::copysign(std::hypot(x1 - x0, y1 - y0), sign);
}

} // namespace

void NMatriu::DesaplicarDistX(double& dist) const { dist = preImageDistance(*this, dist, 0, dist); }

// This does not undo AplicarDistY once the axes are skewed: with a = c = d = 1 and b = 0, both
// turn a distance of 1 into about 1.414.
void NMatriu::DesaplicarDistY(double& dist) const { dist = preImageDistance(*this, 0, dist, dist); }

NMatriu& NMatriu::operator+=(const NMatriu& o)
{
    *this = own(shared(*this) + shared(o));
    return *this;
}

NMatriu NMatriu::operator+(const NMatriu& o) const
{
    return own(shared(*this) + shared(o));
}

NMatriu& NMatriu::operator*=(double k)
{
    TMatriu m = shared(*this);
    m *= k;
    *this = own(m);
    return *this;
}

NMatriu& NMatriu::operator*=(const NMatriu& o)
{
    *this = *this * o;
    return *this;
}

NMatriu NMatriu::operator*(const NMatriu& o) const
{
    return own(shared(*this) * shared(o));
}

bool NMatriu::operator==(const NMatriu& o) const
{
    return shared(*this) == shared(o);
}

bool NMatriu::EsMoviment(double& dx, double& dy) const
{
    if (std::fabs(a - 1) > kEps || std::fabs(d - 1) > kEps || std::fabs(b) > kEps || std::fabs(c) > kEps)
        return false;
    dx = e;
    dy = f;
    return !(std::fabs(e) <= kEps && std::fabs(f) <= kEps);
}

bool NMatriu::EsEscalat(double& cx, double& cy, double& sx, double& sy) const
{
    if (std::fabs(b) > kEps || std::fabs(c) > kEps)
        return false;
    sx = a;
    sy = d;
    cx = cy = 0;
    // The centre is the point that stays put, x = a x + e: a = 2 and e = -10 give -10 / -1 = 10. A
    // factor of 1 has no such single point and leaves 0.
    if (std::fabs(a - 1) > kEps)
        cx = e / (1 - a);
    if (std::fabs(d - 1) > kEps)
        cy = f / (1 - d);
    return std::fabs(a - 1) > kEps || std::fabs(d - 1) > kEps;
}

bool NMatriu::EsRotacio(double& cx, double& cy, double& angle) const
{
    constexpr double kUnit = 1.0000001;
    if (std::fabs(a - d) > kEps || a < -kUnit || a > kUnit || b < -kUnit || b > kUnit || std::fabs(c + b) > kEps)
        return false;
    const double r = NormaliseAngle(std::atan2(b, a));
    if (std::fabs(r) <= kEps)
        return false;
    angle = r;
    cx = cy = 0;
    // With c = -b the fixed point solves (1 - a) x + b y = e and (1 - a) y - b x = f. A quarter
    // turn with e = 2 and f = 0 gives den = 2 and the centre (1, 1).
    const double den = (a - 1) * (a - 1) + b * b;
    if (std::fabs(den) > kEps)
        cx = ((1 - a) * e - b * f) / den;
    if (std::fabs(1 - a) > kEps)
        cy = (cx * b + f) / (1 - a);
    return true;
}

bool NMatriu::EsInclinacio(double& cx, double& cy, double& horizontal, double& vertical) const
{
    if (std::fabs(a - 1) > kEps || std::fabs(d - 1) > kEps)
        return false;
    if (std::fabs(b) <= kEps && std::fabs(c) <= kEps)
        return false;
    horizontal = NormaliseAngle(std::atan(c));
    vertical = NormaliseAngle(std::atan(b));
    cx = cy = 0;
    // A point keeps its y where b x + f = 0 and its x where c y + e = 0.
    if (std::fabs(b) > kEps)
        cx = -f / b;
    if (std::fabs(c) > kEps)
        cy = -e / c;
    return true;
}

bool NMatriu::EsTransfUniforme() const
{
    const NVector ux(a, b), uy(c, d);
    if (std::fabs(ux.Length() - uy.Length()) > kEps)
        return false;
    return std::fabs(uy.Angle(ux) - kQuarterTurn) <= kEps;
}

} // namespace qelgeom
