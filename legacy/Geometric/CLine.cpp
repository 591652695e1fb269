#include "CLine.h"

#include <cmath>

CLine::CLine(double slope, double intercept)
{
    CLine::RedefineByExplicit(slope, intercept);
}

CLine::CLine(double a, double b, double c)
{
    CLine::RedefineByGeneral(a, b, c);
}

CLine::CLine(double x1, double y1, double x2, double y2)
{
    CLine::RedefineByPoints(x1, y1, x2, y2);
}

CLine::~CLine() = default;

void CLine::_resetDerived()
{
    _norm = 0;
    _angle = 0;
    _cosine = 1;
    _sine = 0;
}

void CLine::RedefineByExplicit(double slope, double intercept)
{
    _form().Explicit(slope, intercept);
    _resetDerived();
}

void CLine::RedefineByGeneral(double a, double b, double c)
{
    _form().General(a, b, c);
    _resetDerived();
}

void CLine::RedefineByPoints(double x1, double y1, double x2, double y2)
{
    _form().Points(x1, y1, x2, y2);
    _resetDerived();
}

void CLine::RedefineBySlopAndPoint(double slope, double x, double y)
{
    _form().SlopeAndPoint(slope, x, y);
    _resetDerived();
}

void CLine::InitDistance()
{
    _norm = std::sqrt(_a * _a + _b * _b);
}

void CLine::InitAngle()
{
    if (_slope == kVertical) {
        _angle = kQuarterTurn;
        _cosine = 0;
        _sine = 1;
        return;
    }
    _angle = std::atan(_slope);
    _cosine = std::cos(_angle);
    _sine = std::sin(_angle);
}

void CLine::GetParameters(double* a, double* b, double* c)
{
    *a = _a;
    *b = _b;
    *c = _c;
}

double CLine::GetSlope()
{
    return _slope;
}

double CLine::GetY0()
{
    return _intercept;
}

double CLine::GetAngle()
{
    return _angle;
}

double CLine::CalculateX(double y)
{
    return _a == 0 ? kVertical : (-_b * y - _c) / _a;
}

double CLine::CalculateY(double x)
{
    return _slope == kVertical ? kVertical : _slope * x + _intercept;
}

bool CLine::PtInLine(double x, double y, double t)
{
    if (_a == 0 && _b == 0)
        return false;
    if (_a == 0) {
        const double at = -_c / _b;
        return at - t <= y && y <= at + t;
    }
    if (_b == 0) {
        const double at = -_c / _a;
        return at - t <= x && x <= at + t;
    }
    if (_slope > -1 && _slope < 1) {
        const double yl = (-_a * x - _c) / _b;
        return yl - t <= y && y <= yl + t;
    }
    const double xl = (-_b * y - _c) / _a;
    return xl - t <= x && x <= xl + t;
}

int CLine::Intersect(CLine* other, double* x, double* y)
{
    if (_slope == other->_slope)
        return _intercept == other->_intercept ? 1 : 2;
    const double yy = (_c * other->_a - _a * other->_c) / (_a * other->_b - _b * other->_a);
    const double xx =
        _a != 0 ? (-_b * yy - _c) / _a : (other->_c + (other->_b - _b) * yy - _c) / (_a - other->_a);
    *x = xx;
    *y = yy;
    return 0;
}

double CLine::MinAngle(CLine* other)
{
    const double d = other->_angle - _angle;
    if (d > kQuarterTurn)
        return d - kHalfTurn;
    if (d < -kQuarterTurn)
        return d + kHalfTurn;
    return d;
}

double CLine::Distance(double x, double y)
{
    return _norm == 0 ? 0 : std::fabs(_a * x + _b * y + _c) / _norm;
}

void CLine::LinePointsByDistance(double x, double y, double distance, double* ox, double* oy)
{
    *ox = x + distance * _cosine;
    *oy = y + distance * _sine;
}
