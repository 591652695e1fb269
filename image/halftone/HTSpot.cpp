/*
 * Turns a cell position into a print-order value, by a closed formula for most shapes and by a
 * geometric search for the two hexagonal ones. SpotValue dispatches on the shape and hands the
 * hexagons to a recursive helper that may re-evaluate the point in a neighbouring cell. Nothing is
 * kept between calls, so equal arguments give equal values.
 */
#include "HTSpot.h"

#include <algorithm>
#include <cmath>

namespace qelht {

namespace {

constexpr double kDeg = 57.29577951308;

double sinDeg(double d) { return std::sin(d / kDeg); }
double cosDeg(double d) { return std::cos(d / kDeg); }

// One sine period across x and two across y, scaled to 0 to 1: at (-0.5, -0.25) both sines are -1
// and the value is 0.
double doubleValue(double x, double y) { return ((sinDeg(360 * y) + sinDeg(180 * x)) / 2 + 1) / 2; }
double doubleDotValue(double x, double y) { return ((sinDeg(360 * x) + sinDeg(360 * y)) / 2 + 1) / 2; }

// Hexagonal dots: the position is folded into the central hexagon of a cell
// whose neighbours sit half a cell up or down; a point beyond the edge of its
// sector belongs to the neighbouring hexagon, evaluated again there.
double hexagon(int shape, double x, double y, double p, bool hasGap, int depth)
{
    double a;
    // Each pass moves the point one cell sideways and one up or down: (0.8, 0.2) has a = 1.2 and
    // becomes (-0.2, -0.8), where a = -0.3 ends the loop.
    for (;;) {
        a = 1.5 * x;
        if (a > 1) {
            x = (a - 1.5) * 2.0 / 3.0;
            y = y >= 0 ? y - 1 : y + 1;
        } else if (a < -1) {
            x = (a + 1.5) * 2.0 / 3.0;
            y = y >= 0 ? y - 1 : y + 1;
        } else {
            break;
        }
    }
    const double b = 0.875 * y;
    const double r2 = a * a + b * b;
    const double q = (1 - p) * (1 - p);
    double inside;
    if (shape == kSpotHexagon)
        inside = 0; // set below from the edge distance
    else if (hasGap)
        inside = r2 / (0.7538461538461538 * q);
    else
        inside = r2;
    if (r2 == 0)
        return shape == kSpotHexagon ? 0.0 : inside;
    static const double vx[7] = {1, 0.5, -0.5, -1, -0.5, 0.5, 1};
    static const double vy[7] = {0, 0.875, 0.875, 0, -0.875, -0.875, 0};
    double deg = std::atan2(b, a) * kDeg;
    if (deg < 0)
        deg += 360;
    // The clamp covers a tiny negative angle that rounds to exactly 360 and would index sector 6.
    const int s = std::clamp(int(deg / 60), 0, 5);
    const double dx = vx[s + 1] - vx[s], dy = vy[s + 1] - vy[s];
    const double cross = a * dy - b * dx;
    // The ray from the centre through the point meets the sector's edge at E, so t >= 1 means
    // inside the hexagon. For a = 0.5, b = 0, t is 2.
    const double t = cross != 0 ? (vx[s] * dy - vy[s] * dx) / cross : 1.0; // E = t (a, b)
    if (shape == kSpotHexagon && t >= 1) {
        // Squared fraction of the way to the edge, enlarged by the gap: t = 2 gives 0.25 for p = 0
        // and about 0.39 for p = 0.2.
        double v = 1.0 / (q * t * t);
        if (p <= 0 && v > 1)
            v = 1;
        return v;
    }
    if (t >= 1)
        return inside;
    static const double nx[6] = {-1.5, 0, 1.5, 1.5, 0, -1.5};
    static const double ny[6] = {-1, 0, -1, 1, 0, 1};
    // The depth test also bounds the recursion to five evaluations.
    if (s == 1 || s == 4 || depth > 3) // no neighbour across the flat edges
        return shape == kSpotHexagon ? 1.0 : inside;
    // Undoes the 1.5 and 0.875 scalings, since the callee applies them again.
    const double n = hexagon(shape, (a + nx[s]) * 2.0 / 3.0, b / 0.875 + ny[s], p, hasGap, depth + 1);
    // The round shape keeps the lower value, so the dot that prints first wins where two overlap.
    return shape == kSpotHexagon ? n : std::min(inside, n);
}

} // namespace

int SpotCode(int shape) { return shape >= 0 && shape <= kSpotRoundedSquare ? shape : kSpotEuclidean; }

// Needs p below 1, because of the divisors 1 - p and 1 - p * p.
double SpotValue(int shape, double x, double y, double p, bool hasGap)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    switch (shape) {
    case kSpotRound:
        if (hasGap)
            return std::sqrt((ax / (1 - p)) * (ax / (1 - p)) + (ay / (1 - p)) * (ay / (1 - p)));
        return std::sqrt((x * x + y * y) / 2);
    case kSpotLine:
        return (1 - ay) / (1 - p);
    case kSpotDiamond:
        return (ax + ay) / 2 / (1 - p);
    case kSpotCross:
        // Uses the larger coordinate, so the cell's rim prints first and its centre last.
        return (1 - (ay < ax ? x * x : y * y)) / (1 - p * p);
    case kSpotLineX:
        return (x + 1) / 2 / (1 - p);
    case kSpotLineY:
        return (y + 1) / 2 / (1 - p);
    case kSpotDouble:
        return doubleValue(x, y) / (1 - p);
    case kSpotCosineDot:
        return ((cosDeg(180 * x) + cosDeg(180 * y)) / 2 + 1) / 2 / (1 - p);
    case kSpotDoubleDot:
        return doubleDotValue(x, y) / (1 - p);
    case kSpotInvertedDouble:
        return (1 - doubleValue(x, y)) / (1 - p);
    case kSpotInvertedDoubleDot:
        return (1 - doubleDotValue(x, y)) / (1 - p);
    case kSpotInvertedSimpleDot:
        return 1 - std::sqrt((x * x + y * y) / 2);
    case kSpotRhomboid:
        return (0.9 * ax + ay) / 2 / (1 - p);
    case kSpotSquare: {
        // Squared so that the value follows area: m = 0.5 bounds a quarter of the cell and gives
        // 0.25.
        const double m = std::max(ax, ay) / (1 - p);
        return m * m;
    }
    case kSpotPsDiamond: {
        const double s = ax + ay;
        double v;
        if (s > 1.23)
            v = (ax - 1) * (ax - 1) + (ay - 1) * (ay - 1) - 1;
        else if (s > 0.75)
            v = 1 - (0.76 * ay + ax);
        else
            v = 1 - (x * x + y * y);
        return (v / 2 + 0.5) / (1 - p * p);
    }
    case kSpotHexagon:
    case kSpotHexagonRound:
        return hexagon(shape, x, y, p, hasGap, 0);
    case kSpotRoundedSquare: {
        const double X = ax / (1 - p), Y = ay / (1 - p);
        if (X > 1 || Y > 1)
            return 2;
        const double r = std::sqrt(X * X + Y * Y);
        const double root2 = std::sqrt(2.0);
        if (r > root2)
            return 2;
        if (r <= 1)
            return r / root2;
        // t goes from 0 at r = 1 to 1 at the corner, moving the arc's centre along the diagonal;
        // at t = 0 the result equals r / root2, so the two parts meet.
        const double t = (r - 1) / 0.41421356237309515;
        return std::sqrt((X - t) * (X - t) + (Y - t) * (Y - t)) / root2 + t;
    }
    default: { // Euclidean
        const double s = ax + ay;
        double v;
        // With p = 0 this half stays at or below 0.5 and the other at or above it, so the midtone
        // is a checkerboard.
        if (s > 1) {
            const double w = (ax - 1) * (ax - 1) + (ay - 1) * (ay - 1) - 1;
            v = -(w * w);
        } else {
            const double w = 1 - (x * x + y * y);
            v = w * w;
        }
        return (v / 2 + 0.5) / (1 - p * p);
    }
    }
}

} // namespace qelht
