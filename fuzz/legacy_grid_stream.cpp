// Grid and selection streams of the plug-ins' panels come from document
// resources and data files written elsewhere: the first byte picks the
// grid (integer, float, integer selection, float selection), the rest is
// the stream. A stream must be refused or read within its bytes; one that
// was read writes back byte for byte and answers the grid's queries.
#include "CFGridSelection.h"
#include "CGridSelection.h"
#include "CNewDataController.h"
#include "UFGrid.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

template <typename Grid> bool RoundTrip(Grid& grid, const char* bytes, size_t size)
{
    if (grid.LoadFromStream(bytes, static_cast<long>(size)) != 0)
        return false;
    std::vector<char> out(static_cast<size_t>(grid.GetStreamSize()));
    if (out.size() > size || grid.SaveToStream(out.data()) != 0 || std::memcmp(out.data(), bytes, out.size()) != 0)
        std::abort();
    return true;
}

template <typename Grid> void Exercise(Grid& grid)
{
    typename Grid::Pt pt{};
    typename Grid::Box box{};
    grid.RectGrid(&box);
    grid.RectSector(0, 0, &box);
    int rows = 0, columns = 0;
    grid.GetNumOfPoints(&rows, &columns);
    if (static_cast<long long>(rows) * columns > 4096)
        return;
    grid.GetPoint(0, 0, &pt);
    int r1, c1, r2, c2;
    grid.SearchPt(pt, 2.0, &r1, &c1, nullptr);
    grid.SearchLine(pt, &r1, &c1, &r2, &c2, nullptr);
    grid.MultiplyRows();
    grid.DivideColumns();
    grid.Cuadricule();
    grid.Scale(1.5, -2.0);
}

template <typename Selection> void Select(Selection& selection)
{
    typename Selection::Box box{};
    selection.RectSelection(&box);
    Selection other(selection);
    selection.ReplaceSelectedPtFromGrid(&other);
    int rows, columns, flagRows, flagColumns;
    selection.GetNumOfPoints(&rows, &columns);
    selection.GetSelectionArray()->GetSize(&flagRows, &flagColumns);
    if (rows != flagRows || columns != flagColumns)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CNewDataController controller;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    switch (data[0] % 4) {
    case 0: {
        CGrid grid(&controller);
        if (RoundTrip(grid, bytes, length))
            Exercise(grid);
        break;
    }
    case 1: {
        CFGrid grid(&controller);
        if (RoundTrip(grid, bytes, length))
            Exercise(grid);
        break;
    }
    case 2: {
        CGridSelection grid(&controller);
        if (RoundTrip(grid, bytes, length)) {
            Select(grid);
            Exercise(grid);
            Select(grid);
        }
        break;
    }
    default: {
        CFGridSelection grid(&controller);
        if (RoundTrip(grid, bytes, length)) {
            Select(grid);
            UFGrid::PtInGrid(&grid, qelTypes::FPoint{0, 0}, qelTypes::FPoint{1, 1}, 30);
            CFGridSelection texture(&controller);
            UFGrid::UpdateTextureGridFromGrid(&grid, &texture);
            Exercise(grid);
            Select(grid);
        }
        break;
    }
    }
    return 0;
}
