#pragma once

// NGrid: a deformation grid of 16-bit integer points (the host's Point, v
// then h): a lattice of rows x columns points whose every 2 x 2 block of
// neighbours is a cell ("sector"); cell (r, c) has the corners (r, c),
// (r, c + 1), (r + 1, c + 1) and (r + 1, c). Rows are the first index and run
// downwards (v), columns the second and run to the right (h).
//
// Computed coordinates are rounded half away from zero and held within the
// 16-bit range. Indices out of range make an operation answer false and
// change nothing. A grid is a plain value: copies are deep, nothing locks.
//
// Stream (big-endian): rows, columns and element size 4 as 32-bit signed
// integers, then every point row by row as 16-bit v and h.

#include "NArray2D.h"
#include "qelTypes.h"

#include <cstddef>
#include <cstdint>

class NGrid {
public:
    NGrid();
    NGrid(const NGrid& other);
    NGrid& operator=(const NGrid& other);
    virtual ~NGrid();

    // 2 x 2 points: p1 top-left, p2 top-right, p3 bottom-left, p4
    // bottom-right.
    virtual bool Create(Point p1, Point p2, Point p3, Point p4);
    // (rows + 1) x (cols + 1) points between the four corners.
    virtual bool Create(Point p1, Point p2, Point p3, Point p4, int rows, int cols);
    virtual bool Create(Rect r, int rows, int cols);
    // Polar grids of (rows + 1) x (cols + 1) points around the centre: row 0
    // at radiusFirst, row `rows` at radiusLast; column 0 straight above the
    // centre, then clockwise over the full circle, or over `span` degrees
    // centred on the top. Both counts must be positive (false, unchanged).
    virtual bool Create(Point centre, short radiusLast, short radiusFirst, int rows, int cols);
    virtual bool Create(Point centre, short radiusLast, short radiusFirst, double span, int rows, int cols);

    // A row (column) of midpoints between every two rows (columns); true.
    virtual bool MultiplyRows();
    // Every second row removed: only for an odd row count (false, unchanged).
    virtual bool DivideRows();
    virtual bool MultiplyColumns();
    // Every second column removed: only for an odd count of at least 3.
    virtual bool DivideColumns();

    // Resizes, keeping the overlapping points; new points are (0, 0).
    virtual bool SetNumOfPoints(int rows, int cols);
    virtual void GetNumOfPoints(int* rows, int* cols) const;
    virtual void GetNumOfSectors(int* rows, int* cols) const;
    virtual bool GetPoint(int row, int col, Point* p) const;
    virtual bool SetPoint(int row, int col, Point p);
    // p' = origin + (p - origin) * (size + delta) / size on each axis: the
    // point stretched about origin as a box of extent size grows by delta.
    virtual bool ProportionPoint(int row, int col, Point origin, Point size, Point delta);
    // Fills every point but the corners by linear interpolation: the left
    // and right columns between their ends, then each row between its ends.
    virtual void Cuadricule();
    virtual void Offset(short dh, short dv);
    virtual void Scale(double factor);
    virtual void Scale(double factorH, double factorV);

    // The first point (row-major) whose window g - t .. g + t + 1 holds pt
    // on both axes; t is the low 16 bits of *tolerance, 1 when null. The
    // scaled forms compare the grid scaled (and rounded), the offset form
    // moved by -offset. False with row and col -1 when none.
    virtual bool SearchPt(Point pt, int* row, int* col, int* tolerance) const;
    virtual bool SearchPt(Point pt, double scale, int* row, int* col, int* tolerance) const;
    virtual bool SearchPt(Point pt, double scale, Point offset, int* row, int* col, int* tolerance) const;
    // The first grid segment within *tolerance (1 when null) of pt: the
    // horizontal segments row by row, then the vertical ones. False with all
    // four -1 when none.
    virtual bool SearchLine(Point pt, int* row1, int* col1, int* row2, int* col2, int* tolerance) const;
    virtual bool SearchLine(Point pt, double scale, int* row1, int* col1, int* row2, int* col2,
                            int* tolerance) const;
    virtual bool SearchLine(Point pt, double scale, Point offset, int* row1, int* col1, int* row2, int* col2,
                            int* tolerance) const;

    // The corners of cell (row, col): top-left, top-right, bottom-right,
    // bottom-left; those that exist are written, true when all four do.
    virtual bool GetSector(int row, int col, Point* p1, Point* p2, Point* p3, Point* p4) const;
    // The grid's corners in the same order, each written when it exists.
    virtual void GetGrid(Point* p1, Point* p2, Point* p3, Point* p4) const;
    // The bounding rectangle of a cell; all sides 0 and false without it.
    virtual bool RectSector(int row, int col, Rect* r) const;
    // The bounding rectangle of all points; (32767, 32767, -32768, -32768)
    // for an empty grid.
    virtual void RectGrid(Rect* r) const;

    // The first point, null when empty; nothing locks.
    virtual void* Lock();
    virtual void Unlock();
    virtual bool IsLocked() const;

    virtual size_t GetStreamSize() const;
    // Writes GetStreamSize() bytes; 0.
    virtual int SaveToStream(char* out) const;
    // Reads a stream of `length` bytes: 0, or -1 with the grid unchanged
    // when the element size is not 4, a count is negative or the points do
    // not lie within the bytes.
    virtual int LoadFromStream(const char* in, size_t length);

    virtual void InitGrid();
    virtual void DisposeGrid();
    virtual void CopyGrid(const NGrid& other);

    // The points, for the float grid's conversion.
    const NArray2D<Point>& Points() const { return _points; }

protected:
    NArray2D<Point> _points;
};
