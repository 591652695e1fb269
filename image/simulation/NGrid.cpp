/*
 * Puts the grid algorithms of TGridCore, instantiated for 16-bit integer points, behind NGrid's
 * virtual interface. The methods work on one array, _points, which holds the whole state of a
 * grid, and most pass it straight to a Core function. Single-point stretching and offsetting are
 * done here, and resizing, copying and clearing are left to the array. Loading checks the stream's
 * header before the points are touched.
 */
#include "NGrid.h"

#include "TGridTraits.h"

namespace {

using qelgrid::TIntTraits;
using Core = qelgrid::TGridCore<TIntTraits>;

// The low 16 bits of the caller's tolerance, 1 without one.
double PointTolerance(const int* tolerance)
{
    // The cast keeps the low 16 bits as a signed number: 70000 becomes 4464.
    return tolerance ? static_cast<int16_t>(*tolerance) : 1;
}

float LineTolerance(const int* tolerance)
{
    // Unlike the point search, the line search takes the whole int, so 70000 stays 70000.
    return tolerance ? static_cast<float>(*tolerance) : 1.0f;
}

} // namespace

NGrid::NGrid()
{
    // The qualified name states what holds in a constructor anyway: an override in a derived class
    // is not reached from here.
    NGrid::InitGrid();
}

NGrid::NGrid(const NGrid& other) : _points(other._points) {}

NGrid& NGrid::operator=(const NGrid& other)
{
    if (this != &other)
        CopyGrid(other);
    return *this;
}

NGrid::~NGrid()
{
    NGrid::DisposeGrid();
}

bool NGrid::Create(Point p1, Point p2, Point p3, Point p4)
{
    // The counts are cells, not points: 1 x 1 cell gives the 2 x 2 points.
    return Core::CreateCorners(_points, p1, p2, p3, p4, 1, 1);
}

bool NGrid::Create(Point p1, Point p2, Point p3, Point p4, int rows, int cols)
{
    return Core::CreateCorners(_points, p1, p2, p3, p4, rows, cols);
}

bool NGrid::Create(Rect r, int rows, int cols)
{
    // Point takes v before h, and the corners go in reading order, with bottom-left third.
    // GetSector instead gives bottom-right third, so the two orders must not be mixed.
    return Core::CreateCorners(_points, Point{r.top, r.left}, Point{r.top, r.right}, Point{r.bottom, r.left},
                               Point{r.bottom, r.right}, rows, cols);
}

bool NGrid::Create(Point centre, short radiusLast, short radiusFirst, int rows, int cols)
{
    // A null span asks for the full circle.
    return Core::CreatePolar(_points, centre.v, centre.h, radiusLast, radiusFirst, nullptr, rows, cols);
}

bool NGrid::Create(Point centre, short radiusLast, short radiusFirst, double span, int rows, int cols)
{
    // The span goes by address, so even a span of 0 differs from having none.
    return Core::CreatePolar(_points, centre.v, centre.h, radiusLast, radiusFirst, &span, rows, cols);
}

bool NGrid::MultiplyRows()
{
    // The flag picks the direction: true works on rows, false on columns.
    Core::Multiply(_points, true);
    return true;
}

bool NGrid::DivideRows()
{
    return Core::Divide(_points, true);
}

bool NGrid::MultiplyColumns()
{
    Core::Multiply(_points, false);
    return true;
}

bool NGrid::DivideColumns()
{
    return Core::Divide(_points, false);
}

bool NGrid::SetNumOfPoints(int rows, int cols)
{
    _points.Resize(rows, cols);
    return true;
}

void NGrid::GetNumOfPoints(int* rows, int* cols) const
{
    *rows = _points.Rows();
    *cols = _points.Columns();
}

// Cells lie between points, so each count is one less: 5 x 4 points make 4 x 3 cells. A count of 0
// points answers -1, so loops over cells need a < test.
void NGrid::GetNumOfSectors(int* rows, int* cols) const
{
    *rows = _points.Rows() - 1;
    *cols = _points.Columns() - 1;
}

bool NGrid::GetPoint(int row, int col, Point* p) const
{
    return Core::GetPoint(_points, row, col, p);
}

bool NGrid::SetPoint(int row, int col, Point p)
{
    return Core::SetPoint(_points, row, col, p);
}

bool NGrid::ProportionPoint(int row, int col, Point origin, Point size, Point delta)
{
    if (!_points.Contains(row, col))
        return false;
    Point& p = _points(row, col);
    auto axis = [](int16_t value, int16_t o, int16_t s, int16_t d) {
        // The sum is made in int and so cannot overflow 16 bits. With origin 10, size 40 and delta
        // 20 the factor is 1.5, and a value of 30 moves to 10 + 20 * 1.5 = 40.
        const double factor = double(s + d) / s;
        // Only the distance from the origin is rounded, not the sum, so points mirrored about the
        // origin stay mirrored: distances 5 and -5 at factor 0.5 become 3 and -3.
        return TIntTraits::Store(o + qelgrid::RoundHalfAway<int32_t>((value - o) * factor));
    };
    p = Point{axis(p.v, origin.v, size.v, delta.v), axis(p.h, origin.h, size.h, delta.h)};
    return true;
}

