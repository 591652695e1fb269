#pragma once

// NFGrid: the deformation grid of NGrid with 32-bit float points (FPoint, v
// then h), the form in which the simulation model keeps its grids.
//
// Coordinates are stored as computed, without rounding; only the bounding
// rectangles and the hit test round (half away from zero) to 32-bit
// integers. The polar radii are doubles. An integer grid converts through
// CopyGrid(const NGrid&) or operator=(const NGrid&).
//
// Stream (big-endian): rows, columns and element size 8 as 32-bit signed
// integers, then every point row by row as IEEE-754 single-precision v and h.

#include "NArray2D.h"
#include "NGrid.h"
#include "qelTypes.h"

#include <cstddef>
#include <cstdint>

class NFGrid {
public:
    using FPoint = qelTypes::FPoint;
    using VRect = qelTypes::VRect;

    NFGrid();
    NFGrid(const NFGrid& other);
    NFGrid& operator=(const NFGrid& other);
    NFGrid& operator=(const NGrid& other);
    virtual ~NFGrid();

    virtual bool Create(FPoint p1, FPoint p2, FPoint p3, FPoint p4);
    virtual bool Create(FPoint p1, FPoint p2, FPoint p3, FPoint p4, int rows, int cols);
    // The rectangle's sides as floats.
    virtual bool Create(VRect r, int rows, int cols);
    // Polar grids as NGrid's, stored unrounded; counts must be positive.
    virtual bool Create(FPoint centre, double radiusLast, double radiusFirst, int rows, int cols);
    virtual bool Create(FPoint centre, double radiusLast, double radiusFirst, double span, int rows,
                        int cols);

    virtual bool MultiplyRows();
    virtual bool DivideRows();
    virtual bool MultiplyColumns();
    virtual bool DivideColumns();

    virtual bool SetNumOfPoints(int rows, int cols);
    virtual void GetNumOfPoints(int* rows, int* cols) const;
    virtual void GetNumOfSectors(int* rows, int* cols) const;
    virtual bool GetPoint(int row, int col, FPoint* p) const;
    virtual bool SetPoint(int row, int col, FPoint p);
    // (p - origin) * ((size + delta) / size) + origin on each axis.
    virtual bool ProportionPoint(int row, int col, FPoint origin, FPoint size, FPoint delta);
    // (p - origin) * factor + origin, fh for h and fv for v.
    virtual bool ProportionPoint(int row, int col, FPoint origin, float fh, float fv);
    virtual void Cuadricule();
    virtual void Offset(float dh, float dv);
    virtual void Scale(double factor);
    virtual void Scale(double factorH, double factorV);

    // As NGrid's, with a float tolerance (1 when null); the point and the
    // window's bounds are rounded to integers before they are compared.
    virtual bool SearchPt(FPoint pt, int* row, int* col, float* tolerance) const;
    virtual bool SearchPt(FPoint pt, double scale, int* row, int* col, float* tolerance) const;
    virtual bool SearchPt(FPoint pt, double scale, FPoint offset, int* row, int* col, float* tolerance) const;
    virtual bool SearchLine(FPoint pt, int* row1, int* col1, int* row2, int* col2, float* tolerance) const;
    virtual bool SearchLine(FPoint pt, double scale, int* row1, int* col1, int* row2, int* col2,
                            float* tolerance) const;
    virtual bool SearchLine(FPoint pt, double scale, FPoint offset, int* row1, int* col1, int* row2,
                            int* col2, float* tolerance) const;

    virtual bool GetSector(int row, int col, FPoint* p1, FPoint* p2, FPoint* p3, FPoint* p4) const;
    virtual void GetGrid(FPoint* p1, FPoint* p2, FPoint* p3, FPoint* p4) const;
    // Each side rounded half away from zero.
    virtual bool RectSector(int row, int col, VRect* r) const;
    // All four sides -2147483648 for an empty grid.
    virtual void RectGrid(VRect* r) const;

    virtual void* Lock();
    virtual void Unlock();
    virtual bool IsLocked() const;

    virtual size_t GetStreamSize() const;
    virtual int SaveToStream(char* out) const;
    // 0, or -1 with the grid unchanged when the element size is not 8, a
    // count is negative or the points do not lie within `length` bytes.
    virtual int LoadFromStream(const char* in, size_t length);

    virtual void InitGrid();
    virtual void DisposeGrid();
    virtual void CopyGrid(const NFGrid& other);
    // Each Point becomes an FPoint of the same values.
    virtual void CopyGrid(const NGrid& other);

    const NArray2D<FPoint>& Points() const { return _points; }

protected:
    NArray2D<FPoint> _points;
};
