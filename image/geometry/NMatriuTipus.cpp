// The decomposition of a matrix into angles and a residual matrix. The
// description this follows leaves some bounds uneven (89.9899999 and
// 190 - tolerance); they are kept as given. The rotation found while the
// translation is corrected is the rotation answered; the second measurement,
// on the residual (which has no turn of its own), gives the axis angles.

#include "NGeomConst.h"
#include "NMatriu.h"

#include <cmath>
#include <initializer_list>

namespace qelgeom {

namespace {

double degrees(double radians) { return radians * kDegreesPerRadian; }
double tanDeg(double d) { return std::tan(d / kDegreesPerRadian); }

struct AxisAngles {
    double x = 0;      // the x axis's turn
    double y = 0;      // the y axis's turn
    double common = 0; // the part they share
};

// Items 1 to 3: the turn of each mapped axis in (-180 - tol, 180 - tol],
// a half turn counted as 0, and the common part taken out of both.
AxisAngles measure(const NMatriu& m, double tol)
{
    // A half turn comes out on the negative side whatever its sign: with tol 0.5, 180 and 179.8
    // become -180 and -180.2, which half() still accepts.
    auto wrap = [tol](double a) {
        while (a > 180 - tol)
            a -= 360;
        while (a <= -180 - tol)
            a += 360;
        return a;
    };
    const NVector xAxis(m.a, m.b), yAxis(m.c, m.d);
    double tx = wrap(degrees(std::atan2(m.b, m.a)));
    double ty = wrap(degrees(std::atan2(m.d, m.c)) - 90);
    auto half = [tol](double a) { return std::fabs(std::fabs(a) - 180) <= tol; };
    double between;
    // A half-turned axis counts as reflected: its turn becomes 0 and the other axis's turn stands
    // in for the angle between them. A matrix with a = d = -1 and b = c = 0 thus measures 0 on
    // both axes, and the caller has to take the reflections from the signs of a and d.
    if (!half(tx) && !half(ty)) {
        between = degrees(yAxis.Angle(xAxis));
    } else if (half(tx)) {
        between = std::fabs(ty) <= kEps ? 0 : ty;
        tx = 0;
        if (half(ty))
            ty = 0;
    } else {
        between = tx;
        ty = 0;
    }
    AxisAngles r;
    // The bounds leave 90 out, so a plain rotation by 30 keeps common at 0 with x = y = 30, which
    // is how the caller recognises it. For a half-turned x axis and ty = 135, common is 2 * 0 -
    // 135 = -135, leaving x = 135 and y = 270.
    if (90 + tol + kEps < between && between < 270 - tol - kEps && std::fabs(ty) > kEps)
        r.common = ty >= tx - kEps ? 2 * tx - ty : tx;
    r.x = tx - r.common;
    r.y = ty - r.common;
    return r;
}

bool near(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

bool rightAngled(double a, double tol)
{
    // Taking out the common part can carry a turn past 180, as far as the 270 tested here.
    for (double q : {0.0, 90.0, -90.0, 180.0, -180.0, 270.0, -270.0})
        if (near(a, q, tol))
            return true;
    return false;
}

} // namespace

NMatriu NMatriu::DeterminarTipusTransformacio(double& rotation, double& second, double& third,
                                              const NPunt& extent, double tol) const
{
    const AxisAngles m = measure(*this, tol);
    // One axis off the right angles is enough for the general case, where the matrix is answered
    // whole and the extent plays no part.
    if (!rightAngled(m.x, tol) || !rightAngled(m.y, tol)) {
        if (near(m.x, m.y, tol) && (near(m.common, 0, tol) || near(m.common, 360, tol))) {
            rotation = m.y;
            second = third = 0;
        } else {
            rotation = m.common;
            second = m.y;
            third = m.x;
        }
        return *this;
    }
    // 5.1: the axis angles, reflections as 180.
    constexpr double kNegative = -0.0001001;
    // The threshold lies a little below 0 so that rounding noise in a or d, which are near 0 at a
    // quarter turn, is not taken for a reflection.
    double ex = a < kNegative ? 180 : m.x;
    double ey = d < kNegative ? 180 : m.y;
    if (ex > 180 + tol + kEps)
        ex = 360 - ex;
    if (ey > 180 + tol + kEps)
        ey = 360 - ey;
    double r = m.common;
    if (std::fabs(ex) > kEps && std::fabs(ey) > kEps && near(ex, ey, tol)) {
        r = ex;
        ex = ey = 0;
    }
    // 5.2: residual scales.
    const double lenX = std::hypot(a, b), lenY = std::hypot(c, d);
    double sx, sy;
    if (std::fabs(r) <= kEps && std::fabs(a) > 0.0001 && std::fabs(d) > 0.0001) {
        sx = a;
        sy = d;
    } else {
        sx = lenX;
        sy = lenY;
        // The residual scales apply after the turn, along the target axes, so a quarter turn
        // exchanges them: b = 2 and c = -3 give lengths 2 and 3, and then sx = 3 and sy = 2.
        if (near(std::fabs(r), 90, tol) || near(std::fabs(r), 270, tol))
            std::swap(sx, sy);
    }
    // 5.3: residual translation.
    const double X = extent.x, Y = extent.y;
    double te = e, tf = f;
    // The tangent has no finite value at 90 degrees, so that angle is left out here; quarter turns
    // in r are likewise corrected by axis lengths below.
    if (!near(std::fabs(ex), 90, tol)) {
        if (std::fabs(ex) > kEps && near(std::fabs(ey), 180, tol))
            tf += 2 * X * tanDeg(std::fabs(ex));
        else
            tf -= 2 * X * tanDeg(std::fabs(ex));
    }
    if (!near(std::fabs(ey), 90, tol)) {
        if (std::fabs(ey) > kEps && near(std::fabs(ex), 180, tol))
            te += 2 * Y * tanDeg(std::fabs(ey));
        else
            te -= 2 * Y * tanDeg(std::fabs(ey));
    }
    if (near(r, -90, tol)) {
        te -= 2 * Y * lenY;
    } else if (near(r, 90, tol)) {
        tf -= 2 * X * lenX;
        if (near(ey, -180, tol))
            te -= 2 * Y * lenY;
    } else if (near(r, 180, tol)) {
        tf -= 2 * Y * lenY;
        te -= 2 * X * lenX;
    } else {
        const double t = tanDeg(std::fabs(r));
        if (tol + kEps < r && r < 89.9899999) {
            // For an x axis of length 1 the factor is a itself, and tan r times cos r is sin r: r
            // = 30, a = 0.866 and X = 10 take 2 * 10 * 0.577 * 0.866, about 10, off tf.
            tf -= 2 * X * t * (a - lenX + 1);
        } else if (-(90 - tol) + kEps < r && r < -kEps - tol) {
            te -= 2 * Y * t * (d - lenY + 1);
        } else if (90 + tol + kEps < r && r < 190 - tol - kEps) {
            te += 2 * Y * t * (d - lenY + 1);
        } else if (-180 - tol + kEps < r && r < -90 - tol - kEps) {
            tf += 2 * X * t * (a - lenX + 1);
        } else if (near(std::fabs(ex), 0, tol) && near(std::fabs(r), 0, tol) && near(std::fabs(ey), 180, tol)) {
            tf -= 2 * Y * lenY;
        } else if (near(std::fabs(ey), 0, tol) && near(std::fabs(r), 0, tol) && near(std::fabs(ex), 180, tol)) {
            te -= 2 * X * lenX;
        } else if (std::fabs(r) <= kEps && near(ex, 180, tol)) {
            if (near(ey, -90, tol)) {
                r = -90;
                tf -= 2 * X * lenX;
                te -= 2 * Y * lenY;
            } else if (near(ey, 90, tol)) {
                r = 90;
            }
        } else if (std::fabs(r) <= kEps && near(ey, -90, tol)) {
            if (near(ex, -90, tol)) {
                r = -90;
                te -= 2 * Y * lenY;
            } else if (near(ex, 90, tol)) {
                tf -= 2 * X * lenX;
                te -= 2 * Y * lenY;
            }
        }
    }
    // 5.4: the axis angles of the residual, reflections, and the equal or
    // opposite pairs.
    NMatriu residual(sx, 0, 0, sy, te, tf);
    // The residual is diagonal, so with non-zero scales both turns and the common part measure 0.
    // ex and ey therefore reach the answer only through r and the translation.
    const AxisAngles again = measure(residual, tol);
    double sec = again.y > 180 + tol + kEps ? 360 - again.y : again.y;
    double thi = again.x > 180 + tol + kEps ? 360 - again.x : again.x;
    double rot = r + again.common;
    if (a < kNegative) {
        thi = 180;
        sx = -a;
    }
    if (d < kNegative) {
        sec = 180;
        sy = -d;
    }
    if (near(sec, thi, tol)) {
        rot += sec;
        sec = thi = 0;
    } else if (near(sec, -thi, tol) && std::fabs(sec) > kEps) {
        rot = -sec;
        sec = 180;
        thi = 0;
        sx = lenX;
        sy = lenY;
        if (near(std::fabs(rot), 90, tol) || near(std::fabs(rot), 270, tol))
            std::swap(sx, sy);
    }
    // The x axis angle is answered with its sign changed, and the pairs below are tested after
    // that. For a = -1, d = 1, no translation and X = 10, te becomes -20 and the answer is
    // rotation 0, second 0, third -180 and scales of 1.
    thi = -thi;
    if (std::fabs(rot) <= kEps) {
        if (near(sec, -90, tol) && near(thi, -180, tol)) {
            rot = -90, sec = 0, thi = 180;
        } else if (near(sec, 90, tol) && near(thi, -180, tol)) {
            rot = 90, sec = 0, thi = 180;
        } else if (near(sec, -90, tol) && near(thi, 90, tol)) {
            rot = -90, sec = 0, thi = 0;
        } else if (near(sec, -90, tol) && near(thi, -90, tol)) {
            rot = -90, sec = 0, thi = 0;
        }
    }
    rotation = rot;
    second = sec;
    third = thi;
    // Built anew because sx and sy may have changed since residual was made.
    return NMatriu(sx, 0, 0, sy, te, tf);
}

} // namespace qelgeom
