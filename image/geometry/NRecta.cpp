/*
 * Computes with lines in parametric form and with segments, which are the same data limited to
 * parameters 0 to 1. Segment methods first call the NRecta version for the unbounded line and then
 * restrict the parameter with inUnit or by clamping. None of these methods is virtual apart from
 * Duplicar, Transformar and GetPunts, so the static type decides whether a distance or clip is
 * that of the line or of the segment. Parameters are measured in lengths of the direction vector,
 * which is not normalised. The polygon tests at the end are independent of the line classes.
 */
#include "NRecta.h"

#include "NGeomConst.h"
#include "NMatriu.h"
#include "TPunt.h"
#include "TRecta.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qelgeom {

namespace {

constexpr double kTop = 1.0000001;

// Lets rounding push a parameter slightly past either end, so that hits exactly on an end point
// are not lost.
bool inUnit(double t) { return t >= -kEps && t <= kTop; }

} // namespace

// At least one of a and b must be non-zero. Unless the line is vertical it starts at x = 0 with dx
// = 1, so its parameter equals x; on a vertical line the parameter equals y.
NRecta::NRecta(double a, double b, double c)
{
    if (a == 0)
        Init(0, -c / b, 1, 0);
    else if (b == 0)
        Init(-c / a, 0, 0, 1);
    else
        Init(0, -c / b, 1, -a / b);
}

int NRecta::Transformar(const NMatriu& m)
{
    // Maps two points of the line and takes their difference, because the matrix's translation
    // must not enter the direction.
    double ax = x0, ay = y0, bx = x0 + dx, by = y0 + dy;
    m.Aplicar(ax, ay);
    m.Aplicar(bx, by);
    x0 = ax;
    y0 = ay;
    dx = bx - ax;
    dy = by - ay;
    return 0;
}

int NRecta::GetPunts(NPSPunt* array) const
{
    if (array) {
        array[0] = NPSPunt(x0, y0, NPSPunt::kMove);
        array[1] = NPSPunt(x0 + dx, y0 + dy, NPSPunt::kLineEnd);
    }
    return 2;
}

bool NRecta::Init(const NPunt& p, const NPunt& q) { return Init(p.x, p.y, q.x - p.x, q.y - p.y); }

// The values are stored even when the result is true, that is, when the direction is degenerate;
// the result is a warning, not a success flag.
bool NRecta::Init(double x, double y, double ddx, double ddy)
{
    x0 = x;
    y0 = y;
    dx = ddx;
    dy = ddy;
    return std::fabs(dx) <= kEps && std::fabs(dy) <= kEps;
}

bool NRecta::Init(const NPunt& p, const NVector& v) { return Init(p.x, p.y, v.x, v.y); }

// Finds the parameter of a point that lies on the line and leaves t alone otherwise. A degenerate
// line contains no point. Vertical and horizontal lines are handled first, as the general case
// divides by both dx and dy.
bool NRecta::GetT(double x, double y, double& t) const
{
    if (std::fabs(dx) <= kEps) {
        if (std::fabs(dy) > kEps && std::fabs(x - x0) <= kEps) {
            t = (y - y0) / dy;
            return true;
        }
        return false;
    }
    if (std::fabs(dy) <= kEps) {
        if (std::fabs(y - y0) <= kEps) {
            t = (x - x0) / dx;
            return true;
        }
        return false;
    }
    // On a slanted line x and y must give the same parameter. For start (0, 0) and direction (4,
    // 2), the point (2, 1) gives 0.5 twice and is accepted, while (2, 2) gives 0.5 and 1. The
    // tolerance thus applies to the parameter, not to a distance.
    const double tx = (x - x0) / dx;
    if (std::fabs(tx - (y - y0) / dy) > kEps)
        return false;
    t = tx;
    return true;
}

