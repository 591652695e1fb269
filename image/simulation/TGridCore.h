#pragma once

// The algorithms that the integer grid (NGrid) and the float grid (NFGrid)
// share, written once over a traits record that says how the coordinates of
// each grid are computed and stored:
//
//   using Pt       the point record (v, h)
//   using Coord    its coordinate type
//   using Bounds   the bounding rectangle record (top, left, bottom, right)
//   kElementSize   bytes of one streamed point
//   Store(double)              a computed coordinate as stored
//   Midpoint(a, b)             the point between two rows or columns
//   Interpolate(s, e, i, n)    the i-th of n steps from s to e (Cuadricule)
//   SearchCoord(double)        a scaled grid coordinate as SearchPt compares it
//   Side(double)               one side of a bounding rectangle
//   Move(x, a, b)              x moved by a - b (pasting selected points)
//   kEmptySide...              the sides of the rectangle of no points
//   Put(Pt, unsigned char*)    the point's stream bytes; Get reads them back
//
// Rows are the first index (vertical coordinate), columns the second.

#include "NArray2D.h"
#include "NLine.h"
#include "UGridRound.h"
#include "UPolar.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace qelgrid {

// The header of a streamed grid: rows, columns and element size, big-endian.
static constexpr size_t kStreamHeader = 12;

inline void PutBE32(unsigned char* out, uint32_t value)
{
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

inline uint32_t GetBE32(const unsigned char* in)
{
    return static_cast<uint32_t>(in[0]) << 24 | static_cast<uint32_t>(in[1]) << 16 |
           static_cast<uint32_t>(in[2]) << 8 | static_cast<uint32_t>(in[3]);
}

// A streamed block's counts, checked against the bytes that are there.
struct TStreamBlock {
    int32_t rows = 0;
    int32_t columns = 0;
    size_t size = 0; // header and elements
};

// Reads the header at `in` and checks it: the element size is `elementSize`,
// neither count is negative and the elements lie within `length` bytes.
inline bool ReadStreamBlock(const unsigned char* in, size_t length, uint32_t elementSize, TStreamBlock* block)
{
    if (!in || length < kStreamHeader)
        return false;
    const int32_t rows = static_cast<int32_t>(GetBE32(in));
    const int32_t columns = static_cast<int32_t>(GetBE32(in + 4));
    if (GetBE32(in + 8) != elementSize || rows < 0 || columns < 0)
        return false;
    const uint64_t count = static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns);
    if (count > (length - kStreamHeader) / elementSize)
        return false;
    block->rows = rows;
    block->columns = columns;
    block->size = kStreamHeader + static_cast<size_t>(count) * elementSize;
    return true;
}

inline void WriteStreamHeader(unsigned char* out, int32_t rows, int32_t columns, uint32_t elementSize)
{
    PutBE32(out, static_cast<uint32_t>(rows));
    PutBE32(out + 4, static_cast<uint32_t>(columns));
    PutBE32(out + 8, elementSize);
}

// The polar angle of column j in degrees: the full circle, or a span centred
// on the top.
inline double PolarAngle(int column, int columns, const double* span)
{
    if (span)
        return *span / 2 + 180 - column * *span / columns;
    return 180 - column * 360.0 / columns;
}

