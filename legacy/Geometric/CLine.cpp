/*
 * Forwards each call to the line record held in _line, adding this class's rules where angles,
 * tolerances or crossings need them. Constructors and redefinitions set only the equation, so the
 * norm and angle must be prepared again after each change before anything that depends on them is
 * called.
 */
#include "CLine.h"

namespace {
// The written turn constants; the crossing's x on a line with A = 0 comes
// from both lines' equations; every tolerance is an interval.
constexpr qelline::TLineRules kRules = {CLine::kQuarterTurn, CLine::kHalfTurn, true, true};
} // namespace

CLine::CLine(double slope, double intercept)
{
    _line.Explicit(slope, intercept);
}

CLine::CLine(double a, double b, double c)
{
    _line.General(a, b, c);
}

CLine::CLine(double x1, double y1, double x2, double y2)
{
    _line.Points(x1, y1, x2, y2);
}

CLine::~CLine() = default;

void CLine::RedefineByExplicit(double slope, double intercept)
{
    _line.Explicit(slope, intercept);
}

void CLine::RedefineByGeneral(double a, double b, double c)
{
    _line.General(a, b, c);
}

void CLine::RedefineByPoints(double x1, double y1, double x2, double y2)
{
    _line.Points(x1, y1, x2, y2);
}

void CLine::RedefineBySlopAndPoint(double slope, double x, double y)
{
    _line.SlopeAndPoint(slope, x, y);
}

void CLine::InitDistance()
{
    _line.InitDistance();
}

void CLine::InitAngle()
{
    _line.InitAngle(kRules);
}

// All three pointers are written without a test, so none may be null.
void CLine::GetParameters(double* a, double* b, double* c)
{
    *a = _line.a;
    *b = _line.b;
    *c = _line.c;
}

double CLine::GetSlope()
{
    return _line.slope;
}

double CLine::GetY0()
{
    return _line.intercept;
}

double CLine::GetAngle()
{
    return _line.angle;
}

double CLine::CalculateX(double y)
{
    return _line.XAt(y);
}

double CLine::CalculateY(double x)
{
    return _line.YAt(x);
}

bool CLine::PtInLine(double x, double y, double t)
{
    return _line.Holds(x, y, t, kRules);
}

// Reads the other line's record directly, so no override in a derived class takes part.
int CLine::Intersect(CLine* other, double* x, double* y)
{
    return _line.Intersect(other->_line, kRules, x, y);
}

// Uses the stored angles of both lines, so InitAngle must have run on each since its last
// redefinition.
double CLine::MinAngle(CLine* other)
{
    return _line.MinAngle(other->_line, kRules);
}

double CLine::Distance(double x, double y)
{
    return _line.Distance(x, y);
}

void CLine::LinePointsByDistance(double x, double y, double distance, double* ox, double* oy)
{
    _line.Along(x, y, distance, ox, oy);
}