// The projection and its squared distance are the geometry library's line's
// to the bit; the parameter of a point, the crossings (the library
// multiplies by the inverse of the determinant) and the clips stay apart.
double NRecta::Projeccio(const NPunt& p) const
{
    return TRecta(TPunt(x0, y0), TVector(dx, dy)).Projeccio(TPunt(p.x, p.y));
}

double NRecta::DistanciaQ(const NPunt& p) const
{
    return TRecta(TPunt(x0, y0), TVector(dx, dy)).DistanciaQ(TPunt(p.x, p.y));
}

bool NRecta::Interseccio(const NRecta& o, double& t, double& u) const
{
    // Solves the two line equations by determinants; t belongs to this line and u to the other.
    // For (0, 0) with direction (4, 0) and (1, -1) with direction (0, 2), e is -8, t = -2 / -8 =
    // 0.25 and u = -4 / -8 = 0.5, the point (1, 0). Parallel lines leave t and u unchanged.
    const double e = o.dx * dy - o.dy * dx;
    if (std::fabs(e) <= kEps)
        return false;
    const double ddx = o.x0 - x0, ddy = o.y0 - y0;
    t = (o.dx * ddy - o.dy * ddx) / e;
    u = (dx * ddy - dy * ddx) / e;
    return true;
}

bool NRecta::Interseccio(const NRecta& other, NPunt& point) const
{
    double t = 0, u = 0;
    if (!Interseccio(other, t, u))
        return false;
    point = At(t);
    return true;
}

bool NRecta::EsRectaParalela(const NRecta& o) const { return std::fabs(dy * o.dx - dx * o.dy) <= kEps; }

// Once the directions are parallel, one point of the other line on this one is enough.
bool NRecta::EsRectaColinial(const NRecta& o) const
{
    double t = 0;
    return EsRectaParalela(o) && GetT(o.x0, o.y0, t);
}

int NRecta::CrearParalela(double distance, NRecta& out) const
{
    // The offset follows the normal (dy, -dx), so a positive distance moves a line of direction
    // (1, 0) towards smaller y. The direction is kept in full, and a zero direction gives an
    // unmoved copy instead of a division by zero.
    const double len = std::hypot(dy, -dx);
    const double nx = len > 0 ? dy / len : 0, ny = len > 0 ? -dx / len : 0;
    out.Init(x0 + distance * nx, y0 + distance * ny, dx, dy);
    return 0;
}

int NRecta::CrearParalela(const NPunt& p, NRecta& out) const
{
    out.Init(p.x, p.y, dx, dy);
    return 0;
}

int NRecta::CrearPerpendicular(const NPunt& p, bool side, NRecta& out) const
{
    // The two sides give opposite directions of the same length as this line's.
    if (side)
        out.Init(p.x, p.y, dy, -dx);
    else
        out.Init(p.x, p.y, -dy, dx);
    return 0;
}

bool NRecta::Clip(const NRectangle& r, double& t0, double& t1) const
{
    const double len = std::hypot(dx, dy);
    const bool vertical = std::fabs(dx) <= kEps;
    const bool horizontal = std::fabs(dy) <= kEps;
    // A line along an edge is parallel to that side, so its range is taken straight from the
    // rectangle's extent. The two cases by direction keep t0 <= t1, given r.y0 <= r.y1: from y0 =
    // 10 with dy = -2 and a rectangle from 0 to 4, t0 is 3 and t1 is 5.
    if (vertical && len > 0 && (std::fabs(x0 - r.x0) <= kEps || std::fabs(x0 - r.x1) <= kEps)) {
        if (dy > kEps) {
            t0 = (r.y0 - y0) / len;
            t1 = (r.y1 - y0) / len;
        } else {
            t0 = (y0 - r.y1) / len;
            t1 = (y0 - r.y0) / len;
        }
        return true;
    }
    if (horizontal && len > 0 && (std::fabs(y0 - r.y0) <= kEps || std::fabs(y0 - r.y1) <= kEps)) {
        if (dx > kEps) {
            t0 = (r.x0 - x0) / len;
            t1 = (r.x1 - x0) / len;
        } else {
            t0 = (x0 - r.x1) / len;
            t1 = (x0 - r.x0) / len;
        }
        return true;
    }
    const HSegment sides[4] = {HSegment(r.x0, r.y0, r.x0, r.y1), HSegment(r.x1, r.y0, r.x1, r.y1),
                               HSegment(r.x0, r.y1, r.x1, r.y1), HSegment(r.x0, r.y0, r.x1, r.y0)};
    std::vector<double> hits;
    // Each side is limited to its own length by u, while t is free, as this line is unbounded.
    // Start (0, 1) with direction (2, 0) meets a rectangle from (2, 0) to (6, 4) at t = 1 and t =
    // 3. A line that only touches a corner hits two sides at one point and gives a range of no
    // length.
    for (const HSegment& side : sides) {
        double t = 0, u = 0;
        if (Interseccio(side, t, u) && inUnit(u))
            hits.push_back(t);
    }
    // Through a corner the line meets three or four sides: the range runs
    // from the smallest to the largest hit.
    if (hits.size() < 2)
        return false;
    t0 = *std::min_element(hits.begin(), hits.end());
    t1 = *std::max_element(hits.begin(), hits.end());
    return true;
}

