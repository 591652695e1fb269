/*
 * Tests the 16-bit integer grid from creation through refinement, movement, hit tests, bounds,
 * streams and copies. Creation takes its size in sectors, while GetNumOfPoints reports points, one
 * more in each direction. Fractions from filling, halving and scaling are rounded with halves away
 * from zero. The tests reuse a grid and rely on two rules: a successful Create replaces the
 * points, and a refused Create or load keeps them, which is checked by reading the old size or
 * points after a failure.
 */
#include "CGrid.h"
#include "CGridSelection.h"
#include "CNewDataController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Collects v or h of one column from top to bottom. The length comes from the grid, so a wrong row
// count also fails the comparison.
std::vector<int16_t> Column(CGrid& g, int column, bool v)
{
    int rows, columns;
    g.GetNumOfPoints(&rows, &columns);
    std::vector<int16_t> out;
    for (int i = 0; i < rows; ++i) {
        Point p{};
        g.GetPoint(i, column, &p);
        out.push_back(v ? p.v : p.h);
    }
    return out;
}

std::vector<int16_t> RowH(CGrid& g, int row)
{
    int rows, columns;
    g.GetNumOfPoints(&rows, &columns);
    std::vector<int16_t> out;
    for (int j = 0; j < columns; ++j) {
        Point p{};
        g.GetPoint(row, j, &p);
        out.push_back(p.h);
    }
    return out;
}

class IntegerGrid : public ::testing::Test {
protected:
    CNewDataController controller;
};

TEST_F(IntegerGrid, CreatesFromRectanglesAndCorners)
{
    CGrid g(&controller);
    ASSERT_TRUE(g.Create(Rect{0, 0, 100, 200}, 2, 4));
    int rows, columns;
    g.GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 5);
    g.GetNumOfSectors(&rows, &columns);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(Column(g, 2, true), (std::vector<int16_t>{0, 50, 100}));
    EXPECT_EQ(RowH(g, 1), (std::vector<int16_t>{0, 50, 100, 150, 200}));

    // Corner filling rounds each step half away from zero.
    ASSERT_TRUE(g.Create(Point{0, 0}, Point{0, 0}, Point{10, 0}, Point{10, 0}, 3, 1));
    // Thirds of 10 are 3.33 and 6.67. Adding up rounded steps of 3 would give 6 for the third
    // point, so rounding must come after the position is computed.
    EXPECT_EQ(Column(g, 0, true), (std::vector<int16_t>{0, 3, 7, 10}));
    ASSERT_TRUE(g.Create(Point{0, 0}, Point{0, 0}, Point{-10, 0}, Point{-10, 0}, 3, 1));
    EXPECT_EQ(Column(g, 1, true), (std::vector<int16_t>{0, -3, -7, -10}));

    // The corners go in row by row, but GetSector and GetGrid hand them out clockwise, so the
    // third is (1, 1) and the fourth is (1, 0).
    ASSERT_TRUE(g.Create(Point{1, 2}, Point{3, 4}, Point{5, 6}, Point{7, 8}));
    Point a, b, c, d;
    ASSERT_TRUE(g.GetSector(0, 0, &a, &b, &c, &d));
    EXPECT_EQ(b.v, 3);
    EXPECT_EQ(c.v, 7); // clockwise: (1, 1) third
    EXPECT_EQ(d.v, 5);
    EXPECT_FALSE(g.GetSector(0, 1, &a, &b, &c, &d));
    g.GetGrid(&a, &b, &c, &d);
    EXPECT_EQ(a.h, 2);
    EXPECT_EQ(c.h, 8);

    EXPECT_FALSE(g.Create(Rect{0, 0, 10, 10}, -1, 2));
    g.GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(rows, 2);
}

