#pragma once

// TGridMesh: the deformation grid written once for the integer grid (CGrid)
// and the float grid (CFGrid), over the coordinate rules of
// TGridTraitsLegacy.h. A grid is rows x columns points, each joined to its
// right and lower neighbours, so (rows - 1) x (columns - 1) quadrilateral
// sectors cover a region; sector (i, j) has the corners (i, j), (i, j + 1),
// (i + 1, j + 1), (i + 1, j), clockwise from the top left. Rows are the
// first index and grow with v, columns grow with h.
//
// The points live in a CArray2D of the grid's memory controller (not
// owned). Every pass over many points locks the array once. Out-of-range
// indices answer false, -1 or zero rectangles and change nothing.
//
// Stream: the array's stream (rows, columns, item size as big-endian 32-bit
// values), then the points row after row, each v then h big-endian.
#include "CArray2D.h"
#include "CSegment.h"
#include "TGridTraitsLegacy.h"
#include "UPolar.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

class CMemoryController;

template <typename Traits> class TGridMesh {
public:
    using CoordTraits = Traits;
    using Pt = typename Traits::Pt;
    using Coord = typename Traits::Coord;
    using Radius = typename Traits::Radius;
    using Tolerance = typename Traits::Tolerance;
    using Box = typename Traits::Box;
    static constexpr double kPi = 3.141592654;

    explicit TGridMesh(CMemoryController* controller) { InitGrid(controller); }
    TGridMesh(const TGridMesh& source)
    {
        InitGrid(source._controller);
        CopyGrid(source);
    }
    TGridMesh& operator=(const TGridMesh& source)
    {
        if (&source != this)
            CopyGrid(source);
        return *this;
    }
    virtual ~TGridMesh() = default;

    // A 2 x 2 grid: (0, 0) = a, (0, 1) = b, (1, 0) = c, (1, 1) = d.
    virtual bool Create(Pt a, Pt b, Pt c, Pt d)
    {
        if (!_reshape(2, 2))
            return false;
        CLockedArray2D lock(_points.get());
        _put(0, 0, a);
        _put(0, 1, b);
        _put(1, 0, c);
        _put(1, 1, d);
        return true;
    }

    // (rows + 1) x (columns + 1) points between the four corners.
    virtual bool Create(Pt topLeft, Pt topRight, Pt bottomLeft, Pt bottomRight, int rows, int columns)
    {
        if (rows < 0 || columns < 0 || rows == INT_MAX || columns == INT_MAX || !_reshape(rows + 1, columns + 1))
            return false;
        {
            CLockedArray2D lock(_points.get());
            _put(0, 0, topLeft);
            _put(0, columns, topRight);
            _put(rows, 0, bottomLeft);
            _put(rows, columns, bottomRight);
        }
        Cuadricule();
        return true;
    }

    virtual bool Create(Box r, int rows, int columns)
    {
        return Create(Traits::FromBox(r.top, r.left), Traits::FromBox(r.top, r.right),
                      Traits::FromBox(r.bottom, r.left), Traits::FromBox(r.bottom, r.right), rows, columns);
    }

    // Polar grids: row 0 on radius r2, the last row on r1; column 0 straight
    // up from the centre, the columns clockwise over the full circle (the
    // last one on the first) or over `span` degrees centred on straight up.
    // Both sector counts must be at least 1 (false, unchanged).
    virtual bool Create(Pt centre, Radius r1, Radius r2, int rows, int columns)
    {
        return _polar(centre, r1, r2, nullptr, rows, columns);
    }
    virtual bool Create(Pt centre, Radius r1, Radius r2, double span, int rows, int columns)
    {
        return _polar(centre, r1, r2, &span, rows, columns);
    }

    // A row (column) of midpoints between every two; false for a grid with
    // no points or when the array cannot grow.
    virtual bool MultiplyRows() { return _multiply(true); }
    // Every second row removed; only when rows - 1 is even.
    virtual bool DivideRows() { return _divide(true); }
    virtual bool MultiplyColumns() { return _multiply(false); }
    // Every second column removed; only when columns - 1 is even and there
    // are at least 3 columns.
    virtual bool DivideColumns() { return _divide(false); }

    // Keeps the points of the common area; new points are (0, 0).
    virtual bool SetNumOfPoints(int rows, int columns)
    {
        return _points->Resize(rows, columns, Traits::kItemSize, 1) == 0;
    }
    virtual void GetNumOfPoints(int* rows, int* columns) const { _points->GetSize(rows, columns); }
    virtual void GetNumOfSectors(int* rows, int* columns) const
    {
        _points->GetSize(rows, columns);
        *rows -= 1;
        *columns -= 1;
    }
    virtual bool GetPoint(int row, int column, Pt* p) const
    {
        return _points->GetItem(row, column, reinterpret_cast<char*>(p));
    }
    virtual bool SetPoint(int row, int column, Pt p)
    {
        return _points->SetItem(row, column, reinterpret_cast<char*>(&p));
    }

    // Moves one point as if the box of size `extent` anchored at `origin`
    // grew by `change`.
    virtual bool ProportionPoint(int row, int column, Pt origin, Pt extent, Pt change)
    {
        Pt p;
        if (!GetPoint(row, column, &p))
            return false;
        p.h = Traits::Proportion(p.h, origin.h, extent.h, change.h);
        p.v = Traits::Proportion(p.v, origin.v, extent.v, change.v);
        return SetPoint(row, column, p);
    }

    // Fills the grid from its corners: the side columns first, then every
    // row between its end points (the bilinear mesh of the corners).
    virtual void Cuadricule()
    {
        int rows, columns;
        GetNumOfPoints(&rows, &columns);
        if (rows == 0 || columns == 0)
            return;
        CLockedArray2D lock(_points.get());
        if (rows >= 3)
            for (int side : {0, columns - 1}) {
                const Pt a = _at(0, side), b = _at(rows - 1, side);
                for (int i = 1; i <= rows - 2; ++i)
                    _put(i, side, _between(a, b, i, rows - 1));
            }
        if (columns >= 3)
            for (int i = 0; i < rows; ++i) {
                const Pt a = _at(i, 0), b = _at(i, columns - 1);
                for (int j = 1; j <= columns - 2; ++j)
                    _put(i, j, _between(a, b, j, columns - 1));
            }
    }

    virtual void Offset(Coord horizontal, Coord vertical)
    {
        _each([&](Pt& p) {
            p.h = Traits::Add(p.h, horizontal);
            p.v = Traits::Add(p.v, vertical);
        });
    }
    virtual void Scale(double factor) { Scale(factor, factor); }
    virtual void Scale(double horizontal, double vertical)
    {
        _each([&](Pt& p) {
            p.h = Traits::Store(p.h * horizontal);
            p.v = Traits::Store(p.v * vertical);
        });
    }

    // The first point in row-major order whose box holds the test point;
    // the tolerance is read through the pointer (the default when null).
    virtual bool SearchPt(Pt pt, int* row, int* column, Tolerance* tolerance) const
    {
        return _searchPt(pt, nullptr, Pt{}, row, column, tolerance);
    }
    // The grid scaled first (view zoom).
    virtual bool SearchPt(Pt pt, double scale, int* row, int* column, Tolerance* tolerance) const
    {
        return _searchPt(pt, &scale, Pt{}, row, column, tolerance);
    }
    // Scaled, then the origin (the view's scroll position) subtracted.
    virtual bool SearchPt(Pt pt, double scale, Pt origin, int* row, int* column, Tolerance* tolerance) const
    {
        return _searchPt(pt, &scale, origin, row, column, tolerance);
    }
    // The first grid segment under the point: the horizontal segments row
    // by row, then the vertical ones; its end points are returned.
    virtual bool SearchLine(Pt pt, int* row1, int* column1, int* row2, int* column2, Tolerance* tolerance) const
    {
        return _searchLine(pt, nullptr, Pt{}, row1, column1, row2, column2, tolerance);
    }
    virtual bool SearchLine(Pt pt, double scale, int* row1, int* column1, int* row2, int* column2,
                            Tolerance* tolerance) const
    {
        return _searchLine(pt, &scale, Pt{}, row1, column1, row2, column2, tolerance);
    }
    virtual bool SearchLine(Pt pt, double scale, Pt origin, int* row1, int* column1, int* row2, int* column2,
                            Tolerance* tolerance) const
    {
        return _searchLine(pt, &scale, origin, row1, column1, row2, column2, tolerance);
    }

    // The sector's corners clockwise from the top left, each written when
    // it exists; true only when all four do.
    virtual bool GetSector(int row, int column, Pt* p1, Pt* p2, Pt* p3, Pt* p4) const
    {
        const bool a = GetPoint(row, column, p1);
        const bool b = GetPoint(row, column + 1, p2);
        const bool c = GetPoint(row + 1, column + 1, p3);
        const bool d = GetPoint(row + 1, column, p4);
        return a && b && c && d;
    }
    virtual void GetGrid(Pt* p1, Pt* p2, Pt* p3, Pt* p4) const
    {
        int rows, columns;
        GetNumOfPoints(&rows, &columns);
        GetPoint(0, 0, p1);
        GetPoint(0, columns - 1, p2);
        GetPoint(rows - 1, columns - 1, p3);
        GetPoint(rows - 1, 0, p4);
    }
    // The bounding rectangle of the sector's points; all 0 without it.
    virtual bool RectSector(int row, int column, Box* r) const
    {
        Pt p[4];
        if (!GetSector(row, column, &p[0], &p[1], &p[2], &p[3])) {
            *r = Box{0, 0, 0, 0};
            return false;
        }
        TBounds bounds;
        for (const Pt& q : p)
            bounds.Take(q);
        *r = bounds.Result();
        return true;
    }
    // The bounding rectangle of all points; of no point, the starting
    // bounds (integer: 32767, 32767, -32768, -32768; float: all INT32_MIN).
    virtual void RectGrid(Box* r) const
    {
        TBounds bounds;
        const_cast<TGridMesh*>(this)->_each([&](Pt& p) { bounds.Take(p); });
        *r = bounds.Result();
    }

    virtual char* Lock() { return _points->Lock(); }
    virtual void Unlock() { _points->Unlock(); }
    virtual bool IsLocked() const { return _points->IsLocked(); }

    virtual int64_t GetStreamSize() const { return _points->GetStreamSize(); }
    virtual int16_t SaveToStream(char* destination) const
    {
        const int16_t code = _points->SaveToStream(destination);
        if (code == 0)
            qelgeom::SwapValues(destination + CArray2D::kStreamHeaderSize,
                                static_cast<int64_t>(_points->CountItems()) * 2, Traits::kValueWidth);
        return code;
    }
    // Reads a stream of `length` bytes: 0; -1 with the grid unchanged when
    // the stream is short, its counts are negative, exactly one of them is
    // 0 (a grid without points is 0 x 0) or its items are not points of
    // this grid.
    virtual int16_t LoadFromStream(const char* source, long length)
    {
        std::unique_ptr<CArray2D> loaded;
        const int16_t code = _readPoints(source, length, &loaded);
        if (code == 0)
            _points = std::move(loaded);
        return code;
    }

    virtual void InitGrid(CMemoryController* controller)
    {
        _controller = controller;
        _points = std::make_unique<CArray2D>(controller);
        _points->InitArray(controller, Traits::kItemSize);
    }
    // Releases the points' block; the grid has no points afterwards.
    virtual void DisposeGrid() { _points->DisposeArray(); }
    // Nothing while this grid is locked.
    virtual void CopyGrid(const TGridMesh& source) { *_points = *source._points; }

    CMemoryController* GetMemoryController() const { return _controller; }
    CArray2D* GetPointsArray() const { return _points.get(); }

protected:
    // The reading half of LoadFromStream, for the selection grids that
    // commit points and flags together.
    int16_t _readPoints(const char* source, long length, std::unique_ptr<CArray2D>* loaded) const
    {
        auto array = std::make_unique<CArray2D>(_controller);
        const int16_t code = array->LoadFromStream(source, length);
        if (code != 0)
            return code;
        if (array->GetItemSize() != Traits::kItemSize)
            return CArray2D::kBadStream;
        // Rows without columns (or the reverse) hold no point, yet every walk
        // over the grid would step through all their empty rows.
        int rows, columns;
        array->GetSize(&rows, &columns);
        if ((rows == 0) != (columns == 0))
            return CArray2D::kBadStream;
        {
            CLockedArray2D lock(array.get());
            if (array->CountItems() > 0 && array->GetItemPtr(0))
                qelgeom::SwapValues(array->GetItemPtr(0), static_cast<int64_t>(array->CountItems()) * 2,
                                    Traits::kValueWidth);
        }
        *loaded = std::move(array);
        return 0;
    }

    // New dimensions without keep; false, unchanged, when refused.
    bool _reshape(int rows, int columns) { return _points->Resize(rows, columns, Traits::kItemSize, 0) == 0; }

    // Item access while the caller holds the lock.
    Pt _at(int row, int column) const
    {
        return *reinterpret_cast<const Pt*>(_points->GetItemPtr(row, column));
    }
    void _put(int row, int column, Pt p)
    {
        if (char* item = _points->GetItemPtr(row, column))
            *reinterpret_cast<Pt*>(item) = p;
    }
    template <typename F> void _each(F f)
    {
        CLockedArray2D lock(_points.get());
        const int count = _points->CountItems();
        for (int k = 0; k < count; ++k)
            if (char* item = _points->GetItemPtr(k))
                f(*reinterpret_cast<Pt*>(item));
    }

    // Bounds taken point by point from the starting values.
    struct TBounds {
        typename Traits::Side top = Traits::kLeast, left = Traits::kLeast;
        typename Traits::Side bottom = Traits::kGreatest, right = Traits::kGreatest;
        void Take(const Pt& p)
        {
            top = std::min<typename Traits::Side>(top, p.v);
            left = std::min<typename Traits::Side>(left, p.h);
            bottom = std::max<typename Traits::Side>(bottom, p.v);
            right = std::max<typename Traits::Side>(right, p.h);
        }
        Box Result() const
        {
            return Box{Traits::Finish(top), Traits::Finish(left), Traits::Finish(bottom), Traits::Finish(right)};
        }
    };

    CMemoryController* _controller = nullptr;
    std::unique_ptr<CArray2D> _points;

private:
    static Pt _between(Pt a, Pt b, int k, int n)
    {
        Pt p;
        p.v = Traits::Interpolate(a.v, b.v, k, n);
        p.h = Traits::Interpolate(a.h, b.h, k, n);
        return p;
    }

    bool _polar(Pt centre, Radius r1, Radius r2, const double* span, int rows, int columns)
    {
        if (rows < 1 || columns < 1 || rows == INT_MAX || columns == INT_MAX || !_reshape(rows + 1, columns + 1))
            return false;
        const double angleStep = (span ? *span : 360.0) / columns;
        const double radialStep = (static_cast<double>(r2) - static_cast<double>(r1)) / rows;
        const double first = span ? 180.0 + *span * 0.5 : 180.0;
        CLockedArray2D lock(_points.get());
        for (int i = 0; i <= rows; ++i) {
            const double radius = r2 - i * radialStep;
            for (int j = 0; j <= columns; ++j) {
                const double degrees = span ? first - j * *span / columns : first - j * angleStep;
                const double angle = degrees == 0 ? 0 : degrees * kPi / 180.0;
                double x = 0, y = 0;
                UPolar::Polar2Square(angle, radius, centre.h, centre.v, &x, &y);
                Pt p;
                p.v = Traits::Store(y);
                p.h = Traits::Store(x);
                _put(i, j, p);
            }
        }
        return true;
    }

    bool _multiply(bool rowsNotColumns)
    {
        int rows, columns;
        GetNumOfPoints(&rows, &columns);
        if (rows == 0 || columns == 0)
            return false;
        const std::vector<Pt> old = _copy(rows, columns);
        const int newRows = rowsNotColumns ? 2 * rows - 1 : rows;
        const int newColumns = rowsNotColumns ? columns : 2 * columns - 1;
        if (!_reshape(newRows, newColumns))
            return false;
        CLockedArray2D lock(_points.get());
        for (int i = 0; i < newRows; ++i)
            for (int j = 0; j < newColumns; ++j) {
                const int r = rowsNotColumns ? i / 2 : i, c = rowsNotColumns ? j : j / 2;
                const Pt a = old[static_cast<size_t>(r) * columns + c];
                if (rowsNotColumns ? i % 2 == 0 : j % 2 == 0) {
                    _put(i, j, a);
                    continue;
                }
                const Pt b = old[static_cast<size_t>(rowsNotColumns ? r + 1 : r) * columns + (rowsNotColumns ? c : c + 1)];
                Pt m;
                m.v = Traits::Midpoint(a.v, b.v);
                m.h = Traits::Midpoint(a.h, b.h);
                _put(i, j, m);
            }
        return true;
    }

    bool _divide(bool rowsNotColumns)
    {
        int rows, columns;
        GetNumOfPoints(&rows, &columns);
        const int count = rowsNotColumns ? rows : columns;
        if ((count - 1) % 2 != 0 || (!rowsNotColumns && columns < 3))
            return false;
        const std::vector<Pt> old = _copy(rows, columns);
        const int newRows = rowsNotColumns ? (rows - 1) / 2 + 1 : rows;
        const int newColumns = rowsNotColumns ? columns : (columns - 1) / 2 + 1;
        if (!_reshape(newRows, newColumns))
            return false;
        CLockedArray2D lock(_points.get());
        for (int i = 0; i < newRows; ++i)
            for (int j = 0; j < newColumns; ++j)
                _put(i, j, old[static_cast<size_t>(rowsNotColumns ? 2 * i : i) * columns + (rowsNotColumns ? j : 2 * j)]);
        return true;
    }

    std::vector<Pt> _copy(int rows, int columns) const
    {
        std::vector<Pt> points(static_cast<size_t>(rows) * columns);
        CLockedArray2D lock(_points.get());
        for (size_t k = 0; k < points.size(); ++k)
            if (const char* item = _points->GetItemPtr(static_cast<int>(k)))
                points[k] = *reinterpret_cast<const Pt*>(item);
        return points;
    }

    bool _searchPt(Pt pt, const double* scale, Pt origin, int* row, int* column, Tolerance* tolerance) const
    {
        const Tolerance t = tolerance ? *tolerance : Traits::kDefaultTolerance;
        const int32_t kv = Traits::Key(pt.v), kh = Traits::Key(pt.h);
        int rows, columns;
        GetNumOfPoints(&rows, &columns);
        if (rows == 0 || columns == 0)
            rows = columns = 0;
        CLockedArray2D lock(_points.get());
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) {
                Pt p = _at(i, j);
                if (scale) {
                    p.v = Traits::Sub(Traits::ScaledForSearch(p.v, *scale), origin.v);
                    p.h = Traits::Sub(Traits::ScaledForSearch(p.h, *scale), origin.h);
                }
                if (Traits::InWindow(kh, p.h, t) && Traits::InWindow(kv, p.v, t)) {
                    *row = i;
                    *column = j;
                    return true;
                }
            }
        *row = *column = -1;
        return false;
    }

    bool _searchLine(Pt pt, const double* scale, Pt origin, int* r1, int* c1, int* r2, int* c2,
                     Tolerance* tolerance) const
    {
        const double t = tolerance ? *tolerance : Traits::kDefaultTolerance;
        const double x = pt.h, y = pt.v;
        auto end = [&](Coord c, Coord o) -> double {
            if (!scale)
                return c;
            return static_cast<float>(c * *scale) - static_cast<float>(o);
        };
        auto hit = [&](const Pt& a, const Pt& b) {
            CSegment segment(end(a.h, origin.h), end(a.v, origin.v), end(b.h, origin.h), end(b.v, origin.v));
            return segment.PtInSegment(x, y, t);
        };
        auto answer = [&](int a, int b, int c, int d) {
            *r1 = a;
            *c1 = b;
            *r2 = c;
            *c2 = d;
            return true;
        };
        int rows, columns;
        GetNumOfPoints(&rows, &columns);
        // A shape with one dimension 0 has no segment; its empty rows are not walked.
        if (rows == 0 || columns == 0)
            rows = columns = 0;
        CLockedArray2D lock(_points.get());
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j + 1 < columns; ++j)
                if (hit(_at(i, j), _at(i, j + 1)))
                    return answer(i, j, i, j + 1);
        for (int i = 0; i + 1 < rows; ++i)
            for (int j = 0; j < columns; ++j)
                if (hit(_at(i, j), _at(i + 1, j)))
                    return answer(i, j, i + 1, j);
        *r1 = *c1 = *r2 = *c2 = -1;
        return false;
    }
};