template <typename Traits> class TGridCore {
public:
    using Pt = typename Traits::Pt;
    using Coord = typename Traits::Coord;
    using Bounds = typename Traits::Bounds;
    using Array = NArray2D<Pt>;

    // (rows + 1) x (cols + 1) points with the four corners set and the rest
    // filled by Cuadricule. False, unchanged, when a count does not fit.
    static bool CreateCorners(Array& a, Pt p1, Pt p2, Pt p3, Pt p4, int rows, int cols)
    {
        if (rows == std::numeric_limits<int>::max() || cols == std::numeric_limits<int>::max())
            return false;
        a.Resize(rows + 1, cols + 1);
        SetPoint(a, 0, 0, p1);
        SetPoint(a, 0, cols, p2);
        SetPoint(a, rows, 0, p3);
        SetPoint(a, rows, cols, p4);
        Cuadricule(a);
        return true;
    }

    // Rows run from radiusFirst (row 0) to radiusLast (row `rows`); column 0
    // lies straight above the centre and the columns follow clockwise. Both
    // counts must be positive: false, unchanged, otherwise.
    static bool CreatePolar(Array& a, double centreV, double centreH, double radiusLast, double radiusFirst,
                            const double* span, int rows, int cols)
    {
        if (rows <= 0 || cols <= 0 || rows == std::numeric_limits<int>::max() ||
            cols == std::numeric_limits<int>::max())
            return false;
        a.Resize(rows + 1, cols + 1);
        for (int i = 0; i <= rows; ++i) {
            const double radius = radiusFirst - (radiusFirst - radiusLast) * i / rows;
            for (int j = 0; j <= cols; ++j) {
                double x = 0, y = 0;
                UPolar::Polar2Square(PolarAngle(j, cols, span) / 57.29577951308, radius, centreH, centreV, &x,
                                     &y);
                a(i, j) = Pt{Traits::Store(y), Traits::Store(x)};
            }
        }
        return true;
    }

    static bool GetPoint(const Array& a, int row, int col, Pt* p)
    {
        if (!a.Contains(row, col))
            return false;
        if (p)
            *p = a(row, col);
        return true;
    }

    static bool SetPoint(Array& a, int row, int col, Pt p)
    {
        if (!a.Contains(row, col))
            return false;
        a(row, col) = p;
        return true;
    }

    // Linear interpolation from the border: the left and right columns
    // between their end points, then every row between its end points.
    static void Cuadricule(Array& a)
    {
        const int rows = a.Rows(), cols = a.Columns();
        if (rows == 0 || cols == 0)
            return;
        for (int side : {0, cols - 1}) {
            const Pt first = a(0, side), last = a(rows - 1, side);
            for (int i = 1; i < rows - 1; ++i)
                a(i, side) = Pt{Traits::Interpolate(first.v, last.v, i, rows - 1),
                                Traits::Interpolate(first.h, last.h, i, rows - 1)};
        }
        for (int i = 0; i < rows; ++i) {
            const Pt first = a(i, 0), last = a(i, cols - 1);
            for (int j = 1; j < cols - 1; ++j)
                a(i, j) = Pt{Traits::Interpolate(first.v, last.v, j, cols - 1),
                             Traits::Interpolate(first.h, last.h, j, cols - 1)};
        }
    }

    // A row (column) of midpoints between every two rows (columns).
    static void Multiply(Array& a, bool rowsNotColumns)
    {
        const int rows = a.Rows(), cols = a.Columns();
        if (rows == 0 || cols == 0)
            return;
        const int newRows = rowsNotColumns ? 2 * rows - 1 : rows;
        const int newCols = rowsNotColumns ? cols : 2 * cols - 1;
        Array grown(newRows, newCols);
        for (int i = 0; i < newRows; ++i)
            for (int j = 0; j < newCols; ++j) {
                const int r = rowsNotColumns ? i / 2 : i, c = rowsNotColumns ? j : j / 2;
                const bool between = rowsNotColumns ? (i % 2 != 0) : (j % 2 != 0);
                if (!between) {
                    grown(i, j) = a(r, c);
                    continue;
                }
                const Pt p = a(r, c), q = rowsNotColumns ? a(r + 1, c) : a(r, c + 1);
                grown(i, j) = Pt{Traits::Midpoint(p.v, q.v), Traits::Midpoint(p.h, q.h)};
            }
        a = grown;
    }

    // Every second row (column) removed: allowed for an odd row count, and
    // for an odd column count of at least 3.
    static bool Divide(Array& a, bool rowsNotColumns)
    {
        const int rows = a.Rows(), cols = a.Columns();
        if (rowsNotColumns ? rows % 2 == 0 : (cols % 2 == 0 || cols < 3))
            return false;
        const int newRows = rowsNotColumns ? (rows - 1) / 2 + 1 : rows;
        const int newCols = rowsNotColumns ? cols : (cols - 1) / 2 + 1;
        Array kept(newRows, newCols);
        for (int i = 0; i < newRows; ++i)
            for (int j = 0; j < newCols; ++j)
                kept(i, j) = a(rowsNotColumns ? 2 * i : i, rowsNotColumns ? j : 2 * j);
        a = kept;
        return true;
    }

    static void Scale(Array& a, double fh, double fv)
    {
        for (size_t k = 0; k < a.Count(); ++k) {
            Pt& p = a.Data()[k];
            p = Pt{Traits::Store(p.v * fv), Traits::Store(p.h * fh)};
        }
    }

    // The first point in row-major order whose window holds `pt`:
    // g - t <= pt <= g + t + 1 on both axes, g being the grid point scaled
    // and then moved by -offset. Compared as signed values, so a window that
    // reaches below 0 still holds 0.
    static bool SearchPt(const Array& a, double ptV, double ptH, double scale, double offV, double offH,
                         double t, int* row, int* col)
    {
        const int64_t v = RoundHalfAway<int64_t>(ptV), h = RoundHalfAway<int64_t>(ptH);
        for (int i = 0; i < a.Rows(); ++i)
            for (int j = 0; j < a.Columns(); ++j) {
                const double gv = Traits::SearchCoord(a(i, j).v * scale) - offV;
                const double gh = Traits::SearchCoord(a(i, j).h * scale) - offH;
                if (RoundHalfAway<int64_t>(gv - t) <= v && v <= RoundHalfAway<int64_t>(gv + t + 1) &&
                    RoundHalfAway<int64_t>(gh - t) <= h && h <= RoundHalfAway<int64_t>(gh + t + 1)) {
                    *row = i;
                    *col = j;
                    return true;
                }
            }
        *row = *col = -1;
        return false;
    }

    // The first grid segment holding `pt` within t: the horizontal segments
    // row by row, then the vertical ones. Segment ends are scaled as floats
    // and moved by -offset.
    static bool SearchLine(const Array& a, double ptV, double ptH, float scale, double offV, double offH,
                           float t, int* r1, int* c1, int* r2, int* c2)
    {
        auto hit = [&](const Pt& p, const Pt& q) {
            NSegment segment(static_cast<float>(p.h) * scale - offH, static_cast<float>(p.v) * scale - offV,
                             static_cast<float>(q.h) * scale - offH, static_cast<float>(q.v) * scale - offV);
            return segment.PtInSegment(ptH, ptV, t);
        };
        auto answer = [&](int a1, int b1, int a2, int b2) {
            *r1 = a1;
            *c1 = b1;
            *r2 = a2;
            *c2 = b2;
            return true;
        };
        for (int r = 0; r < a.Rows(); ++r)
            for (int c = 0; c + 1 < a.Columns(); ++c)
                if (hit(a(r, c), a(r, c + 1)))
                    return answer(r, c, r, c + 1);
        for (int r = 0; r + 1 < a.Rows(); ++r)
            for (int c = 0; c < a.Columns(); ++c)
                if (hit(a(r, c), a(r + 1, c)))
                    return answer(r, c, r + 1, c);
        *r1 = *c1 = *r2 = *c2 = -1;
        return false;
    }

    // Each corner of cell (row, col) that exists is written; true when all do.
    static bool GetSector(const Array& a, int row, int col, Pt* p1, Pt* p2, Pt* p3, Pt* p4)
    {
        const bool b1 = GetPoint(a, row, col, p1);
        const bool b2 = GetPoint(a, row, col + 1, p2);
        const bool b3 = GetPoint(a, row + 1, col + 1, p3);
        const bool b4 = GetPoint(a, row + 1, col, p4);
        return b1 && b2 && b3 && b4;
    }

    static void GetGrid(const Array& a, Pt* p1, Pt* p2, Pt* p3, Pt* p4)
    {
        const int last = a.Rows() - 1, right = a.Columns() - 1;
        GetPoint(a, 0, 0, p1);
        GetPoint(a, 0, right, p2);
        GetPoint(a, last, right, p3);
        GetPoint(a, last, 0, p4);
    }

    // The bounding rectangle of the points, or of no point.
    template <typename Each> static Bounds Bound(Each each)
    {
        bool any = false;
        Coord top{}, left{}, bottom{}, right{};
        each([&](const Pt& p) {
            if (!any) {
                top = bottom = p.v;
                left = right = p.h;
                any = true;
                return;
            }
            top = std::min(top, p.v);
            bottom = std::max(bottom, p.v);
            left = std::min(left, p.h);
            right = std::max(right, p.h);
        });
        if (!any)
            return Traits::kEmptyBounds;
        return Bounds{Traits::Side(top), Traits::Side(left), Traits::Side(bottom), Traits::Side(right)};
    }

    static Bounds RectGrid(const Array& a)
    {
        return Bound([&](auto visit) {
            for (size_t k = 0; k < a.Count(); ++k)
                visit(a.Data()[k]);
        });
    }

    static bool RectSector(const Array& a, int row, int col, Bounds* r)
    {
        Pt p[4];
        if (!GetSector(a, row, col, &p[0], &p[1], &p[2], &p[3])) {
            *r = Bounds{0, 0, 0, 0};
            return false;
        }
        *r = Bound([&](auto visit) {
            for (const Pt& q : p)
                visit(q);
        });
        return true;
    }

    static size_t StreamSize(const Array& a) { return kStreamHeader + a.Count() * Traits::kElementSize; }

    static void Save(const Array& a, unsigned char* out)
    {
        WriteStreamHeader(out, a.Rows(), a.Columns(), Traits::kElementSize);
        out += kStreamHeader;
        for (size_t k = 0; k < a.Count(); ++k, out += Traits::kElementSize)
            Traits::Put(a.Data()[k], out);
    }

    // Reads a checked block (ReadStreamBlock) into the array.
    static void Load(Array& a, const unsigned char* in, const TStreamBlock& block)
    {
        a.Reset(block.rows, block.columns);
        in += kStreamHeader;
        for (size_t k = 0; k < a.Count(); ++k, in += Traits::kElementSize)
            a.Data()[k] = Traits::Get(in);
    }
};

} // namespace qelgrid
