#include "NLine.h"

#include <algorithm>
#include <cmath>

NIMPLEMENT_DYNAMIC_NOFACTORY(NLine, NBaseObject)
NIMPLEMENT_DYNAMIC_NOFACTORY(NSegment, NLine)

namespace {
constexpr double kQuarterTurn = 1.5707963268;
constexpr double kHalfTurn = 3.1415926536;
} // namespace

NLine::NLine(double s, double q)
{
    RedefineByExplicit(s, q);
}

NLine::NLine(double pa, double pb, double pc)
{
    RedefineByGeneral(pa, pb, pc);
}

NLine::NLine(double px1, double py1, double px2, double py2)
{
    RedefineByPoints(px1, py1, px2, py2);
}

NLine::~NLine() = default;

void NLine::_resetDerived()
{
    norm = 0;
    angle = 0;
    cosine = 1;
    sine = 0;
}

void NLine::RedefineByExplicit(double s, double q)
{
    _form().Explicit(s, q);
    _resetDerived();
}

void NLine::RedefineByGeneral(double pa, double pb, double pc)
{
    _form().General(pa, pb, pc);
    _resetDerived();
}

void NLine::RedefineByPoints(double px1, double py1, double px2, double py2)
{
    _form().Points(px1, py1, px2, py2);
    _resetDerived();
}

void NLine::RedefineBySlopAndPoint(double s, double x, double y)
{
    _form().SlopeAndPoint(s, x, y);
    _resetDerived();
}

void NLine::InitDistance()
{
    norm = std::sqrt(a * a + b * b);
}

void NLine::InitAngle()
{
    if (slope == kVertical) {
        angle = kQuarterTurn;
        cosine = 0;
        sine = 1;
    } else {
        angle = std::atan(slope);
        cosine = std::cos(angle);
        sine = std::sin(angle);
    }
}

void NLine::GetParameters(double* pa, double* pb, double* pc) const
{
    if (pa)
        *pa = a;
    if (pb)
        *pb = b;
    if (pc)
        *pc = c;
}

double NLine::CalculateX(double y) const
{
    return a == 0 ? kVertical : (-c - b * y) / a;
}

double NLine::CalculateY(double x) const
{
    return slope == kVertical ? kVertical : slope * x + y0;
}

bool NLine::PtInLine(double x, double y, double t) const
{
    if (a != 0 && b != 0) {
        if (slope > -1 && slope < 1) {
            const double yl = (-c - a * x) / b;
            return y >= yl - t && y <= yl + t;
        }
        const double xl = (-c - b * y) / a;
        return x >= xl - t && x <= xl + t;
    }
    if (a != 0)
        return std::fabs(x - (-c / a)) <= t;
    if (b != 0)
        return std::fabs(y - (-c / b)) <= t;
    return false;
}

int NLine::Intersect(NLine* other, double* x, double* y)
{
    if (slope == other->slope)
        return y0 == other->y0 ? 1 : 2;
    const double yy = (c * other->a - a * other->c) / (a * other->b - b * other->a);
    const double xx = a != 0 ? (-c - b * yy) / a : -(other->b * yy + other->c) / other->a;
    *x = xx;
    *y = yy;
    return 0;
}

double NLine::MinAngle(NLine* other) const
{
    const double d = other->angle - angle;
    if (d > kQuarterTurn)
        return d - kHalfTurn;
    if (d < -kQuarterTurn)
        return d + kHalfTurn;
    return d;
}

double NLine::Distance(double x, double y) const
{
    return norm == 0 ? 0 : std::fabs(a * x + b * y + c) / norm;
}

void NLine::LinePointsByDistance(double x, double y, double d, double* ox, double* oy) const
{
    *ox = x + cosine * d;
    *oy = y + sine * d;
}

NSegment::NSegment(double px1, double py1, double px2, double py2)
{
    NSegment::RedefineByPoints(px1, py1, px2, py2);
}

NSegment::~NSegment() = default;

void NSegment::RedefineByPoints(double px1, double py1, double px2, double py2)
{
    NLine::RedefineByPoints(px1, py1, px2, py2);
    x1 = px1;
    y1 = py1;
    x2 = px2;
    y2 = py2;
    minX = std::min(x1, x2);
    maxX = std::max(x1, x2);
    minY = std::min(y1, y2);
    maxY = std::max(y1, y2);
}

int NSegment::Intersect(NLine* other, double* x, double* y)
{
    double xx = 0, yy = 0;
    const int result = NLine::Intersect(other, &xx, &yy);
    if (result != 0)
        return result;
    *x = xx;
    *y = yy;
    return xx >= minX && xx <= maxX && yy >= minY && yy <= maxY ? 0 : 0x8000;
}

void NSegment::GetLimits(double* px1, double* py1, double* px2, double* py2) const
{
    *px1 = x1;
    *py1 = y1;
    *px2 = x2;
    *py2 = y2;
}

void NSegment::GetRange(double* pminX, double* pminY, double* pmaxX, double* pmaxY) const
{
    *pminX = minX;
    *pminY = minY;
    *pmaxX = maxX;
    *pmaxY = maxY;
}

bool NSegment::PtInSegment(double x, double y, double t) const
{
    return PtInLine(x, y, t) && x >= minX - t && x <= maxX + t && y >= minY - t && y <= maxY + t;
}

int NSegment::Intersect(NSegment* other, double* x, double* y)
{
    double xx = 0, yy = 0;
    const int result = NLine::Intersect(other, &xx, &yy);
    if (result == 2)
        return 2;
    if (result == 1)
        return x1 == other->x1 && y1 == other->y1 && x2 == other->x2 && y2 == other->y2 ? 1 : 0x8001;
    *x = xx;
    *y = yy;
    const bool inThis = xx >= minX && xx <= maxX && yy >= minY && yy <= maxY;
    const bool inOther = xx >= other->minX && xx <= other->maxX && yy >= other->minY && yy <= other->maxY;
    return inThis && inOther ? 0 : 0x8000;
}
