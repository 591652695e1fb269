#pragma once

// CLine: a straight line of the plane, kept in general form A*x + B*y + C = 0
// together with its slope (dy/dx) and intercept (y at x = 0); its maths are
// those of qelline::TLine, with this class's rules. A vertical
// line holds the marker kVertical (2^32 - 1) as slope and intercept; a line
// defined explicitly as vertical keeps its x position in the intercept.
//
// The norm and the angle are derived on request: every redefinition leaves
// norm 0, angle 0, cosine 1 and sine 0, and Distance, GetAngle, MinAngle and
// LinePointsByDistance mean something only after InitDistance / InitAngle.
// Angles are radians. The grids pass a point's h as x and its v as y.
#include "ULineMaths.h"

class CLine {
public:
    static constexpr double kVertical = qelline::kVertical;
    static constexpr double kQuarterTurn = 1.570796327;
    static constexpr double kHalfTurn = 3.141592654;

    CLine() = default;
    CLine(double slope, double intercept);
    CLine(double a, double b, double c);
    CLine(double x1, double y1, double x2, double y2);
    virtual ~CLine();

    virtual void RedefineByExplicit(double slope, double intercept);
    virtual void RedefineByGeneral(double a, double b, double c);
    virtual void RedefineByPoints(double x1, double y1, double x2, double y2);
    virtual void RedefineBySlopAndPoint(double slope, double x, double y);
    virtual void InitDistance();
    virtual void InitAngle();
    virtual void GetParameters(double* a, double* b, double* c);
    virtual double GetSlope();
    virtual double GetY0();
    virtual double GetAngle();
    // (-B*y - C) / A, or the marker when A is 0.
    virtual double CalculateX(double y);
    // slope*x + intercept, or the marker for a vertical line.
    virtual double CalculateY(double x);
    // Within the tolerance along the axis in which the line is flatter.
    virtual bool PtInLine(double x, double y, double tolerance);
    // 0 and the crossing point; 1 the same line, 2 parallel (nothing
    // written for 1 and 2). Lines are the same when slopes and intercepts
    // are equal, so any two vertical lines are the same line.
    virtual int Intersect(CLine* other, double* x, double* y);
    // The other line's angle minus this one's, folded into a quarter turn
    // either way.
    virtual double MinAngle(CLine* other);
    // |A*x + B*y + C| / norm; 0 while the norm is 0.
    virtual double Distance(double x, double y);
    // (x, y) moved by the distance along the line's direction.
    virtual void LinePointsByDistance(double x, double y, double distance, double* ox, double* oy);

protected:
    // A, B, C, slope, intercept, norm, angle, cosine and sine, in this order.
    qelline::TLine _line;
};