TEST_F(IntegerGrid, PolarGridsStartStraightUpAndRefuseNoSectors)
{
    CGrid g(&controller);
    // Rows run from the outer radius inwards, here 50, 30 and 10. Columns run clockwise from
    // straight up, and the fifth repeats the first to close the circle.
    ASSERT_TRUE(g.Create(Point{100, 200}, short(10), short(50), 2, 4));
    Point p;
    struct Case {
        int row, column;
        int16_t v, h;
    };
    const Case cases[] = {
        {0, 0, 50, 200}, // straight up, radius 50
        {0, 1, 100, 250}, {0, 2, 150, 200}, {0, 3, 100, 150}, {0, 4, 50, 200}, {1, 0, 70, 200}, {2, 0, 90, 200},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(g.GetPoint(c.row, c.column, &p));
        EXPECT_EQ(p.v, c.v) << c.row << "," << c.column;
        EXPECT_EQ(p.h, c.h) << c.row << "," << c.column;
    }
    // An arc of 90 degrees is centred on straight up, so its two sectors span -45 to 45 degrees.
    // The first point lies 10 x 0.7071 = 7.07 up and to the left, rounded to 7.
    ASSERT_TRUE(g.Create(Point{0, 0}, short(0), short(10), 90.0, 1, 2));
    ASSERT_TRUE(g.GetPoint(0, 0, &p));
    EXPECT_EQ(p.v, -7);
    EXPECT_EQ(p.h, -7);
    ASSERT_TRUE(g.GetPoint(0, 1, &p));
    EXPECT_EQ(p.v, -10);
    EXPECT_EQ(p.h, 0);

    // Both polar overloads need at least one ring and one sector, unlike the rectangle form, which
    // accepts zero. The grid of the last success stays at 2 x 3 points.
    for (auto [rows, columns] : {std::pair{0, 4}, std::pair{2, 0}, std::pair{-1, 3}}) {
        EXPECT_FALSE(g.Create(Point{0, 0}, short(1), short(5), rows, columns));
        EXPECT_FALSE(g.Create(Point{0, 0}, short(1), short(5), 30.0, rows, columns));
    }
    int r, c;
    g.GetNumOfPoints(&r, &c);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 3);
}

TEST_F(IntegerGrid, RefinesAndReduces)
{
    CGrid g(&controller);
    ASSERT_TRUE(g.Create(Point{0, 0}, Point{0, 10}, Point{5, 0}, Point{5, 10}));
    ASSERT_TRUE(g.MultiplyRows());
    EXPECT_EQ(Column(g, 0, true), (std::vector<int16_t>{0, 3, 5}));
    ASSERT_TRUE(g.Create(Point{-5, 0}, Point{-5, 10}, Point{0, 0}, Point{0, 10}));
    ASSERT_TRUE(g.MultiplyRows());
    EXPECT_EQ(Column(g, 1, true), (std::vector<int16_t>{-5, -3, 0}));
    ASSERT_TRUE(g.MultiplyColumns());
    EXPECT_EQ(RowH(g, 0), (std::vector<int16_t>{0, 5, 10}));

    ASSERT_TRUE(g.Create(Rect{0, 0, 40, 10}, 3, 1)); // 4 rows
    // Halving drops every second line yet keeps both ends, which takes an odd count: four rows are
    // refused, while five leave 0, 20 and 40.
    EXPECT_FALSE(g.DivideRows());
    ASSERT_TRUE(g.Create(Rect{0, 0, 40, 10}, 4, 1)); // 5 rows
    ASSERT_TRUE(g.DivideRows());
    EXPECT_EQ(Column(g, 0, true), (std::vector<int16_t>{0, 20, 40}));
    ASSERT_TRUE(g.Create(Rect{0, 0, 0, 10}, 0, 1)); // 1 row, 2 columns
    EXPECT_TRUE(g.DivideRows());
    EXPECT_FALSE(g.DivideColumns()); // 2 columns
    ASSERT_TRUE(g.Create(Rect{0, 0, 10, 0}, 1, 0)); // 1 column
    EXPECT_FALSE(g.DivideColumns());

    // A grid without points cannot be doubled.
    CGrid none(&controller);
    EXPECT_FALSE(none.MultiplyRows());
    EXPECT_FALSE(none.MultiplyColumns());
    int rows, columns;
    none.GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(rows, 0);

    // The grid goes from 2 x 1 to 3 x 2 points. A position that existed before keeps its value,
    // and an added one starts at zero.
    ASSERT_TRUE(g.SetNumOfPoints(3, 2));
    Point p;
    ASSERT_TRUE(g.GetPoint(2, 1, &p));
    EXPECT_EQ(p.v, 0);
    EXPECT_EQ(p.h, 0);
    ASSERT_TRUE(g.GetPoint(1, 0, &p));
    EXPECT_EQ(p.v, 10); // kept
}

