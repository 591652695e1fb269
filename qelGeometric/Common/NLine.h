#pragma once

#include "NBaseObject.h"
#include "ULineMaths.h"

// A straight line kept in general form a*x + b*y + c = 0 together with its
// slope and intercept (y = slope*x + y0); its maths are those of
// qelline::TLine, with this class's rules. Vertical lines made from points
// or from a general form with b = 0 hold the sentinel kVertical (2^32 - 1)
// as slope and intercept. The norm and angle are computed on demand
// (InitDistance, InitAngle); every definition resets them to norm 0, angle
// 0, cosine 1, sine 0. Tolerances are the caller's, along one axis.
class NLine : public NBaseObject {
    NDECLARE_DYNAMIC(NLine)
public:
    static constexpr double kVertical = qelline::kVertical;
    // The library's turn constants; the crossing's x on a line with a = 0
    // comes from the other line alone; an axis-parallel line holds what lies
    // within the tolerance of it.
    static constexpr qelline::TLineRules kRules = {1.5707963268, 3.1415926536, false, false};

    NLine() = default;
    NLine(double slope, double q) { line.Explicit(slope, q); }
    NLine(double a, double b, double c) { line.General(a, b, c); }
    NLine(double x1, double y1, double x2, double y2) { line.Points(x1, y1, x2, y2); }
    ~NLine() override;

    virtual void RedefineByExplicit(double slope, double q) { line.Explicit(slope, q); }
    virtual void RedefineByGeneral(double a, double b, double c) { line.General(a, b, c); }
    virtual void RedefineByPoints(double x1, double y1, double x2, double y2) { line.Points(x1, y1, x2, y2); }
    virtual void RedefineBySlopAndPoint(double slope, double x, double y) { line.SlopeAndPoint(slope, x, y); }
    virtual void InitDistance() { line.InitDistance(); }
    virtual void InitAngle() { line.InitAngle(kRules); }
    // Each pointer may be null.
    virtual void GetParameters(double* a, double* b, double* c) const;
    virtual double GetSlope() const { return line.slope; }
    virtual double GetY0() const { return line.intercept; }
    virtual double GetAngle() const { return line.angle; }
    // (-c - b*y)/a, or the sentinel when a is 0.
    virtual double CalculateX(double y) const { return line.XAt(y); }
    // slope*x + y0, or the sentinel for a vertical line.
    virtual double CalculateY(double x) const { return line.YAt(x); }
    virtual bool PtInLine(double x, double y, double t) const { return line.Holds(x, y, t, kRules); }
    // 0 and the crossing; 1 coincident, 2 parallel (outputs untouched).
    virtual int Intersect(NLine* other, double* x, double* y)
    {
        return line.Intersect(other->line, kRules, x, y);
    }
    virtual double MinAngle(NLine* other) const { return line.MinAngle(other->line, kRules); }
    // |a*x + b*y + c| / norm, 0 while the norm is not computed.
    virtual double Distance(double x, double y) const { return line.Distance(x, y); }
    // The point at distance d from (x, y) along the line's direction.
    virtual void LinePointsByDistance(double x, double y, double d, double* ox, double* oy) const
    {
        line.Along(x, y, d, ox, oy);
    }

protected:
    // a, b, c, slope, y0, norm, angle, cosine and sine, in this order.
    qelline::TLine line;
};

// A line segment: its line, its end points as given and their range.
class NSegment : public NLine {
    NDECLARE_DYNAMIC(NSegment)
public:
    NSegment() = default;
    NSegment(double x1, double y1, double x2, double y2) { NSegment::RedefineByPoints(x1, y1, x2, y2); }
    ~NSegment() override;

    void RedefineByPoints(double x1, double y1, double x2, double y2) override
    {
        NLine::RedefineByPoints(x1, y1, x2, y2);
        segment.Points(x1, y1, x2, y2);
    }
    // With a line: the line result (1, 2), 0 within the range, else 0x8000.
    int Intersect(NLine* other, double* x, double* y) override
    {
        return segment.Against(NLine::Intersect(other, x, y), x, y, 0x8000);
    }
    virtual void GetLimits(double* x1, double* y1, double* x2, double* y2) const
    {
        segment.Ends(x1, y1, x2, y2);
    }
    virtual void GetRange(double* minX, double* minY, double* maxX, double* maxY) const
    {
        segment.Range(minX, minY, maxX, maxY);
    }
    virtual bool PtInSegment(double x, double y, double t) const
    {
        return PtInLine(x, y, t) && segment.InRange(x, y, t);
    }
    // 2 parallel; coincident: 1 for the same end points in the same order,
    // else 0x8001; a crossing: 0 within both ranges, else 0x8000.
    virtual int Intersect(NSegment* other, double* x, double* y)
    {
        return segment.Against(other->segment, NLine::Intersect(other, x, y), x, y, 0x8001, 0x8000);
    }

protected:
    // x1, y1, x2, y2, then minX, minY, maxX, maxY.
    qelline::TSegment segment;
};
