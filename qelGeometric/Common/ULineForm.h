#pragma once

// The general form A*x + B*y + C = 0 of a plane line with its slope and
// intercept, as the line classes define it from an explicit form, a general
// form, two points or a slope and a point. A vertical line holds kVertical
// (2^32 - 1) as slope and intercept, except that an explicit vertical line
// keeps its x position in the intercept. A slope of 0 gives A exactly 0.
namespace qelline {

inline constexpr double kVertical = 4294967295.0;

// The five values of a line, by reference into the caller's fields.
struct TLineForm {
    double& a;
    double& b;
    double& c;
    double& slope;
    double& intercept;

    void Explicit(double m, double q)
    {
        Direction(m);
        c = -q;
        slope = m;
        intercept = q;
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
    }

    void Points(double x1, double y1, double x2, double y2)
    {
        if (x1 == x2) {
            a = 1;
            b = 0;
            c = -x1;
            slope = intercept = kVertical;
            return;
        }
        b = 1;
        a = y1 == y2 ? 0 : -(y1 - y2) / (x1 - x2);
        c = -x1 * a - y1;
        slope = -a;
        intercept = -c;
    }

    void SlopeAndPoint(double m, double x, double y)
    {
        Direction(m);
        c = -x * a - y * b;
        slope = m;
        intercept = b != 0 ? -c : kVertical;
    }

private:
    void Direction(double m)
    {
        if (m == kVertical) {
            a = 1;
            b = 0;
        } else {
            a = m == 0 ? 0 : -m;
            b = 1;
        }
    }
};

} // namespace qelline