TEST_F(IntegerGrid, MovesScalesAndProportions)
{
    CGrid g(&controller);
    ASSERT_TRUE(g.Create(Point{10, 20}, Point{10, 31}, Point{-3, 20}, Point{-3, 31}));
    g.Offset(5, -2);
    Point p;
    g.GetPoint(0, 1, &p);
    EXPECT_EQ(p.h, 36);
    EXPECT_EQ(p.v, 8);
    g.Scale(0.5);
    g.GetPoint(0, 1, &p);
    EXPECT_EQ(p.h, 18);
    EXPECT_EQ(p.v, 4);
    g.GetPoint(1, 0, &p);
    EXPECT_EQ(p.v, -3); // -2.5 goes away from zero
    // The h value 25 was scaled to 12.5 and stored as 13, so doubling gives 26 and not 25 again.
    // The first factor is the horizontal one.
    g.Scale(2.0, 1.0);
    g.GetPoint(1, 0, &p);
    EXPECT_EQ(p.h, 26);
    EXPECT_EQ(p.v, -3);

    g.SetPoint(0, 0, Point{30, 30});
    // An offset from the origin is scaled by 1 + change / size: 1 + 10 / 20 = 1.5 for v and 1 - 5
    // / 20 = 0.75 for h.
    ASSERT_TRUE(g.ProportionPoint(0, 0, Point{10, 10}, Point{20, 20}, Point{10, -5}));
    g.GetPoint(0, 0, &p);
    EXPECT_EQ(p.v, 40); // 20 x 1.5 + 10
    EXPECT_EQ(p.h, 25); // 20 x 0.75 + 10
    EXPECT_FALSE(g.ProportionPoint(5, 0, Point{}, Point{1, 1}, Point{}));

    g.SetPoint(0, 0, Point{32767, 0});
    g.Offset(0, 1);
    g.GetPoint(0, 0, &p);
    EXPECT_EQ(p.v, -32768); // 16-bit wrap
}

TEST_F(IntegerGrid, PointAndLineHitTests)
{
    CGrid g(&controller);
    ASSERT_TRUE(g.Create(Point{11, 9}, Point{11, 100}, Point{100, 9}, Point{100, 100}));
    int row = 7, column = 7;
    // A null tolerance acts as 1 on each axis: (11, 9) is off by one both ways and still hits,
    // though the straight distance is 1.41. Moved to (12, 10), the point is off by 2 in v and
    // misses until the tolerance is 2.
    EXPECT_TRUE(g.SearchPt(Point{10, 10}, &row, &column, nullptr));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    g.SetPoint(0, 0, Point{12, 10});
    EXPECT_FALSE(g.SearchPt(Point{10, 10}, &row, &column, nullptr));
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
    int t = 2;
    EXPECT_TRUE(g.SearchPt(Point{10, 10}, &row, &column, &t));

    // Two points in reach: the earlier in row-major order wins.
    ASSERT_TRUE(g.Create(Point{10, 12}, Point{10, 10}, Point{50, 50}, Point{50, 60}));
    t = 3;
    // Column 1 lies exactly on the tested point, yet column 0, two units away, is reported.
    // Callers get the first match, not the nearest.
    EXPECT_TRUE(g.SearchPt(Point{10, 10}, &row, &column, &t));
    EXPECT_EQ(column, 0);

    // Scaled, then moved by the origin.
    ASSERT_TRUE(g.Create(Point{20, 20}, Point{20, 40}, Point{40, 20}, Point{40, 40}));
    // The grid is scaled, not the tested point: (20, 40) x 0.5 = (10, 20). Subtracting the origin
    // (5, 5) gives the (5, 15) of the next call.
    EXPECT_TRUE(g.SearchPt(Point{10, 20}, 0.5, &row, &column, nullptr));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);
    EXPECT_TRUE(g.SearchPt(Point{5, 15}, 0.5, Point{5, 5}, &row, &column, nullptr));
    EXPECT_EQ(column, 1);

    // A point on both a horizontal and a vertical segment: the horizontal.
    int r1, c1, r2, c2;
    EXPECT_TRUE(g.SearchLine(Point{20, 20}, &r1, &c1, &r2, &c2, nullptr));
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(r2, 0);
    EXPECT_EQ(c2, 1);
    EXPECT_TRUE(g.SearchLine(Point{30, 41}, &r1, &c1, &r2, &c2, nullptr));
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(r2, 1);
    EXPECT_EQ(c2, 1);
    EXPECT_FALSE(g.SearchLine(Point{30, 30}, &r1, &c1, &r2, &c2, nullptr));
    EXPECT_EQ(r1, -1);
    EXPECT_EQ(c2, -1);
    EXPECT_TRUE(g.SearchLine(Point{15, 20}, 0.5, &r1, &c1, &r2, &c2, nullptr));
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(r2, 1);
    EXPECT_TRUE(g.SearchLine(Point{10, 15}, 0.5, Point{5, 5}, &r1, &c1, &r2, &c2, nullptr));
    EXPECT_EQ(r2, 1);
}