bool NRecta::Interseccio(const NRectangle& r, double& t0, double& t1) const
{
    auto hit = [&](const NRecta& edge, NPunt& p) { return Interseccio(edge, p); };
    NPunt a, b;
    bool okA = false, okB = false;
    // These edges are unbounded lines, unlike the sides in Clip, so a vertical line beside the
    // rectangle still gets two parameters.
    const NRecta left(1, 0, -r.x0), right(1, 0, -r.x1), bottom(0, 1, -r.y0), top(0, 1, -r.y1);
    if (std::fabs(dx) <= kEps) {
        okA = hit(bottom, a);
        okB = hit(top, b);
    } else if (std::fabs(dy) <= kEps) {
        okA = hit(left, a);
        okB = hit(right, b);
    } else {
        okA = hit(left, a);
        okB = hit(right, b);
        auto sign = [](double v) { return std::fabs(v) <= kEps ? 0 : (v < 0 ? -1 : 1); };
        NPunt lo, hi;
        const bool okLo = hit(bottom, lo), okHi = hit(top, hi);
        if (sign(dx) == sign(dy)) {
            if (okLo)
                a = lo, okA = true;
            if (okHi)
                b = hi, okB = true;
        } else {
            if (okLo)
                b = lo, okB = true;
            if (okHi)
                a = hi, okA = true;
        }
    }
    // Turns the two points back into parameters of this line. They are not sorted, and t0 may
    // already be written when the result is false.
    return okA && okB && GetT(a.x, a.y, t0) && GetT(b.x, b.y, t1);
}

// --- HSegment ---------------------------------------------------------------

bool HSegment::PuntEnSegment(const NPunt& p, double tolerance, double* t) const
{
    // The tolerance is compared with squared distances: 4 accepts points up to about 2 away.
    const double tol = tolerance + kEps;
    if (std::fabs(dx) <= kEps && std::fabs(dy) <= kEps) {
        const double d = (p.x - x0) * (p.x - x0) + (p.y - y0) * (p.y - y0);
        if (d > tol)
            return false;
        if (t)
            *t = 0;
        return true;
    }
    const double s = Projeccio(p);
    // A point whose projection falls beyond an end is refused, however near that end it is.
    if (!inUnit(s))
        return false;
    const NPunt f = At(s);
    if ((p.x - f.x) * (p.x - f.x) + (p.y - f.y) * (p.y - f.y) > tol)
        return false;
    if (t)
        *t = s;
    return true;
}

bool HSegment::Interseccio(const NRecta& line, double& t, unsigned flags) const
{
    double u = 0;
    // The class name is needed here: without it u would convert to the flags parameter and this
    // overload would call itself.
    if (!NRecta::Interseccio(line, t, u) || !inUnit(t))
        return false;
    if ((flags & 1) && std::fabs(t) <= kEps)
        return false;
    if ((flags & 2) && std::fabs(t - 1) <= kEps)
        return false;
    return true;
}

