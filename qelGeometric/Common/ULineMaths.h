#pragma once

// The maths of a plane line in slope form and of a segment of one, shared by
// the library's two line classes, which hold one TLine (and a segment one
// TSegment) and call it.
//
// A line is kept in general form A*x + B*y + C = 0 together with its slope
// (dy/dx) and intercept (y at x = 0). A vertical line holds kVertical
// (2^32 - 1) as slope and intercept, except that a line defined explicitly
// as vertical keeps its x position in the intercept. A slope of 0 gives A
// exactly 0. The norm and the direction (angle in radians, its cosine and
// sine) are derived on request; every definition leaves norm 0, angle 0,
// cosine 1 and sine 0.
//
// Where the two classes' rules differ (their written turn constants, the
// crossing's x on a line with A = 0, how the tolerance of an axis-parallel
// line is compared) a TLineRules says which.
#include <algorithm>
#include <cmath>

namespace qelline {

inline constexpr double kVertical = 4294967295.0;

struct TLineRules {
    double quarterTurn; // the angle of a vertical line
    double halfTurn;    // what MinAngle adds or takes away
    // The crossing's x when this line has A = 0: from both lines'
    // equations, (C' + (B' - B)*y - C)/(A - A'), or from the other line's
    // alone, -(B'*y + C')/A'.
    bool crossingFromBothLines;
    // An axis-parallel line holds a point when the coordinate lies in
    // [at - t, at + t], or when |coordinate - at| <= t (the two differ only
    // in how the sum rounds at the very edge).
    bool axisToleranceAsInterval;
};

struct TLine {
    double a = 0, b = 0, c = 0;
    double slope = 0, intercept = 0;
    double norm = 0, angle = 0, cosine = 1, sine = 0;

    // y = m*x + q; x = q when m is kVertical.
    void Explicit(double m, double q)
    {
        _direction(m);
        c = -q;
        slope = m;
        intercept = q;
        _resetDerived();
    }

    void General(double pa, double pb, double pc)
    {
        a = pa;
        b = pb;
        c = pc;
        if (pb != 0) {
            slope = -pa / pb;
            intercept = -pc / pb;
        } else {
            slope = intercept = kVertical;
        }
        _resetDerived();
    }

    void Points(double x1, double y1, double x2, double y2)
    {
        if (x1 == x2) {
            a = 1;
            b = 0;
            c = -x1;
            slope = intercept = kVertical;
        } else {
            b = 1;
            a = y1 == y2 ? 0 : -(y1 - y2) / (x1 - x2);
            c = -x1 * a - y1;
            slope = -a;
            intercept = -c;
        }
        _resetDerived();
    }

    void SlopeAndPoint(double m, double x, double y)
    {
        _direction(m);
        c = -x * a - y * b;
        slope = m;
        intercept = b != 0 ? -c : kVertical;
        _resetDerived();
    }

    void InitDistance() { norm = std::sqrt(a * a + b * b); }

    // atan(slope) with its cosine and sine; a quarter turn, 0 and 1 for a
    // vertical line.
    void InitAngle(const TLineRules& rules)
    {
        if (slope == kVertical) {
            angle = rules.quarterTurn;
            cosine = 0;
            sine = 1;
            return;
        }
        angle = std::atan(slope);
        cosine = std::cos(angle);
        sine = std::sin(angle);
    }

    // (-B*y - C)/A, or kVertical when A is 0.
    double XAt(double y) const { return a == 0 ? kVertical : (-b * y - c) / a; }
    // slope*x + intercept, or kVertical for a vertical line.
    double YAt(double x) const { return slope == kVertical ? kVertical : slope * x + intercept; }

    // Whether (x, y) lies on the line within the tolerance, measured along
    // the axis in which the line is flatter; never for A = B = 0.
    bool Holds(double x, double y, double t, const TLineRules& rules) const
    {
        const auto within = [t](double v, double at, bool interval) {
            return interval ? at - t <= v && v <= at + t : std::fabs(v - at) <= t;
        };
        if (a == 0 && b == 0)
            return false;
        if (a == 0)
            return within(y, -c / b, rules.axisToleranceAsInterval);
        if (b == 0)
            return within(x, -c / a, rules.axisToleranceAsInterval);
        if (slope > -1 && slope < 1)
            return within(y, (-a * x - c) / b, true);
        return within(x, (-b * y - c) / a, true);
    }

