/*
 * Keeps a grid of float points in one two-dimensional array and forwards most of the geometry to a
 * core template instantiated for float traits. The methods here adapt arguments: they fill in
 * default scale, offset and tolerance, turn rectangles into corners and put v before h. Moving
 * single points, shifting the grid and converting an integer grid are done in place. Loading
 * checks the stream's header first and touches the points only once it has passed.
 */
#include "NFGrid.h"

#include "TGridTraits.h"

namespace {

using qelTypes::FPoint;
using qelTypes::VRect;

using qelgrid::TFloatTraits;
using Core = qelgrid::TGridCore<TFloatTraits>;

// The caller's tolerance is only read, never written back, although the search methods take it by
// non-const pointer.
float Tolerance(const float* tolerance)
{
    return tolerance ? *tolerance : 1.0f;
}

} // namespace

NFGrid::NFGrid()
{
    // The qualified name makes it plain that this class's version runs: virtual dispatch does not
    // reach a derived override during construction. The destructor does the same.
    NFGrid::InitGrid();
}

NFGrid::NFGrid(const NFGrid& other) : _points(other._points) {}

NFGrid& NFGrid::operator=(const NFGrid& other)
{
    // CopyGrid is virtual, so assignment goes through a derived class's override, while the copy
    // constructor copies the points directly.
    if (this != &other)
        CopyGrid(other);
    return *this;
}

NFGrid& NFGrid::operator=(const NGrid& other)
{
    CopyGrid(other);
    return *this;
}

NFGrid::~NFGrid()
{
    NFGrid::DisposeGrid();
}

bool NFGrid::Create(FPoint p1, FPoint p2, FPoint p3, FPoint p4)
{
    return Core::CreateCorners(_points, p1, p2, p3, p4, 1, 1);
}

bool NFGrid::Create(FPoint p1, FPoint p2, FPoint p3, FPoint p4, int rows, int cols)
{
    return Core::CreateCorners(_points, p1, p2, p3, p4, rows, cols);
}

bool NFGrid::Create(VRect r, int rows, int cols)
{
    const auto top = static_cast<float>(r.top), left = static_cast<float>(r.left);
    const auto bottom = static_cast<float>(r.bottom), right = static_cast<float>(r.right);
    // Corners go row by row: top left, top right, bottom left, bottom right. A float holds 24
    // significant bits, so a side of 16777217 becomes 16777216.
    return Core::CreateCorners(_points, FPoint{top, left}, FPoint{top, right}, FPoint{bottom, left},
                               FPoint{bottom, right}, rows, cols);
}

bool NFGrid::Create(FPoint centre, double radiusLast, double radiusFirst, int rows, int cols)
{
    // The null pointer marks the form without a span; the overload below passes the address of its
    // own argument instead.
    return Core::CreatePolar(_points, centre.v, centre.h, radiusLast, radiusFirst, nullptr, rows, cols);
}

bool NFGrid::Create(FPoint centre, double radiusLast, double radiusFirst, double span, int rows, int cols)
{
    return Core::CreatePolar(_points, centre.v, centre.h, radiusLast, radiusFirst, &span, rows, cols);
}

bool NFGrid::MultiplyRows()
{
    // The flag selects the axis: true for rows, false for columns. Multiplying reports success
    // unconditionally, whereas dividing returns the core's verdict.
    Core::Multiply(_points, true);
    return true;
}

bool NFGrid::DivideRows()
{
    return Core::Divide(_points, true);
}

bool NFGrid::MultiplyColumns()
{
    Core::Multiply(_points, false);
    return true;
}

bool NFGrid::DivideColumns()
{
    return Core::Divide(_points, false);
}

bool NFGrid::SetNumOfPoints(int rows, int cols)
{
    _points.Resize(rows, cols);
    return true;
}

void NFGrid::GetNumOfPoints(int* rows, int* cols) const
{
    *rows = _points.Rows();
    *cols = _points.Columns();
}

// Sectors lie between neighbouring points, so 5 rows of points give 4 rows of sectors; a dimension
// without points gives -1.
void NFGrid::GetNumOfSectors(int* rows, int* cols) const
{
    *rows = _points.Rows() - 1;
    *cols = _points.Columns() - 1;
}

bool NFGrid::GetPoint(int row, int col, FPoint* p) const
{
    return Core::GetPoint(_points, row, col, p);
}

bool NFGrid::SetPoint(int row, int col, FPoint p)
{
    return Core::SetPoint(_points, row, col, p);
}

bool NFGrid::ProportionPoint(int row, int col, FPoint origin, FPoint size, FPoint delta)
{
    // The factors go h first, though FPoint stores v first. Both components of size are divisors
    // and must not be 0. With size.h 100 and delta.h 25 the factor is 1.25, which moves a point at
    // h 60 to 70 about an origin at h 20.
    return ProportionPoint(row, col, origin, (size.h + delta.h) / size.h, (size.v + delta.v) / size.v);
}

bool NFGrid::ProportionPoint(int row, int col, FPoint origin, float fh, float fv)
{
    // The bounds are tested before the element is referenced, so a position outside the grid
    // changes nothing.
    if (!_points.Contains(row, col))
        return false;
    FPoint& p = _points(row, col);
    p = FPoint{(p.v - origin.v) * fv + origin.v, (p.h - origin.h) * fh + origin.h};
    return true;
}