bool HSegment::Interseccio(const NRecta& line, NPunt& point, unsigned flags) const
{
    double t = 0;
    if (!Interseccio(line, t, flags))
        return false;
    point = At(t);
    return true;
}

bool HSegment::Interseccio(const HSegment& o, double& t, double& u, unsigned flags, bool endsFirst) const
{
    bool found = false;
    // Comparing the end points first gives exact parameters of 0 or 1 and finds parallel segments
    // that touch, which the determinant rejects. (0, 0)-(1, 0) and (1, 0)-(2, 0) give t = 1 and u
    // = 0. If several pairs coincide, the last match counts, so identical segments give 1 and 1.
    // The flags below can still exclude such a hit.
    if (endsFirst) {
        auto eq = [](double ax, double ay, double bx, double by) {
            return std::fabs(ax - bx) <= kEps && std::fabs(ay - by) <= kEps;
        };
        const double ex = x0 + dx, ey = y0 + dy, oex = o.x0 + o.dx, oey = o.y0 + o.dy;
        if (eq(x0, y0, o.x0, o.y0))
            t = 0, u = 0, found = true;
        if (eq(x0, y0, oex, oey))
            t = 0, u = 1, found = true;
        if (eq(ex, ey, o.x0, o.y0))
            t = 1, u = 0, found = true;
        if (eq(ex, ey, oex, oey))
            t = 1, u = 1, found = true;
    }
    if (!found && !NRecta::Interseccio(o, t, u))
        return false;
    if (!inUnit(t) || !inUnit(u))
        return false;
    if ((flags & 1) && std::fabs(t) <= kEps)
        return false;
    if ((flags & 2) && std::fabs(t - 1) <= kEps)
        return false;
    if ((flags & 4) && std::fabs(u) <= kEps)
        return false;
    if ((flags & 8) && std::fabs(u - 1) <= kEps)
        return false;
    return true;
}

bool HSegment::Interseccio(const HSegment& other, NPunt& point, unsigned flags) const
{
    double t = 0, u = 0;
    // Without the end point comparison, collinear segments that merely touch give no point.
    if (!Interseccio(other, t, u, flags, false))
        return false;
    point = At(t);
    return true;
}

bool HSegment::Clip(const NRectangle& r, double& t0, double& t1) const
{
    if (!NRecta::Clip(r, t0, t1))
        return false;
    // Cuts the line's range down to the segment. A range of -1 to 0.5 becomes 0 to 0.5; a range of
    // 3 to 5 becomes 3 to 1 and is refused, as the segment ends before the rectangle. The outputs
    // are changed in both cases.
    t0 = std::max(0.0, t0);
    t1 = std::min(1.0, t1);
    return t0 <= t1 + kEps;
}

bool HSegment::Clip(const NRectangle& r, HSegment& out) const
{
    double t0 = 0, t1 = 0;
    if (!Clip(r, t0, t1))
        return false;
    GetSubSegment(t0, t1, out);
    return true;
}

double HSegment::DistanciaQ(const NPunt& p) const
{
    const double t = Projeccio(p);
    // Beyond an end the nearest point is that end. For (0, 0)-(10, 0) and the point (13, 4), t is
    // 1.3, so the distance is taken to (10, 0): 9 + 16 = 25.
    const NPunt f = t < -kEps ? At(0) : t > kTop ? At(1) : At(t);
    return (p.x - f.x) * (p.x - f.x) + (p.y - f.y) * (p.y - f.y);
}

int HSegment::CrearParalel(double distance, HSegment& out) const
{
    const double len = std::hypot(dx, dy);
    // A degenerate segment has no normal; 1 is returned and out stays as it was, which makes the
    // overload below return a default segment.
    if (std::fabs(dx) <= kEps && std::fabs(dy) <= kEps)
        return 1;
    const double ux = dx / len, uy = dy / len, d = std::fabs(distance);
    if (distance > kEps)
        out.Init(x0 + d * uy, y0 - d * ux, dx, dy);
    else
        out.Init(x0 - d * uy, y0 + d * ux, dx, dy);
    return 0;
}

