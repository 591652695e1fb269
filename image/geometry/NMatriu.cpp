#include "NMatriu.h"

#include "NGeomConst.h"

#include <cmath>

namespace qelgeom {

NMatriu::NMatriu(const NPunt& origin, const NVector& xAxis, const NVector& yAxis)
    : a(xAxis.x), b(xAxis.y), c(yAxis.x), d(yAxis.y), e(origin.x), f(origin.y)
{
}

void NMatriu::Rotate(double cx, double cy, double angle)
{
    const double co = std::cos(angle), si = std::sin(angle);
    a = co;
    b = si;
    c = -si;
    d = co;
    e = cx - co * cx + si * cy;
    f = cy - si * cx - co * cy;
}

int NMatriu::Scale(double cx, double cy, double sx, double sy)
{
    a = sx;
    d = sy;
    b = c = 0;
    e = cx * (1 - sx);
    f = cy * (1 - sy);
    return 0;
}

void NMatriu::Skew(double cx, double cy, double horizontal, double vertical)
{
    a = d = 1;
    c = std::tan(horizontal);
    b = std::tan(vertical);
    e = -std::tan(horizontal) * cy;
    f = -std::tan(vertical) * cx;
}

void NMatriu::Transform(double x0, double y0, double x1, double y1, double X0, double Y0, double X1, double Y1)
{
    if (std::fabs(x1 - x0) <= kEps || std::fabs(y1 - y0) <= kEps)
        return;
    const double sx = (X1 - X0) / (x1 - x0), sy = (Y1 - Y0) / (y1 - y0);
    a = sx;
    d = sy;
    b = c = 0;
    e = X0 - x0 * sx;
    f = Y0 - y0 * sy;
}

int NMatriu::Invert()
{
    const double det = a * d - b * c;
    if (std::fabs(det) <= kEps)
        return -1;
    const double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
    const double ne = -(na * e + nc * f), nf = -(nb * e + nd * f);
    a = na;
    b = nb;
    c = nc;
    d = nd;
    e = ne;
    f = nf;
    return 0;
}

void NMatriu::Aplicar(double& x, double& y) const
{
    const double nx = a * x + c * y + e;
    const double ny = b * x + d * y + f;
    x = nx;
    y = ny;
}

int NMatriu::Desaplicar(double& x, double& y) const
{
    const double det = a * d - b * c;
    if (det == 0)
        return -1;
    const double X = x - e, Y = y - f;
    x = (d * X - c * Y) / det;
    y = (a * Y - b * X) / det;
    return 0;
}

void NMatriu::AplicarDistX(double& dist) const { dist = std::copysign(std::fabs(dist) * std::hypot(a, b), dist); }

void NMatriu::AplicarDistY(double& dist) const { dist = std::copysign(std::fabs(dist) * std::hypot(c, d), dist); }

namespace {

double preImageDistance(const NMatriu& m, double dx, double dy, double sign)
{
    double x0 = 0, y0 = 0, x1 = dx, y1 = dy;
    m.Desaplicar(x0, y0);
    m.Desaplicar(x1, y1);
    return std::copysign(std::hypot(x1 - x0, y1 - y0), sign);
}

} // namespace

void NMatriu::DesaplicarDistX(double& dist) const { dist = preImageDistance(*this, dist, 0, dist); }

void NMatriu::DesaplicarDistY(double& dist) const { dist = preImageDistance(*this, 0, dist, dist); }

NMatriu& NMatriu::operator+=(const NMatriu& o)
{
    a += o.a;
    b += o.b;
    c += o.c;
    d += o.d;
    e += o.e;
    f += o.f;
    return *this;
}

NMatriu NMatriu::operator+(const NMatriu& o) const
{
    NMatriu r = *this;
    return r += o;
}

NMatriu& NMatriu::operator*=(double k)
{
    a *= k;
    b *= k;
    c *= k;
    d *= k;
    e *= k;
    f *= k;
    return *this;
}

NMatriu& NMatriu::operator*=(const NMatriu& o)
{
    *this = *this * o;
    return *this;
}

NMatriu NMatriu::operator*(const NMatriu& o) const
{
    return NMatriu(o.a * a + o.b * c, o.a * b + o.b * d, o.c * a + o.d * c, o.c * b + o.d * d,
                   o.e * a + o.f * c + e, o.e * b + o.f * d + f);
}

bool NMatriu::operator==(const NMatriu& o) const
{
    return a == o.a && b == o.b && c == o.c && d == o.d && e == o.e && f == o.f;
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