    // 0 and the crossing point; 1 when slopes and intercepts are equal (the
    // same line: any two vertical lines), 2 when only the slopes are
    // (parallel). Nothing is written for 1 and 2.
    int Intersect(const TLine& o, const TLineRules& rules, double* x, double* y) const
    {
        if (slope == o.slope)
            return intercept == o.intercept ? 1 : 2;
        const double yy = (c * o.a - a * o.c) / (a * o.b - b * o.a);
        double xx;
        if (a != 0)
            xx = (-b * yy - c) / a;
        else if (rules.crossingFromBothLines)
            xx = (o.c + (o.b - b) * yy - c) / (a - o.a);
        else
            xx = -(o.b * yy + o.c) / o.a;
        *x = xx;
        *y = yy;
        return 0;
    }

    // The other line's angle minus this one's, folded into a quarter turn
    // either way.
    double MinAngle(const TLine& o, const TLineRules& rules) const
    {
        const double d = o.angle - angle;
        if (d > rules.quarterTurn)
            return d - rules.halfTurn;
        if (d < -rules.quarterTurn)
            return d + rules.halfTurn;
        return d;
    }

    // |A*x + B*y + C| / norm; 0 while the norm is 0.
    double Distance(double x, double y) const { return norm == 0 ? 0 : std::fabs(a * x + b * y + c) / norm; }

    // (x, y) moved by the distance along the line's direction.
    void Along(double x, double y, double distance, double* ox, double* oy) const
    {
        *ox = x + distance * cosine;
        *oy = y + distance * sine;
    }

private:
    void _direction(double m)
    {
        if (m == kVertical) {
            a = 1;
            b = 0;
        } else {
            a = m == 0 ? 0 : -m;
            b = 1;
        }
    }

    void _resetDerived()
    {
        norm = 0;
        angle = 0;
        cosine = 1;
        sine = 0;
    }
};

// The end points of a segment in the order given and their range.
struct TSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;

    void Points(double px1, double py1, double px2, double py2)
    {
        x1 = px1;
        y1 = py1;
        x2 = px2;
        y2 = py2;
        minX = std::min(px1, px2);
        minY = std::min(py1, py2);
        maxX = std::max(px1, px2);
        maxY = std::max(py1, py2);
    }

    void Ends(double* px1, double* py1, double* px2, double* py2) const
    {
        *px1 = x1;
        *py1 = y1;
        *px2 = x2;
        *py2 = y2;
    }

    void Range(double* pminX, double* pminY, double* pmaxX, double* pmaxY) const
    {
        *pminX = minX;
        *pminY = minY;
        *pmaxX = maxX;
        *pmaxY = maxY;
    }

    // Within the range, bounds included; widened by t on every side.
    bool InRange(double x, double y, double t = 0) const
    {
        return minX - t <= x && x <= maxX + t && minY - t <= y && y <= maxY + t;
    }

    // The code of this segment against a line whose crossing gave lineCode:
    // 1 and 2 as they are, a crossing 0 within the range, else `outside`.
    int Against(int lineCode, const double* x, const double* y, int outside) const
    {
        if (lineCode != 0)
            return lineCode;
        return InRange(*x, *y) ? 0 : outside;
    }

    // Against another segment: 2 parallel; on one line 1 for the same end
    // points in the same order, else `sameLine`; a crossing 0 within both
    // ranges, else `outside`.
    int Against(const TSegment& o, int lineCode, const double* x, const double* y, int sameLine,
                int outside) const
    {
        if (lineCode == 2)
            return 2;
        if (lineCode == 1)
            return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 ? 1 : sameLine;
        return InRange(*x, *y) && o.InRange(*x, *y) ? 0 : outside;
    }
};

} // namespace qelline