TEST_F(IntegerGrid, BoundsAndStreams)
{
    CGrid g(&controller);
    Rect r;
    g.RectGrid(&r);
    EXPECT_EQ(r.top, 32767);
    EXPECT_EQ(r.left, 32767);
    EXPECT_EQ(r.bottom, -32768);
    EXPECT_EQ(r.right, -32768);
    EXPECT_FALSE(g.RectSector(0, 0, &r));
    // RectSector clears the rectangle on failure, while RectGrid gives an inverted one for an
    // empty grid. The OR is 0 just when the four sides are 0.
    EXPECT_EQ(r.top | r.left | r.bottom | r.right, 0);

    ASSERT_TRUE(g.Create(Point{1, -2}, Point{5, 8}, Point{9, -4}, Point{7, 3}));
    // The corners form no rectangle: left comes from (9, -4) and right from (5, 8), so the bounds
    // take the extremes of the four points.
    ASSERT_TRUE(g.RectSector(0, 0, &r));
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.bottom, 9);
    EXPECT_EQ(r.right, 8);

    std::vector<char> bytes(static_cast<size_t>(g.GetStreamSize()));
    ASSERT_EQ(bytes.size(), 12u + 16u);
    ASSERT_EQ(g.SaveToStream(bytes.data()), 0);
    const unsigned char expected[] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 4, 0x00, 0x01, 0xFF, 0xFE};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
    Point p;
    g.GetPoint(0, 0, &p);
    EXPECT_EQ(p.h, -2); // swapped back after the save

    CGrid loaded(&controller);
    ASSERT_EQ(loaded.LoadFromStream(bytes.data(), static_cast<long>(bytes.size())), 0);
    loaded.GetPoint(1, 0, &p);
    EXPECT_EQ(p.v, 9);
    EXPECT_EQ(p.h, -4);

    // Short streams and streams of other items leave the grid unchanged.
    EXPECT_EQ(loaded.LoadFromStream(bytes.data(), static_cast<long>(bytes.size()) - 1), -1);
    std::vector<char> wrongSize = bytes;
    wrongSize[11] = 8;
    EXPECT_EQ(loaded.LoadFromStream(wrongSize.data(), static_cast<long>(wrongSize.size())), -1);
    loaded.GetPoint(1, 0, &p);
    EXPECT_EQ(p.v, 9);

    CGrid copy(loaded);
    copy.GetPoint(0, 1, &p);
    EXPECT_EQ(p.h, 8);
    copy.DisposeGrid();
    int rows, columns;
    copy.GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(rows, 0);
    copy = loaded;
    copy.GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(rows, 2);
    copy.Lock();
    CGrid other(&controller);
    // Assigning to a locked grid changes nothing and raises no error, so a caller that needs the
    // copy has to check the lock first.
    copy = other; // locked: unchanged
    copy.GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(rows, 2);
    copy.Unlock();
}

} // namespace
