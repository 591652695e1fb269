/*
 * Steps a cell through a tile grid using only what the caller passes in, since nothing is kept
 * between calls. InitialVRect finds the clipped first cell, and NextVRect derives the following
 * one from the cell's own edges, using the area's edges as the sign that a band or the whole walk
 * has ended. CountVRects and IndexVRect get their figures by division without walking, and
 * AdjustVRect rounds a rectangle outward.
 */
#include "UVRectIterator.h"

#include <algorithm>

namespace {

using qelTypes::VRect;

// The grid index of a coordinate (an unsigned offset from the origin).
uint64_t Index(int64_t v, int64_t origin, uint64_t tile)
{
    // The difference is taken as a signed number and divided as an unsigned one, so a coordinate
    // before the origin would wrap to a huge index.
    return static_cast<uint64_t>(v - origin) / tile;
}

// The end of the grid cell holding v, clipped to `limit`.
int32_t CellEnd(int32_t v, int64_t origin, uint64_t tile, int32_t limit)
{
    // With origin 0 and tile 8, v = 10 lies 2 into its cell, so the cell ends at 10 + 6 = 16. A v
    // on a grid line has remainder 0 and gets a whole tile.
    const uint64_t into = static_cast<uint64_t>(int64_t(v) - origin) % tile;
    const int64_t end = int64_t(v) + static_cast<int64_t>(tile - into);
    return static_cast<int32_t>(std::min<int64_t>(end, limit));
}

// Needs no remainder, because `from` is the end of a cell that was not clipped and so lies on a
// grid line. The sum is formed in 64 bits and clipped before it is narrowed.
int32_t Step(int32_t from, uint64_t tile, int32_t limit)
{
    return static_cast<int32_t>(std::min<int64_t>(int64_t(from) + static_cast<int64_t>(tile), limit));
}

// 1 + ceil(rest / tile).
uint64_t Bands(int64_t rest, uint64_t tile)
{
    // `rest` is what the first cell leaves over: 17 pixels with tile 8 make 1 + 3 = 4 bands, the
    // last one partial.
    return 1 + (rest <= 0 ? 0 : (static_cast<uint64_t>(rest) + tile - 1) / tile);
}

} // namespace

void UVRectIterator::InitialVRect(const VRect& area, VRect* cell, uint64_t tileW, uint64_t tileH,
                                  int64_t originH, int64_t originV)
{
    cell->top = area.top;
    cell->left = area.left;
    cell->right = CellEnd(area.left, originH, tileW, area.right);
    cell->bottom = CellEnd(area.top, originV, tileH, area.bottom);
}

void UVRectIterator::InitialVRect(const VRect& area, VRect* cell, uint64_t* column, uint64_t* row,
                                  uint64_t tileW, uint64_t tileH, int64_t originH, int64_t originV)
{
    InitialVRect(area, cell, tileW, tileH, originH, originV);
    *column = Index(area.left, originH, tileW);
    *row = Index(area.top, originV, tileH);
}

bool UVRectIterator::NextVRect(const VRect& area, VRect* cell, uint64_t tileW, uint64_t tileH,
                               int64_t originH, int64_t originV, uint8_t acrossFirst)
{
    // Throwaway indices: the walk is steered by the cell's edges alone, so their values do not
    // matter.
    uint64_t column = 0, row = 0;
    return NextVRect(area, cell, &column, &row, tileW, tileH, originH, originV, acrossFirst);
}

bool UVRectIterator::NextVRect(const VRect& area, VRect* cell, uint64_t* column, uint64_t* row,
                               uint64_t tileW, uint64_t tileH, int64_t originH, int64_t originV,
                               uint8_t acrossFirst)
{
    if (acrossFirst) {
        // Equality is enough as the end test, because CellEnd and Step clip exactly to the area's
        // edge.
        if (cell->right != area.right) {
            cell->left = cell->right;
            cell->right = Step(cell->right, tileW, area.right);
            ++*column;
            return true;
        }
        // Counted before the test for a further band, which is why the index ends one past the
        // last band.
        ++*row;
        if (cell->bottom != area.bottom) {
            cell->top = cell->bottom;
            cell->bottom = Step(cell->bottom, tileH, area.bottom);
            cell->left = area.left;
            // The first cell of a band may be narrower than a tile, so its end is computed again
            // from the grid instead of stepped.
            cell->right = CellEnd(area.left, originH, tileW, area.right);
            *column = Index(area.left, originH, tileW);
            return true;
        }
    } else {
        if (cell->bottom != area.bottom) {
            cell->top = cell->bottom;
            cell->bottom = Step(cell->bottom, tileH, area.bottom);
            ++*row;
            return true;
        }
        ++*column;
        if (cell->right != area.right) {
            cell->left = cell->right;
            cell->right = Step(cell->right, tileW, area.right);
            cell->top = area.top;
            cell->bottom = CellEnd(area.top, originV, tileH, area.bottom);
            *row = Index(area.top, originV, tileH);
            return true;
        }
    }
    *cell = VRect{0, 0, 0, 0};
    return false;
}

void UVRectIterator::CountVRects(const VRect& area, uint64_t* columns, uint64_t* rows, uint64_t tileW,
                                 uint64_t tileH, int64_t originH, int64_t originV)
{
    VRect first{};
    InitialVRect(area, &first, tileW, tileH, originH, originV);
    *columns = Bands(int64_t(area.right) - first.right, tileW);
    *rows = Bands(int64_t(area.bottom) - first.bottom, tileH);
}

uint64_t UVRectIterator::CountVRects(const VRect& area, uint64_t tileW, uint64_t tileH, int64_t originH,
                                     int64_t originV)
{
    uint64_t columns = 0, rows = 0;
    CountVRects(area, &columns, &rows, tileW, tileH, originH, originV);
    // An area of 16 x 8 on the grid with 8 x 8 tiles has 2 columns and 1 row, which gives 3 x 2 =
    // 6 for 2 cells.
    return (columns + 1) * (rows + 1);
}

void UVRectIterator::IndexVRect(const VRect& area, uint64_t* firstColumn, uint64_t* firstRow,
                                uint64_t* lastColumn, uint64_t* lastRow, uint64_t tileW, uint64_t tileH,
                                int64_t originH, int64_t originV)
{
    *firstColumn = Index(area.left, originH, tileW);
    *firstRow = Index(area.top, originV, tileH);
    *lastColumn = Index(int64_t(area.right) - 1, originH, tileW);
    *lastRow = Index(int64_t(area.bottom) - 1, originV, tileH);
}

void UVRectIterator::AdjustVRect(VRect* rect, uint64_t tileW, uint64_t tileH, int64_t originH,
                                 int64_t originV)
{
    auto down = [](int32_t v, int64_t origin, uint64_t tile) {
        return static_cast<int32_t>(v - static_cast<int64_t>(static_cast<uint64_t>(v - origin) % tile));
    };
    // Looks at the last pixel inside, v - 1, so an edge already on a line stays: with tile 8 and
    // origin 0, 16 stays 16 and 10 becomes 16.
    auto up = [](int32_t v, int64_t origin, uint64_t tile) {
        return static_cast<int32_t>(
            static_cast<int64_t>((static_cast<uint64_t>(int64_t(v) - 1 - origin) / tile + 1) * tile) +
            origin);
    };
    rect->top = down(rect->top, originV, tileH);
    rect->left = down(rect->left, originH, tileW);
    rect->bottom = up(rect->bottom, originV, tileH);
    rect->right = up(rect->right, originH, tileW);
}
