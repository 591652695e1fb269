/*
 * Implements the operations elements share and the rectangle's mapping, union and intersection.
 * The base class works through the virtual Transformar and GetPunts, so an element that supplies
 * those two gets inverse mapping and point arrays from it. The union and intersection methods
 * expect x0 <= x1 and y0 <= y1, an order that Ordenar restores.
 */
#include "NElementGeom.h"

#include "NGeomConst.h"
#include "NMatriu.h"
#include "NRecta.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qelgeom {

// The inverted corners let the first union win: for the point (3, 4), min(DBL_MAX, 3) and
// max(-DBL_MAX, 3) both give 3. Ordenar would turn these bounds into the whole plane.
const NLimits NLimits::limNull(DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX);
const NLimits NLimits::limInf(-DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX);

int NElementGeom::TransformarInv(const NMatriu& m)
{
    NMatriu inverse = m;
    const int r = inverse.Invert();
    if (r < 0)
        return r;
    return Transformar(inverse);
}

NPSPunt* NElementGeom::ToPunts(int& count) const
{
    count = GetPunts(nullptr);
    if (count < 1)
        return nullptr;
    NPSPunt* points = new NPSPunt[size_t(count)]();
    GetPunts(points);
    return points;
}

int NRectangle::Transformar(const NMatriu& m)
{
    // All four corners are mapped and boxed again, since a turn takes the sides off the axes: a
    // unit square turned by 45 degrees becomes a box about 1.414 wide, and the inverse matrix does
    // not shrink it back.
    double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i)
        m.Aplicar(xs[i], ys[i]);
    x0 = *std::min_element(xs, xs + 4);
    x1 = *std::max_element(xs, xs + 4);
    y0 = *std::min_element(ys, ys + 4);
    y1 = *std::max_element(ys, ys + 4);
    return 0;
}

int NRectangle::GetPunts(NPSPunt* array) const
{
    if (array) {
        array[0] = NPSPunt(x0, y0, NPSPunt::kMove);
        array[1] = NPSPunt(x0, y1, NPSPunt::kLineEnd);
        array[2] = NPSPunt(x1, y1, NPSPunt::kLineEnd);
        array[3] = NPSPunt(x1, y0, NPSPunt::kLineEnd);
        array[4] = NPSPunt(x0, y0, NPSPunt::kLineEnd);
    }
    return 5;
}

void NRectangle::Moure(double dx, double dy)
{
    x0 += dx;
    x1 += dx;
    y0 += dy;
    y1 += dy;
}

void NRectangle::Unio(double x, double y)
{
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
}

void NRectangle::Unio(const NRectangle& r)
{
    x0 = std::min(x0, r.x0);
    y0 = std::min(y0, r.y0);
    x1 = std::max(x1, r.x1);
    y1 = std::max(y1, r.y1);
}

void NRectangle::Unio(const NRectangle& r1, const NRectangle& r2)
{
    *this = r1;
    Unio(r2);
}

bool NRectangle::Interseccio(const NRectangle& r1, const NRectangle& r2, bool strict)
{
    // The sides are stored even when the answer is false, and may then be inverted. For [0, 1] and
    // [1, 2] both x sides become 1, which passes only without strict.
    x0 = std::max(r1.x0, r2.x0);
    y0 = std::max(r1.y0, r2.y0);
    x1 = std::min(r1.x1, r2.x1);
    y1 = std::min(r1.y1, r2.y1);
    return strict ? (x0 < x1 - kEps && y0 < y1 - kEps) : (x0 <= x1 + kEps && y0 <= y1 + kEps);
}

bool NRectangle::Interseccio(const NRectangle& r, bool strict) const
{
    NRectangle scratch;
    return scratch.Interseccio(*this, r, strict);
}

bool NRectangle::Interseccio(const HSegment& s) const
{
    auto inside = [&](double x, double y) {
        return x >= x0 - kEps && x <= x1 + kEps && y >= y0 - kEps && y <= y1 + kEps;
    };
    // A segment wholly inside crosses no side, so its ends are tested first.
    if (inside(s.x0, s.y0) || inside(s.x0 + s.dx, s.y0 + s.dy))
        return true;
    const HSegment sides[4] = {HSegment(x0, y0, x0, y1), HSegment(x1, y0, x1, y1), HSegment(x0, y1, x1, y1),
                               HSegment(x0, y0, x1, y0)};
    double t = 0, u = 0;
    for (const HSegment& side : sides)
        if (s.Interseccio(side, t, u, 0, false))
            return true;
    return false;
}

double NRectangle::AreaIntersectada(const NRectangle& r) const
{
    if (r.x0 > x1 || r.x1 < x0 || r.y0 > y1 || r.y1 < y0)
        return 0;
    return (std::min(x1, r.x1) - std::max(x0, r.x0)) * (std::min(y1, r.y1) - std::max(y0, r.y0));
}

void NRectangle::Ordenar()
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
}

} // namespace qelgeom
