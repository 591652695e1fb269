/*
 * Keeps an unbounded line and the segment's ends side by side, both set by RedefineByPoints.
 * Crossings and point tests are first worked out on the line, then narrowed by the ends.
 */
#include "CSegment.h"

CSegment::CSegment(double x1, double y1, double x2, double y2)
{
    CSegment::RedefineByPoints(x1, y1, x2, y2);
}

CSegment::~CSegment() = default;

void CSegment::RedefineByPoints(double x1, double y1, double x2, double y2)
{
    CLine::RedefineByPoints(x1, y1, x2, y2);
    _segment.Points(x1, y1, x2, y2);
}

int CSegment::Intersect(CLine* other, double* x, double* y)
{
    // Against receives pointers, so it sees the crossing that the line test has just written.
    return _segment.Against(CLine::Intersect(other, x, y), x, y, kOutside);
}

void CSegment::GetLimits(double* x1, double* y1, double* x2, double* y2)
{
    _segment.Ends(x1, y1, x2, y2);
}

void CSegment::GetRange(double* minX, double* minY, double* maxX, double* maxY)
{
    _segment.Range(minX, minY, maxX, maxY);
}

bool CSegment::PtInSegment(double x, double y, double t)
{
    return PtInLine(x, y, t) && _segment.InRange(x, y, t);
}

int16_t CSegment::Intersect(CSegment* other, double* x, double* y)
{
    // The qualified call selects the unbounded line test; an unqualified one would pick this
    // overload again and recurse without end.
    const int code = CLine::Intersect(other, x, y);
    return int16_t(_segment.Against(other->_segment, code, x, y, kSameLine, kOutside));
}
