// Grid and selection streams arrive in document resources written by other
// programs: the first byte picks the grid (integer, float, integer
// selection, float selection), the rest is the stream. A stream must be
// refused or read within its bytes, and one that was read must write back
// byte for byte and answer the grid's queries without harm.
#include "NFGridSelection.h"
#include "NGridSelection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

template <typename Grid, typename Pt, typename Bounds> void Exercise(const char* bytes, size_t size)
{
    Grid grid;
    if (grid.LoadFromStream(bytes, size) != 0)
        return;
    int rows = 0, cols = 0;
    grid.GetNumOfPoints(&rows, &cols);
    std::vector<char> out(grid.GetStreamSize());
    if (out.size() > size || grid.SaveToStream(out.data()) != 0)
        std::abort();
    // A stream of no points (one count 0) reads as the empty grid, which
    // writes both counts 0; every other one writes back as it was read.
    if (rows > 0 && std::memcmp(out.data(), bytes, out.size()) != 0)
        std::abort();
    Bounds bounds{};
    grid.RectGrid(&bounds);
    grid.RectSector(0, 0, &bounds);
    if (static_cast<long long>(rows) * cols > 4096)
        return;
    Pt pt{};
    grid.GetPoint(0, 0, &pt);
    int row = 0, col = 0, r2 = 0, c2 = 0;
    grid.SearchPt(pt, &row, &col, nullptr);
    grid.SearchLine(pt, &row, &col, &r2, &c2, nullptr);
    grid.MultiplyRows();
    grid.MultiplyColumns();
    grid.DivideRows();
    grid.DivideColumns();
    grid.Cuadricule();
    grid.Scale(1.5, -2.0);
}

template <typename Selection, typename Bounds> void Select(const char* bytes, size_t size)
{
    Selection s;
    if (s.LoadFromStream(bytes, size) != 0)
        return;
    Bounds bounds{};
    s.RectSelection(&bounds);
    Selection other(s);
    s.ReplaceSelectedPtFromGrid(other);
    if (s.Flags().Rows() != s.Points().Rows() || s.Flags().Columns() != s.Points().Columns())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    switch (data[0] % 4) {
    case 0:
        Exercise<NGrid, Point, Rect>(bytes, length);
        break;
    case 1:
        Exercise<NFGrid, qelTypes::FPoint, qelTypes::VRect>(bytes, length);
        break;
    case 2:
        Exercise<NGridSelection, Point, Rect>(bytes, length);
        Select<NGridSelection, Rect>(bytes, length);
        break;
    default:
        Exercise<NFGridSelection, qelTypes::FPoint, qelTypes::VRect>(bytes, length);
        Select<NFGridSelection, qelTypes::VRect>(bytes, length);
        break;
    }
    return 0;
}
