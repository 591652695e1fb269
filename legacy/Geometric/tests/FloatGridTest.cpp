/*
 * Exercises the single-precision grid: a test creates a grid, changes or loads it, and reads
 * points back with GetPoint, mostly comparing floats for exact equality. Points are written with v
 * before h, and a grid has one more row and column of points than it has sectors. A new Create
 * replaces the old points, so a check depends on the latest successful one. Stream tests also
 * confirm that refused input leaves the old grid in place.
 */
#include "CFGrid.h"
#include "CFGridSelection.h"
#include "CGridSelection.h"
#include "CNewDataController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using qelTypes::FPoint;
using qelTypes::VRect;

class FloatGrid : public ::testing::Test {
protected:
    CNewDataController controller;
};

TEST_F(FloatGrid, SinglePrecisionCornerFillingAndMidpoints)
{
    CFGrid g(&controller);
    ASSERT_TRUE(g.Create(VRect{0, 0, 100, 200}, 3, 3));
    const float expected[] = {0.0f, 33.333332f, 66.666664f, 100.0f};
    for (int i = 0; i < 4; ++i) {
        FPoint p;
        ASSERT_TRUE(g.GetPoint(i, 2, &p));
        EXPECT_EQ(p.v, expected[i]) << i;
    }
    ASSERT_TRUE(g.Create(FPoint{0, 0}, FPoint{0, 1}, FPoint{5, 0}, FPoint{5, 1}));
    // Doubling the rows puts a row halfway between 0 and 5. The float grid keeps 2.5, where the
    // integer grid rounds it to 3.
    ASSERT_TRUE(g.MultiplyRows());
    FPoint p;
    g.GetPoint(1, 0, &p);
    EXPECT_EQ(p.v, 2.5f);

    ASSERT_TRUE(g.Create(FPoint{10, 10}, FPoint{10, 20}, FPoint{20, 10}, FPoint{20, 20}));
    // The offset from the origin is scaled by 1 + change / size: v is 10 x (1 + 5 / 10) + 10 = 25,
    // h is 10 x (1 - 5 / 10) + 10 = 15.
    ASSERT_TRUE(g.ProportionPoint(1, 1, FPoint{10, 10}, FPoint{10, 10}, FPoint{5, -5}));
    g.GetPoint(1, 1, &p);
    EXPECT_EQ(p.v, 25.0f);
    EXPECT_EQ(p.h, 15.0f);
    // This overload takes the factors directly, horizontal first: h is 10 x 0.5 + 10 = 15. The v
    // offset is 0, so the factor 3 leaves v at 10.
    ASSERT_TRUE(g.ProportionPoint(0, 1, FPoint{10, 10}, 0.5f, 3.0f));
    g.GetPoint(0, 1, &p);
    EXPECT_EQ(p.h, 15.0f);
    EXPECT_EQ(p.v, 10.0f);
    EXPECT_FALSE(g.ProportionPoint(2, 0, FPoint{}, 1.0f, 1.0f));
    g.Offset(0.5f, -0.25f);
    g.GetPoint(0, 0, &p);
    EXPECT_EQ(p.h, 10.5f);
    EXPECT_EQ(p.v, 9.75f);
    g.Scale(0.1);
    g.GetPoint(0, 0, &p);
    EXPECT_EQ(p.h, static_cast<float>(10.5f * 0.1));

    // Polar grids with real radii.
    ASSERT_TRUE(g.Create(FPoint{0, 0}, 1.5, 2.5, 1, 4));
    // Row 0 lies on the outer radius and column 0 points straight up, which is negative v. Row 1
    // is the inner radius, and column 1 is a quarter turn to the right.
    g.GetPoint(0, 0, &p);
    EXPECT_EQ(p.v, -2.5f);
    g.GetPoint(1, 1, &p);
    EXPECT_EQ(p.h, static_cast<float>(1.5 * std::sin(90.0 * 3.141592654 / 180.0)));
    EXPECT_FALSE(g.Create(FPoint{0, 0}, 1.0, 2.0, 0, 4));
}

TEST_F(FloatGrid, HitTestsRoundTheTestPointOnce)
{
    CFGrid g(&controller);
    ASSERT_TRUE(g.Create(FPoint{11.4f, 10.0f}, FPoint{11.4f, 50.0f}, FPoint{50.0f, 10.0f}, FPoint{50.0f, 50.0f}));
    int row = 5, column = 5;
    float t = 1.0f;
    // The grid point has v 11.4. Test points one unit to either side are hits, two units away is a
    // miss, and a miss sets row and column to -1.
    EXPECT_TRUE(g.SearchPt(FPoint{10.4f, 10.0f}, &row, &column, &t));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(g.SearchPt(FPoint{12.4f, 10.0f}, &row, &column, nullptr));
    EXPECT_FALSE(g.SearchPt(FPoint{13.4f, 10.0f}, &row, &column, &t));
    EXPECT_EQ(row, -1);
    // The scale applies to the grid, not to the test point: 50 x 0.5 = 25. An origin is subtracted
    // after that: 25 - 5 = 20.
    EXPECT_TRUE(g.SearchPt(FPoint{25.0f, 25.0f}, 0.5, &row, &column, nullptr));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    EXPECT_TRUE(g.SearchPt(FPoint{20.0f, 20.0f}, 0.5, FPoint{5.0f, 5.0f}, &row, &column, nullptr));
    EXPECT_EQ(row, 1);

    int r1, c1, r2, c2;
    EXPECT_TRUE(g.SearchLine(FPoint{30.0f, 10.5f}, &r1, &c1, &r2, &c2, nullptr));
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(r2, 1);
    EXPECT_EQ(c2, 0);
    t = 0.25f;
    EXPECT_FALSE(g.SearchLine(FPoint{30.0f, 10.5f}, &r1, &c1, &r2, &c2, &t));
    EXPECT_TRUE(g.SearchLine(FPoint{25.0f, 15.0f}, 0.5, &r1, &c1, &r2, &c2, nullptr));
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(c2, 1);
    EXPECT_TRUE(g.SearchLine(FPoint{20.0f, 10.0f}, 0.5, FPoint{5.0f, 5.0f}, &r1, &c1, &r2, &c2, nullptr));
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(c2, 1);
}

