// The two-dimensional array: counts, resizing that keeps the overlap, and
// new elements that are always zero.
#include "NArray2D.h"

#include <gtest/gtest.h>

namespace {

// Cell (r, c) holds 10 * r + c, so a value tells where it came from: 2 by 3 gives 0 1 2 and 10 11
// 12. Values are distinct up to ten columns.
NArray2D<int> Numbered(int rows, int cols)
{
    NArray2D<int> a(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            a(r, c) = 10 * r + c;
    return a;
}

} // namespace

// Going from 2 by 3 to 3 by 2 drops the values 2 and 12 and adds a row of zeros. Since the row
// length changes, the cells have to move: 11 goes from index 4 to index 3.
TEST(NArray2D, ResizeKeepsTheOverlapAndZeroesTheRest)
{
    NArray2D<int> a = Numbered(2, 3);
    a.Resize(3, 2);
    ASSERT_EQ(a.Rows(), 3);
    ASSERT_EQ(a.Columns(), 2);
    const int expected[3][2] = {{0, 1}, {10, 11}, {0, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(a(r, c), expected[r][c]) << r << "," << c;
    EXPECT_EQ(a.Data()[3], 11); // row-major: column + row * columns
}

TEST(NArray2D, ResetAndResizeWithSameOrNonPositiveCounts)
{
    // One row per call of Reset or Resize on a 2 by 3 array. If one count is zero or negative both
    // become 0, so zero rows by three columns gives 0 by 0.
    struct TCase {
        const char* name;
        bool reset;
        int rows, cols;
        int expectRows, expectCols;
        int first; // element (0, 0) afterwards, -1 when empty
    };
    const TCase cases[] = {
        {"reset to the same counts keeps the contents", true, 2, 3, 2, 3, 0 + 0},
        {"reset to new counts gives zeros", true, 4, 4, 4, 4, 0},
        {"resize to the same counts keeps the contents", false, 2, 3, 2, 3, 0},
        {"reset to zero rows empties", true, 0, 3, 0, 0, -1},
        {"resize to negative columns empties", false, 2, -1, 0, 0, -1},
    };
    for (const TCase& t : cases) {
        NArray2D<int> a = Numbered(2, 3);
        // Numbered puts 0 into this cell, which could not be told from a zeroed one; 7 shows
        // whether the contents survived.
        a(0, 0) = 7;
        if (t.reset)
            a.Reset(t.rows, t.cols);
        else
            a.Resize(t.rows, t.cols);
        EXPECT_EQ(a.Rows(), t.expectRows) << t.name;
        EXPECT_EQ(a.Columns(), t.expectCols) << t.name;
        if (t.first < 0) {
            EXPECT_TRUE(a.IsEmpty()) << t.name;
        } else {
            // Just the unchanged 2 by 3 cases keep their contents; the rest of the non-empty ones
            // start from zeros.
            const bool kept = t.rows == 2 && t.cols == 3;
            EXPECT_EQ(a(0, 0), kept ? 7 : 0) << t.name;
        }
    }
}

TEST(NArray2D, CopiesAreDeepAndAnEmptySourceEmpties)
{
    NArray2D<int> a = Numbered(2, 2);
    NArray2D<int> b(a);
    b(1, 1) = 99;
    EXPECT_EQ(a(1, 1), 11);
    // Larger than the source on purpose: assignment takes over the source's counts instead of
    // filling a corner.
    NArray2D<int> c(5, 5);
    c = a;
    EXPECT_EQ(c.Rows(), 2);
    EXPECT_EQ(c(1, 0), 10);
    c = NArray2D<int>();
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.Rows(), 0);
    EXPECT_EQ(c.Data(), nullptr);
}

TEST(NArray2D, ByteGridsCopyAcrossSizes)
{
    NArray2D<unsigned char> small(2, 3);
    // Written through the flat row-major data: index 5 is row 1, column 2 (2 + 1 * 3), which is
    // why 0xF5 is expected there.
    for (int i = 0; i < 6; ++i)
        small.Data()[i] = static_cast<unsigned char>(0xF0 + i);
    NArray2D<unsigned char> grid(5, 5);
    grid = small;
    ASSERT_EQ(grid.Rows(), 2);
    ASSERT_EQ(grid.Columns(), 3);
    EXPECT_EQ(grid(1, 2), 0xF5);
    small(1, 2) = 1; // the copy has its own cells
    EXPECT_EQ(grid(1, 2), 0xF5);
    grid = NArray2D<unsigned char>();
    EXPECT_TRUE(grid.IsEmpty());
    EXPECT_EQ(grid.Rows(), 0);
    EXPECT_EQ(grid.Columns(), 0);
}
