/*
 * Adds to the shared grid template what is particular to float points: scaling one point about an
 * origin and taking over an integer grid. Assigning a CGrid goes through CopyGrid and drops its
 * result, so a caller that must know of a failure calls CopyGrid directly.
 */
#include "CFGrid.h"

CFGrid::CFGrid(CMemoryController* controller) : TGridMesh(controller) {}

CFGrid::CFGrid(const CFGrid& source) : TGridMesh(source) {}

CFGrid& CFGrid::operator=(const CFGrid& source)
{
    TGridMesh::operator=(source);
    return *this;
}

CFGrid& CFGrid::operator=(const CGrid& source)
{
    CopyGrid(source);
    return *this;
}

CFGrid::~CFGrid() = default;

bool CFGrid::ProportionPoint(int row, int column, qelTypes::FPoint origin, float horizontal, float vertical)
{
    qelTypes::FPoint p;
    if (!GetPoint(row, column, &p))
        return false;
    // The origin stays fixed: h 30 about origin 10 with factor 1.5 becomes 40.
    p.h = (p.h - origin.h) * horizontal + origin.h;
    p.v = (p.v - origin.v) * vertical + origin.v;
    return SetPoint(row, column, p);
}

bool CFGrid::CopyGrid(const CGrid& source)
{
    int rows, columns;
    source.GetNumOfPoints(&rows, &columns);
    if (rows == 0 || columns == 0) {
        // An empty array is not reshaped by Resize: start again from none.
        _points->DisposeArray();
        _points->InitArray(_controller, qelgeom::TFloatGridTraits::kItemSize);
    }
    if (!_reshape(rows, columns))
        return false;
    // Both arrays stay locked while item pointers are in use; the locks come after the reshape,
    // which changes the target array.
    CLockedArray2D from(source.GetPointsArray());
    CLockedArray2D to(_points.get());
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const char* item = source.GetPointsArray()->GetItemPtr(i, j);
            if (!item)
                continue;
            // Every 16-bit coordinate has an exact float value, so nothing is rounded.
            const Point& p = *reinterpret_cast<const Point*>(item);
            _put(i, j, qelTypes::FPoint{static_cast<float>(p.v), static_cast<float>(p.h)});
        }
    return true;
}