HSegment HSegment::CrearParalel(double distance) const
{
    HSegment s;
    CrearParalel(distance, s);
    return s;
}

void HSegment::Invertir()
{
    // The start has to move to the old end before the direction changes sign. Afterwards the old
    // parameter t is 1 - t.
    x0 += dx;
    y0 += dy;
    dx = -dx;
    dy = -dy;
}

bool HSegment::EsSegmentColinial(const HSegment& o) const
{
    if (!EsRectaColinial(o))
        return false;
    double t = 0;
    // On a common line it is enough that the start or the end of o falls within this segment.
    if (GetT(o.x0, o.y0, t) && inUnit(t))
        return true;
    return GetT(o.x0 + o.dx, o.y0 + o.dy, t) && inUnit(t);
}

HSegment HSegment::GetSubSegment(double t0, double t1) const
{
    HSegment s;
    GetSubSegment(t0, t1, s);
    return s;
}

void HSegment::GetSubSegment(double t0, double t1, HSegment& out) const
{
    // Both points are computed before out is written, so out may be this segment itself. With t0 >
    // t1 the result runs backwards.
    const NPunt a = At(t0), b = At(t1);
    out.Init(a, b);
}

// --- Point in polygon ----------------------------------------------------------

namespace {

template <class P> bool closed(const P* pts, int n)
{
    // The smallest closed polygon is a triangle with its first point repeated, which makes four
    // points.
    return n > 3 && std::fabs(pts[0].x - pts[n - 1].x) <= kEps && std::fabs(pts[0].y - pts[n - 1].y) <= kEps;
}

template <class P> bool evenOdd(const P& p, const P* pts, int n)
{
    if (!closed(pts, n))
        return false;
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double xi = pts[i].x, yi = pts[i].y, xj = pts[j].x, yj = pts[j].y;
        // Counts the edges crossed by a ray towards larger x. Each edge includes its lower y and
        // excludes its upper one, so a vertex between a rising and a falling part is not counted
        // wrongly, and horizontal edges never reach the division. In a square from 0 to 4, the
        // point (1, 1) crosses only the edge at x = 4 and is inside; (5, 1) crosses none.
        if (((p.y >= yi && p.y < yj) || (p.y < yi && p.y >= yj)) && p.x < (p.y - yi) * (xj - xi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

template <class P> bool convex(const P& p, const P* pts, int n)
{
    if (!closed(pts, n))
        return false;
    bool firstNegative = false;
    for (int k = 1; k < n; ++k) {
        // The cross product tells on which side of the edge p lies. Inside a convex polygon the
        // side is the same for every edge, so either winding works and the first edge sets the
        // sign to match. Values within kEps of zero count as not negative.
        const double c = (pts[k].x - pts[k - 1].x) * (p.y - pts[k - 1].y) -
                         (pts[k].y - pts[k - 1].y) * (p.x - pts[k - 1].x);
        const bool negative = c < -kEps;
        if (k == 1)
            firstNegative = negative;
        else if (negative != firstNegative)
            return false;
    }
    return true;
}

} // namespace

// Both point types share one template, which needs nothing but x and y; an array that is not
// closed yields false.
bool AfxPuntDinsPoligon(const NPunt& p, const NPunt* points, int n) { return evenOdd(p, points, n); }
bool AfxPuntDinsPoligon(const TPunt& p, const TPunt* points, int n) { return evenOdd(p, points, n); }
bool AfxPuntDinsPoligonConvex(const NPunt& p, const NPunt* points, int n) { return convex(p, points, n); }
bool AfxPuntDinsPoligonConvex(const TPunt& p, const TPunt* points, int n) { return convex(p, points, n); }

} // namespace qelgeom