void NGrid::Cuadricule()
{
    Core::Cuadricule(_points);
}

void NGrid::Offset(short dh, short dv)
{
    for (size_t k = 0; k < _points.Count(); ++k) {
        Point& p = _points.Data()[k];
        // The arguments come as h, v while Point is built as v, h, hence the crossed order.
        p = Point{static_cast<int16_t>(p.v + dv), static_cast<int16_t>(p.h + dh)};
    }
}

void NGrid::Scale(double factor)
{
    Core::Scale(_points, factor, factor);
}

void NGrid::Scale(double factorH, double factorV)
{
    Core::Scale(_points, factorH, factorV);
}

bool NGrid::SearchPt(Point pt, int* row, int* col, int* tolerance) const
{
    // Scale 1 and offset 0 make this the same search as the full form below.
    return Core::SearchPt(_points, pt.v, pt.h, 1.0, 0, 0, PointTolerance(tolerance), row, col);
}

bool NGrid::SearchPt(Point pt, double scale, int* row, int* col, int* tolerance) const
{
    return Core::SearchPt(_points, pt.v, pt.h, scale, 0, 0, PointTolerance(tolerance), row, col);
}

bool NGrid::SearchPt(Point pt, double scale, Point offset, int* row, int* col, int* tolerance) const
{
    return Core::SearchPt(_points, pt.v, pt.h, scale, offset.v, offset.h, PointTolerance(tolerance), row,
                          col);
}

bool NGrid::SearchLine(Point pt, int* row1, int* col1, int* row2, int* col2, int* tolerance) const
{
    // The line search works with a float scale, where the point search keeps the double.
    return Core::SearchLine(_points, pt.v, pt.h, 1.0f, 0, 0, LineTolerance(tolerance), row1, col1, row2,
                            col2);
}

bool NGrid::SearchLine(Point pt, double scale, int* row1, int* col1, int* row2, int* col2,
                       int* tolerance) const
{
    return Core::SearchLine(_points, pt.v, pt.h, static_cast<float>(scale), 0, 0, LineTolerance(tolerance),
                            row1, col1, row2, col2);
}

bool NGrid::SearchLine(Point pt, double scale, Point offset, int* row1, int* col1, int* row2, int* col2,
                       int* tolerance) const
{
    return Core::SearchLine(_points, pt.v, pt.h, static_cast<float>(scale), offset.v, offset.h,
                            LineTolerance(tolerance), row1, col1, row2, col2);
}

bool NGrid::GetSector(int row, int col, Point* p1, Point* p2, Point* p3, Point* p4) const
{
    return Core::GetSector(_points, row, col, p1, p2, p3, p4);
}

void NGrid::GetGrid(Point* p1, Point* p2, Point* p3, Point* p4) const
{
    Core::GetGrid(_points, p1, p2, p3, p4);
}

bool NGrid::RectSector(int row, int col, Rect* r) const
{
    return Core::RectSector(_points, row, col, r);
}

void NGrid::RectGrid(Rect* r) const
{
    *r = Core::RectGrid(_points);
}

void* NGrid::Lock()
{
    // This points straight into the array's storage, so it must not be kept across a call that
    // changes the counts or replaces the points.
    return _points.Data();
}

void NGrid::Unlock() {}

bool NGrid::IsLocked() const
{
    return false;
}

size_t NGrid::GetStreamSize() const
{
    return Core::StreamSize(_points);
}

int NGrid::SaveToStream(char* out) const
{
    // No length is passed, so the caller must provide room for GetStreamSize() bytes beforehand.
    Core::Save(_points, reinterpret_cast<unsigned char*>(out));
    return 0;
}

int NGrid::LoadFromStream(const char* in, size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    qelgrid::TStreamBlock block;
    // The block is checked before Core::Load changes _points, which is why a failed read leaves
    // the grid as it was.
    if (!qelgrid::ReadStreamBlock(bytes, length, TIntTraits::kElementSize, &block))
        return -1;
    Core::Load(_points, bytes, block);
    return 0;
}

void NGrid::InitGrid()
{
    _points = NArray2D<Point>();
}

void NGrid::DisposeGrid()
{
    // The same state as after InitGrid, so a disposed grid can be filled again.
    _points = NArray2D<Point>();
}

void NGrid::CopyGrid(const NGrid& other)
{
    // Only points are taken over; flags that a derived class keeps beside them need its own copy
    // method.
    _points = other._points;
}
