#include "CSegment.h"

#include <algorithm>

CSegment::CSegment(double x1, double y1, double x2, double y2)
{
    CSegment::RedefineByPoints(x1, y1, x2, y2);
}

CSegment::~CSegment() = default;

void CSegment::RedefineByPoints(double x1, double y1, double x2, double y2)
{
    CLine::RedefineByPoints(x1, y1, x2, y2);
    _x1 = x1;
    _y1 = y1;
    _x2 = x2;
    _y2 = y2;
    _minX = std::min(x1, x2);
    _minY = std::min(y1, y2);
    _maxX = std::max(x1, x2);
    _maxY = std::max(y1, y2);
}

bool CSegment::_inRange(double x, double y) const
{
    return _minX <= x && x <= _maxX && _minY <= y && y <= _maxY;
}

int CSegment::Intersect(CLine* other, double* x, double* y)
{
    const int code = CLine::Intersect(other, x, y);
    if (code != 0)
        return code;
    return _inRange(*x, *y) ? 0 : kOutside;
}

void CSegment::GetLimits(double* x1, double* y1, double* x2, double* y2)
{
    *x1 = _x1;
    *y1 = _y1;
    *x2 = _x2;
    *y2 = _y2;
}

void CSegment::GetRange(double* minX, double* minY, double* maxX, double* maxY)
{
    *minX = _minX;
    *minY = _minY;
    *maxX = _maxX;
    *maxY = _maxY;
}

bool CSegment::PtInSegment(double x, double y, double t)
{
    return PtInLine(x, y, t) && _minX - t <= x && x <= _maxX + t && _minY - t <= y && y <= _maxY + t;
}

int16_t CSegment::Intersect(CSegment* other, double* x, double* y)
{
    const int code = CLine::Intersect(other, x, y);
    if (code == 2)
        return 2;
    if (code == 1)
        return _x1 == other->_x1 && _y1 == other->_y1 && _x2 == other->_x2 && _y2 == other->_y2 ? 1
                                                                                               : kSameLine;
    return _inRange(*x, *y) && other->_inRange(*x, *y) ? 0 : kOutside;
}
