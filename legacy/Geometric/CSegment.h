#pragma once

// CSegment: the bounded piece of a line between two end points, kept in the
// order they were passed, with their ranges (least and greatest x and y).
//
// Intersection codes (16-bit): 0 crossing within the ranges, 1 the same
// line (segments: the same end points in the same order), 2 parallel,
// kOutside (-32768) lines that cross outside a segment (the point is
// written), kSameLine (-32767) on one line but not the same segment.
#include "CLine.h"

#include <cstdint>

class CSegment : public CLine {
public:
    static constexpr int16_t kOutside = -32768;
    static constexpr int16_t kSameLine = -32767;

    CSegment() = default;
    CSegment(double x1, double y1, double x2, double y2);
    ~CSegment() override;

    void RedefineByPoints(double x1, double y1, double x2, double y2) override;
    // Against a line: its codes 1 and 2; a crossing within this segment's
    // ranges 0, else kOutside.
    int Intersect(CLine* other, double* x, double* y) override;
    virtual void GetLimits(double* x1, double* y1, double* x2, double* y2);
    virtual void GetRange(double* minX, double* minY, double* maxX, double* maxY);
    // On the line within the tolerance, and within the ranges widened by it.
    virtual bool PtInSegment(double x, double y, double tolerance);
    virtual int16_t Intersect(CSegment* other, double* x, double* y);

private:
    // The end points x1, y1, x2, y2, then the least x and y and the greatest.
    qelline::TSegment _segment;
};