TEST_F(FloatGrid, BoundsStreamsAndConversion)
{
    CFGrid g(&controller);
    VRect r;
    g.RectGrid(&r);
    EXPECT_EQ(r.top, INT32_MIN);
    EXPECT_EQ(r.left, INT32_MIN);
    EXPECT_EQ(r.bottom, INT32_MIN);
    EXPECT_EQ(r.right, INT32_MIN);

    ASSERT_TRUE(g.Create(FPoint{1.0f, -2.0f}, FPoint{1.5f, 8.4f}, FPoint{9.5f, -2.5f}, FPoint{7, 3}));
    // Bounds go to the nearest integer with halves away from zero: -2.5 gives -3 and 9.5 gives 10,
    // but 8.4 gives 8, so a point can lie slightly outside the rectangle.
    g.RectGrid(&r);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.left, -3);
    EXPECT_EQ(r.bottom, 10);
    EXPECT_EQ(r.right, 8);

    std::vector<char> bytes(static_cast<size_t>(g.GetStreamSize()));
    ASSERT_EQ(bytes.size(), 12u + 32u);
    ASSERT_EQ(g.SaveToStream(bytes.data()), 0);
    const unsigned char expected[] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 8, 0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
    CFGrid loaded(&controller);
    ASSERT_EQ(loaded.LoadFromStream(bytes.data(), static_cast<long>(bytes.size())), 0);
    FPoint p;
    loaded.GetPoint(1, 0, &p);
    EXPECT_EQ(p.v, 9.5f);
    EXPECT_EQ(p.h, -2.5f);
    EXPECT_EQ(loaded.LoadFromStream(bytes.data(), 40), -1);
    loaded.GetPoint(1, 0, &p);
    EXPECT_EQ(p.v, 9.5f);

    CGridSelection old(&controller);
    ASSERT_TRUE(old.Create(Point{-3, 7}, Point{0, 1}, Point{2, 3}, Point{4, 5}));
    old.ChangeSelectionPoint(1, 0, 7);
    CFGrid converted(&controller);
    converted = static_cast<const CGrid&>(old);
    converted.GetPoint(0, 0, &p);
    EXPECT_EQ(p.v, -3.0f);
    EXPECT_EQ(p.h, 7.0f);
    CFGridSelection selection(&controller);
    selection = old;
    EXPECT_EQ(selection.IsSelectedPoint(1, 0), 7); // byte for byte
    EXPECT_EQ(selection.IsSelectedPoint(0, 0), 0);
    selection.GetPoint(1, 1, &p);
    EXPECT_EQ(p.h, 5.0f);

    {
        CLockedFGrid hold(&converted);
        EXPECT_TRUE(converted.IsLocked());
    }
    EXPECT_FALSE(converted.IsLocked());
}

// A grid without points is 0 x 0: a stream with rows but no columns (or
// the reverse) is refused and leaves the grid as it was, so no walk over
// the grid steps through empty rows.
TEST_F(FloatGrid, StreamWithExactlyOneDimensionZeroIsRefused)
{
    struct Case {
        uint32_t rows, columns;
        int16_t code;
    };
    // With one dimension zero no point bytes are needed, so 12 bytes is a full-length stream and a
    // length check alone would accept it. The 0 x 0 case is valid and empties the grid.
    const Case cases[] = {{0x40000009u, 0, -1}, {0, 7, -1}, {3, 0, -1}, {0, 0, 0}};
    for (const Case& c : cases) {
        unsigned char stream[12] = {};
        for (int k = 0; k < 4; ++k) {
            stream[k] = static_cast<unsigned char>(c.rows >> (24 - 8 * k));
            stream[4 + k] = static_cast<unsigned char>(c.columns >> (24 - 8 * k));
        }
        stream[11] = 8;
        CFGrid grid(&controller);
        ASSERT_TRUE(grid.Create(VRect{0, 0, 10, 10}, 1, 1));
        CFGridSelection selection(&controller);
        ASSERT_TRUE(selection.Create(VRect{0, 0, 10, 10}, 1, 1));
        std::vector<char> withFlags(reinterpret_cast<char*>(stream), reinterpret_cast<char*>(stream) + 12);
        // The flags follow the points with a header of their own in the same layout. Byte 23 is
        // the low byte of its item size: 1 byte per flag, against 8 per point.
        withFlags.insert(withFlags.end(), stream, stream + 12);
        withFlags[23] = 1;

        EXPECT_EQ(grid.LoadFromStream(reinterpret_cast<char*>(stream), 12), c.code)
            << c.rows << " x " << c.columns;
        EXPECT_EQ(selection.LoadFromStream(withFlags.data(), 24), c.code) << c.rows << " x " << c.columns;
        int rows = -1, columns = -1;
        grid.GetNumOfPoints(&rows, &columns);
        EXPECT_EQ(rows, c.code == 0 ? 0 : 2);
        EXPECT_EQ(columns, c.code == 0 ? 0 : 2);
        selection.GetNumOfPoints(&rows, &columns);
        EXPECT_EQ(rows, c.code == 0 ? 0 : 2);
    }
}

} // namespace
