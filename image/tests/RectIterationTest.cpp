// Walking a rectangle in the cells of a tile grid, counting, indexing and
// widening to the grid.
#include "UVRectIterator.h"

#include <gtest/gtest.h>

#include <vector>

using qelTypes::VRect;

namespace {

// Collects every cell of a walk as {top, left, bottom, right} and, when `indices` is given, the
// column and row reported with it. The grid starts at 0, 0, with cells `w` wide and `h` high.
std::vector<std::vector<int>> Walk(const VRect& area, uint64_t w, uint64_t h, uint8_t acrossFirst,
                                   std::vector<std::vector<uint64_t>>* indices = nullptr)
{
    std::vector<std::vector<int>> cells;
    VRect cell{};
    uint64_t column = 0, row = 0;
    UVRectIterator::InitialVRect(area, &cell, &column, &row, w, h, 0, 0);
    // InitialVRect has already produced the first cell, so it is recorded before NextVRect is
    // asked for another; testing first would lose it.
    do {
        cells.push_back({cell.top, cell.left, cell.bottom, cell.right});
        if (indices)
            indices->push_back({column, row});
    } while (UVRectIterator::NextVRect(area, &cell, &column, &row, w, h, 0, 0, acrossFirst));
    // The call that ends the walk must also leave the cell all zero, so each Walk checks that too.
    EXPECT_EQ((std::vector<int>{cell.top, cell.left, cell.bottom, cell.right}),
              (std::vector<int>{0, 0, 0, 0}));
    return cells;
}

} // namespace

TEST(RectIteration, WalksAcrossFirstAndDownFirst)
{
    // Top, left, bottom, right: rows 0 to 10 and columns 5 to 25, the ends exclusive. Lines every
    // 8 cut the columns at 8, 16 and 24 and the rows at 8, giving 4 x 2 cells, the outer ones
    // clipped to the area.
    const VRect area{0, 5, 10, 25};
    std::vector<std::vector<uint64_t>> indices;
    EXPECT_EQ(Walk(area, 8, 8, 1, &indices), (std::vector<std::vector<int>>{{0, 5, 8, 8},
                                                                            {0, 8, 8, 16},
                                                                            {0, 16, 8, 24},
                                                                            {0, 24, 8, 25},
                                                                            {8, 5, 10, 8},
                                                                            {8, 8, 10, 16},
                                                                            {8, 16, 10, 24},
                                                                            {8, 24, 10, 25}}));
    // The fourth cell ends the first row; the fifth returns to column 0 and steps to row 1.
    EXPECT_EQ(indices[3], (std::vector<uint64_t>{3, 0}));
    EXPECT_EQ(indices[4], (std::vector<uint64_t>{0, 1}));
    // With acrossFirst 0 the same eight cells come column by column, so the two rows alternate.
    const auto down = Walk(area, 8, 8, 0);
    ASSERT_EQ(down.size(), 8u);
    EXPECT_EQ(down[0], (std::vector<int>{0, 5, 8, 8}));
    EXPECT_EQ(down[1], (std::vector<int>{8, 5, 10, 8}));
    EXPECT_EQ(down[2], (std::vector<int>{0, 8, 8, 16}));
    EXPECT_EQ(down[3], (std::vector<int>{8, 8, 10, 16}));

    // An area inside one grid cell is one cell; the plain forms walk alike.
    EXPECT_EQ(Walk(VRect{9, 9, 12, 14}, 8, 8, 1), (std::vector<std::vector<int>>{{9, 9, 12, 14}}));
    VRect cell{};
    UVRectIterator::InitialVRect(VRect{3, 3, 20, 20}, &cell, 10, 10, 0, 0);
    EXPECT_EQ((std::vector<int>{cell.top, cell.left, cell.bottom, cell.right}),
              (std::vector<int>{3, 3, 10, 10}));
    EXPECT_TRUE(UVRectIterator::NextVRect(VRect{3, 3, 20, 20}, &cell, 10, 10, 0, 0, 1));
    EXPECT_EQ((std::vector<int>{cell.top, cell.left, cell.bottom, cell.right}),
              (std::vector<int>{3, 10, 10, 20}));
}

TEST(RectIteration, CountsIndexesAndWidens)
{
    const VRect area{0, 5, 10, 25};
    uint64_t columns = 0, rows = 0;
    UVRectIterator::CountVRects(area, &columns, &rows, 8, 8, 0, 0);
    EXPECT_EQ(columns, 4u);
    EXPECT_EQ(rows, 2u);
    EXPECT_EQ(UVRectIterator::CountVRects(area, 8, 8, 0, 0), 15u);

    uint64_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    UVRectIterator::IndexVRect(VRect{9, 5, 17, 25}, &c0, &r0, &c1, &r1, 8, 8, 1, 1);
    EXPECT_EQ((std::vector<uint64_t>{c0, r0, c1, r1}), (std::vector<uint64_t>{0, 1, 2, 1}));

    VRect wide{3, 5, 10, 25};
    UVRectIterator::AdjustVRect(&wide, 8, 8, 0, 0);
    // The rectangle is widened in place, outwards to the nearest lines: 3 goes down to 0, 10 up to
    // 16, 25 up to 32.
    EXPECT_EQ((std::vector<int>{wide.top, wide.left, wide.bottom, wide.right}),
              (std::vector<int>{0, 0, 16, 32}));
    VRect shifted{3, 5, 10, 25};
    // The horizontal offset comes before the vertical one: column lines fall at 2, 10, 18 and 26,
    // row lines at 1, 9 and 17.
    UVRectIterator::AdjustVRect(&shifted, 8, 8, 2, 1);
    EXPECT_EQ((std::vector<int>{shifted.top, shifted.left, shifted.bottom, shifted.right}),
              (std::vector<int>{1, 2, 17, 26}));
}