void NFGrid::Cuadricule()
{
    Core::Cuadricule(_points);
}

void NFGrid::Offset(float dh, float dv)
{
    for (size_t k = 0; k < _points.Count(); ++k) {
        FPoint& p = _points.Data()[k];
        // The arguments come h first but the point is built v first; swapping them would shift the
        // grid along the wrong axes.
        p = FPoint{p.v + dv, p.h + dh};
    }
}

void NFGrid::Scale(double factor)
{
    Core::Scale(_points, factor, factor);
}

void NFGrid::Scale(double factorH, double factorV)
{
    Core::Scale(_points, factorH, factorV);
}

bool NFGrid::SearchPt(FPoint pt, int* row, int* col, float* tolerance) const
{
    // A scale of 1 and a zero offset make this the plain case of the longest overload.
    return Core::SearchPt(_points, pt.v, pt.h, 1.0, 0, 0, Tolerance(tolerance), row, col);
}

bool NFGrid::SearchPt(FPoint pt, double scale, int* row, int* col, float* tolerance) const
{
    return Core::SearchPt(_points, pt.v, pt.h, scale, 0, 0, Tolerance(tolerance), row, col);
}

bool NFGrid::SearchPt(FPoint pt, double scale, FPoint offset, int* row, int* col, float* tolerance) const
{
    return Core::SearchPt(_points, pt.v, pt.h, scale, offset.v, offset.h, Tolerance(tolerance), row, col);
}

bool NFGrid::SearchLine(FPoint pt, int* row1, int* col1, int* row2, int* col2, float* tolerance) const
{
    return Core::SearchLine(_points, pt.v, pt.h, 1.0f, 0, 0, Tolerance(tolerance), row1, col1, row2, col2);
}

bool NFGrid::SearchLine(FPoint pt, double scale, int* row1, int* col1, int* row2, int* col2,
                        float* tolerance) const
{
    // The line search takes its scale in single precision, unlike the point search, so a scale
    // such as 0.1 is rounded before use.
    return Core::SearchLine(_points, pt.v, pt.h, static_cast<float>(scale), 0, 0, Tolerance(tolerance), row1,
                            col1, row2, col2);
}

bool NFGrid::SearchLine(FPoint pt, double scale, FPoint offset, int* row1, int* col1, int* row2, int* col2,
                        float* tolerance) const
{
    return Core::SearchLine(_points, pt.v, pt.h, static_cast<float>(scale), offset.v, offset.h,
                            Tolerance(tolerance), row1, col1, row2, col2);
}

bool NFGrid::GetSector(int row, int col, FPoint* p1, FPoint* p2, FPoint* p3, FPoint* p4) const
{
    return Core::GetSector(_points, row, col, p1, p2, p3, p4);
}

void NFGrid::GetGrid(FPoint* p1, FPoint* p2, FPoint* p3, FPoint* p4) const
{
    Core::GetGrid(_points, p1, p2, p3, p4);
}

bool NFGrid::RectSector(int row, int col, VRect* r) const
{
    return Core::RectSector(_points, row, col, r);
}

void NFGrid::RectGrid(VRect* r) const
{
    *r = Core::RectGrid(_points);
}

void* NFGrid::Lock()
{
    // Hands out the array's own storage, not a copy, so writes through it change the grid. No lock
    // state is kept: Unlock does nothing, and the pointer should not be held across calls that
    // resize or replace the points.
    return _points.Data();
}

void NFGrid::Unlock() {}

bool NFGrid::IsLocked() const
{
    return false;
}

size_t NFGrid::GetStreamSize() const
{
    return Core::StreamSize(_points);
}

// No length is passed, so the buffer must already hold GetStreamSize() bytes. By the stream layout
// a grid of 3 by 4 points needs 12 + 12 x 8 = 108.
int NFGrid::SaveToStream(char* out) const
{
    Core::Save(_points, reinterpret_cast<unsigned char*>(out));
    return 0;
}

int NFGrid::LoadFromStream(const char* in, size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    qelgrid::TStreamBlock block;
    // The block receives the checked header that Load relies on, so this test must come first;
    // returning here leaves the present points as they were.
    if (!qelgrid::ReadStreamBlock(bytes, length, TFloatTraits::kElementSize, &block))
        return -1;
    Core::Load(_points, bytes, block);
    return 0;
}

void NFGrid::InitGrid()
{
    _points = NArray2D<FPoint>();
}

void NFGrid::DisposeGrid()
{
    _points = NArray2D<FPoint>();
}

void NFGrid::CopyGrid(const NFGrid& other)
{
    _points = other._points;
}

void NFGrid::CopyGrid(const NGrid& other)
{
    const NArray2D<Point>& source = other.Points();
    // Both arrays have the same dimensions, so one flat index names the same row and column in
    // each. The result is built aside and replaces the grid's points and size in a single
    // assignment.
    NArray2D<FPoint> converted(source.Rows(), source.Columns());
    for (size_t k = 0; k < source.Count(); ++k)
        converted.Data()[k] =
            FPoint{static_cast<float>(source.Data()[k].v), static_cast<float>(source.Data()[k].h)};
    _points = converted;
}
