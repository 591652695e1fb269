#pragma once

#include "NBaseObject.h"
#include "ULineForm.h"

// A straight line kept in general form a*x + b*y + c = 0 together with its
// slope and intercept (y = slope*x + y0). Vertical lines made from points or
// from a general form with b = 0 hold the sentinel kVertical (2^32 - 1) as
// slope and intercept. The norm and angle are computed on demand
// (InitDistance, InitAngle); every definition resets them to norm 0, angle
// 0, cosine 1, sine 0. Tolerances are the caller's, along one axis.
class NLine : public NBaseObject {
    NDECLARE_DYNAMIC(NLine)
public:
    static constexpr double kVertical = qelline::kVertical;

    NLine() = default;
    NLine(double slope, double q);
    NLine(double a, double b, double c);
    NLine(double x1, double y1, double x2, double y2);
    ~NLine() override;

    virtual void RedefineByExplicit(double slope, double q);
    virtual void RedefineByGeneral(double a, double b, double c);
    virtual void RedefineByPoints(double x1, double y1, double x2, double y2);
    virtual void RedefineBySlopAndPoint(double slope, double x, double y);
    virtual void InitDistance();
    virtual void InitAngle();
    virtual void GetParameters(double* a, double* b, double* c) const;
    virtual double GetSlope() const { return slope; }
    virtual double GetY0() const { return y0; }
    virtual double GetAngle() const { return angle; }
    // (-c - b*y)/a, or the sentinel when a is 0.
    virtual double CalculateX(double y) const;
    // slope*x + y0, or the sentinel for a vertical line.
    virtual double CalculateY(double x) const;
    virtual bool PtInLine(double x, double y, double tolerance) const;
    // 0 and the crossing; 1 coincident, 2 parallel (outputs untouched).
    virtual int Intersect(NLine* other, double* x, double* y);
    virtual double MinAngle(NLine* other) const;
    // |a*x + b*y + c| / norm, 0 while the norm is not computed.
    virtual double Distance(double x, double y) const;
    // The point at distance d from (x, y) along the line's direction.
    virtual void LinePointsByDistance(double x, double y, double distance, double* ox, double* oy) const;

protected:
    void _resetDerived();
    qelline::TLineForm _form() { return {a, b, c, slope, y0}; }

    double a = 0, b = 0, c = 0, slope = 0, y0 = 0, norm = 0, angle = 0, cosine = 1, sine = 0;
};

// A line segment: its line, its end points as given and their range.
class NSegment : public NLine {
    NDECLARE_DYNAMIC(NSegment)
public:
    NSegment() = default;
    NSegment(double x1, double y1, double x2, double y2);
    ~NSegment() override;

    void RedefineByPoints(double x1, double y1, double x2, double y2) override;
    // With a line: the line result (1, 2), 0 within the range, else 0x8000.
    int Intersect(NLine* other, double* x, double* y) override;
    virtual void GetLimits(double* x1, double* y1, double* x2, double* y2) const;
    virtual void GetRange(double* minX, double* minY, double* maxX, double* maxY) const;
    virtual bool PtInSegment(double x, double y, double tolerance) const;
    // 2 parallel; coincident: 1 for the same end points in the same order,
    // else 0x8001; a crossing: 0 within both ranges, else 0x8000.
    virtual int Intersect(NSegment* other, double* x, double* y);

protected:
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, minX = 0, minY = 0, maxX = 0, maxY = 0;
};
