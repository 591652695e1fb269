// The deformation grids: construction, refinement, moves, hit tests, bounds
// and the big-endian stream, for the integer and the float grid.
#include "NFGrid.h"
#include "NGrid.h"
#include "UGridRound.h"
#include "UPolar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

using qelTypes::FPoint;
using qelTypes::VRect;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Copies the points row by row through GetPoint, so results can be compared with a flat list. The
// point type is taken from the grid's own storage inside decltype, which is not evaluated, so an
// empty grid is not read and simply gives an empty vector.
template <typename Grid> auto PointsOf(const Grid& grid)
{
    using Pt = std::remove_cvref_t<decltype(grid.Points().Data()[0])>;
    int rows = 0, cols = 0;
    grid.GetNumOfPoints(&rows, &cols);
    std::vector<Pt> points;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Pt p{};
            EXPECT_TRUE(grid.GetPoint(r, c, &p));
            points.push_back(p);
        }
    return points;
}

// Compares exactly, for floats too. A grid that is refined and reduced must therefore return the
// same values, not merely close ones.
template <typename Pt> bool Same(const std::vector<Pt>& a, const std::vector<Pt>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].v != b[i].v || a[i].h != b[i].h)
            return false;
    return true;
}

template <typename Grid> std::vector<char> StreamOf(const Grid& grid)
{
    // SaveToStream is given no length, so the buffer must first be sized from GetStreamSize.
    std::vector<char> bytes(grid.GetStreamSize());
    EXPECT_EQ(grid.SaveToStream(bytes.data()), 0);
    return bytes;
}

// Takes int so that bytes such as 0xFF can be listed in braces without a narrowing error where
// char is signed.
std::vector<char> Bytes(std::initializer_list<int> values)
{
    std::vector<char> bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

} // namespace

TEST(DeformationGrid, RoundsHalfAwayFromZero)
{
    struct TCase {
        double value;
        int expected;
    };
    // Values beyond int16_t are clamped to its limits instead of wrapping, and NaN becomes 0. The
    // negative halves separate this rule from rounding up: -2.5 gives -3, not -2.
    const TCase cases[] = {{1.5, 2},   {-1.5, -2},    {2.4999, 2},     {-2.5, -3},       {0.49, 0},
                           {-0.5, -1}, {1e10, 32767}, {-1e10, -32768}, {std::nan(""), 0}};
    for (const TCase& t : cases)
        EXPECT_EQ(qelgrid::RoundHalfAway<int16_t>(t.value), t.expected) << t.value;

    // Midpoints of the integer grid round the same way.
    NGrid grid;
    // Point lists v before h. The new middle row lies halfway between (1, -1) and (2, -2), at
    // (1.5, -1.5), which rounds outwards to (2, -2).
    ASSERT_TRUE(grid.Create(Point{1, -1}, Point{1, -1}, Point{2, -2}, Point{2, -2}));
    ASSERT_TRUE(grid.MultiplyRows());
    Point mid{};
    ASSERT_TRUE(grid.GetPoint(1, 0, &mid));
    EXPECT_EQ(mid.v, 2);
    EXPECT_EQ(mid.h, -2);
}

TEST(DeformationGrid, CreatesFromCornersAndRectangles)
{
    NGrid corners;
    // The corners go in as top left, top right, bottom left, bottom right, and the last two
    // arguments count sectors, not points: 1 by 1 sector has 2 by 2 points.
    ASSERT_TRUE(corners.Create(Point{0, 0}, Point{0, 10}, Point{20, 0}, Point{20, 10}, 1, 1));
    EXPECT_TRUE(Same(PointsOf(corners), {{0, 0}, {0, 10}, {20, 0}, {20, 10}}));
    int sr = 0, sc = 0;
    corners.GetNumOfSectors(&sr, &sc);
    EXPECT_EQ(sr, 1);
    EXPECT_EQ(sc, 1);

    NGrid halves;
    ASSERT_TRUE(halves.Create(Rect{0, 0, 100, 100}, 2, 2));
    EXPECT_TRUE(
        Same(PointsOf(halves),
             {{0, 0}, {0, 50}, {0, 100}, {50, 0}, {50, 50}, {50, 100}, {100, 0}, {100, 50}, {100, 100}}));

    NGrid thirds;
    // Three sectors need four rows of points, at 0, 33.33, 66.67 and 100. Each is rounded from its
    // exact place; adding a rounded step of 33 would give 66 and 99 instead.
    ASSERT_TRUE(thirds.Create(Rect{0, 0, 100, 100}, 3, 1));
    std::vector<int16_t> rows;
    for (int r = 0; r < 4; ++r) {
        Point p{};
        thirds.GetPoint(r, 1, &p);
        rows.push_back(p.v);
    }
    EXPECT_EQ(rows, (std::vector<int16_t>{0, 33, 67, 100}));

    NFGrid floats;
    ASSERT_TRUE(floats.Create(VRect{0, 0, 100, 100}, 3, 1));
    FPoint p{};
    ASSERT_TRUE(floats.GetPoint(1, 0, &p));
    // The float grid keeps the fraction that the integer grid rounds to 33.
    EXPECT_FLOAT_EQ(p.v, 100.0f / 3);
}

TEST(DeformationGrid, RefinesAndReducesByTheOddCountRules)
{
    // rowsNotColumns picks the call to make, and divides is the result it must return. The counts
    // here are points, not sectors.
    struct TCase {
        const char* name;
        int rows, cols;
        bool rowsNotColumns;
        bool divides;
        int rowsAfter, colsAfter;
    };
    // An odd count n becomes (n + 1) / 2, as every other line is kept: 3 gives 2 and 5 gives 3. An
    // even count is refused and left alone. The two directions differ at one line: a single row
    // reports success, a single column reports failure, and neither changes.
    const TCase cases[] = {
        {"three rows", 3, 2, true, true, 2, 2},    {"four rows are refused", 4, 2, true, false, 4, 2},
        {"one row stays", 1, 2, true, true, 1, 2}, {"one column is refused", 2, 1, false, false, 2, 1},
        {"five columns", 2, 5, false, true, 2, 3}, {"an empty grid is refused", 0, 0, true, false, 0, 0},
    };
    for (const TCase& t : cases) {
        NGrid grid;
        grid.SetNumOfPoints(t.rows, t.cols);
        EXPECT_EQ(t.rowsNotColumns ? grid.DivideRows() : grid.DivideColumns(), t.divides) << t.name;
        int rows = 0, cols = 0;
        grid.GetNumOfPoints(&rows, &cols);
        EXPECT_EQ(rows, t.rowsAfter) << t.name;
        EXPECT_EQ(cols, t.colsAfter) << t.name;
    }

    // Refine, then reduce: the grid comes back point for point.
    NGrid grid;
    // 2 by 3 sectors are 3 by 4 points, and refining turns n lines into 2n - 1, hence 5 rows and 7
    // columns. Reducing drops just the inserted lines, so the rounding of their midpoints cannot
    // disturb the original points.
    ASSERT_TRUE(grid.Create(Point{3, 7}, Point{-5, 91}, Point{40, 1}, Point{77, 66}, 2, 3));
    const std::vector<Point> before = PointsOf(grid);
    ASSERT_TRUE(grid.MultiplyRows());
    ASSERT_TRUE(grid.MultiplyColumns());
    int rows = 0, cols = 0;
    grid.GetNumOfPoints(&rows, &cols);
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(cols, 7);
    ASSERT_TRUE(grid.DivideRows());
    ASSERT_TRUE(grid.DivideColumns());
    EXPECT_TRUE(Same(PointsOf(grid), before));

    NFGrid fgrid;
    ASSERT_TRUE(fgrid.Create(FPoint{0.5f, 1.25f}, FPoint{2, 9}, FPoint{7, -3}, FPoint{8.5f, 10}, 3, 2));
    const std::vector<FPoint> fbefore = PointsOf(fgrid);
    ASSERT_TRUE(fgrid.MultiplyColumns());
    FPoint mid{};
    // After refining, column 1 is the inserted one, between the former columns 0 and 1.
    ASSERT_TRUE(fgrid.GetPoint(0, 1, &mid));
    EXPECT_FLOAT_EQ(mid.h, (fbefore[0].h + fbefore[1].h) * 0.5f);
    ASSERT_TRUE(fgrid.DivideColumns());
    EXPECT_TRUE(Same(PointsOf(fgrid), fbefore));
}

TEST(DeformationGrid, LaysOutPolarGrids)
{
    NGrid grid;
    // Centre, inner radius 10, outer radius 50, two rings and four steps around. That makes 3 rows
    // of 5 points: row 0 is the outer circle and the last row the inner one. Each row starts at
    // the top, runs clockwise and repeats its first point at the end to close the circle.
    ASSERT_TRUE(grid.Create(Point{100, 100}, short(10), short(50), 2, 4));
    const std::vector<Point> outer = {{50, 100}, {100, 150}, {150, 100}, {100, 50}, {50, 100}};
    const std::vector<Point> inner = {{90, 100}, {100, 110}, {110, 100}, {100, 90}, {90, 100}};
    const std::vector<Point> points = PointsOf(grid);
    ASSERT_EQ(points.size(), 15u);
    EXPECT_TRUE(Same({points.begin(), points.begin() + 5}, outer));
    EXPECT_TRUE(Same({points.begin() + 10, points.end()}, inner));
    Point middle{};
    // The middle row has radius (10 + 50) / 2 = 30, and column 1 is a quarter turn from the top,
    // so the point lies 30 to the right of the centre.
    ASSERT_TRUE(grid.GetPoint(1, 1, &middle));
    EXPECT_EQ(middle.v, 100);
    EXPECT_EQ(middle.h, 130);

    // A span of 90 degrees centred on the top: from 225 to 135 degrees.
    NFGrid span;
    // Both radii are 10 and the two steps are 45 degrees each, so column 0 is at 225 degrees and
    // column 1 at 180, straight up. Up is negative v.
    ASSERT_TRUE(span.Create(FPoint{0, 0}, 10.0, 10.0, 90.0, 1, 2));
    FPoint first{}, top{};
    span.GetPoint(0, 0, &first);
    span.GetPoint(0, 1, &top);
    EXPECT_NEAR(first.h, -10 / std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(first.v, -10 / std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(top.h, 0, 1e-5);
    EXPECT_NEAR(top.v, -10, 1e-5);

    // Counts that are not positive are refused and change nothing.
    for (auto [rows, cols] : {std::pair{0, 4}, std::pair{2, 0}, std::pair{-1, 3}}) {
        // The copy already has points, so a refused Create that had cleared or resized the grid
        // would show. The float grid starts empty and must stay so.
        NGrid keep(grid);
        EXPECT_FALSE(keep.Create(Point{1, 1}, short(1), short(5), rows, cols)) << rows << "x" << cols;
        EXPECT_FALSE(keep.Create(Point{1, 1}, short(1), short(5), 45.0, rows, cols));
        EXPECT_TRUE(Same(PointsOf(keep), points));
        NFGrid fkeep;
        EXPECT_FALSE(fkeep.Create(FPoint{1, 1}, 1.0, 5.0, rows, cols));
        EXPECT_TRUE(PointsOf(fkeep).empty());
    }
}

TEST(DeformationGrid, MovesScalesAndFillsPoints)
{
    NGrid grid;
    ASSERT_TRUE(grid.Create(Rect{0, 0, 10, 20}, 1, 2));
    // Offset takes the horizontal distance first, although Point lists v first: (10, 20) becomes v
    // 10 - 3 and h 20 + 5.
    grid.Offset(short(5), short(-3));
    Point p{};
    grid.GetPoint(1, 2, &p);
    EXPECT_EQ(p.v, 7);
    EXPECT_EQ(p.h, 25);
    // The horizontal factor also comes first here: h is 25 * 0.5 and v is 7 * 0.25.
    grid.Scale(0.5, 0.25);
    grid.GetPoint(1, 2, &p);
    EXPECT_EQ(p.v, 2);  // 1.75
    EXPECT_EQ(p.h, 13); // 12.5
    // A single factor applies to both directions. Each call starts from the rounded values the
    // last one stored, so -0.75 has already become -1 before the sign turns.
    grid.Scale(-1.0);
    grid.GetPoint(0, 1, &p);
    EXPECT_EQ(p.v, 1);  // -(-3 * 0.25 -> -1)
    EXPECT_EQ(p.h, -8); // -(15 * 0.5 -> 8)

    // Stretch about an origin: a box of 10 growing by 5 scales by 1.5.
    NGrid box;
    ASSERT_TRUE(box.Create(Rect{0, 0, 10, 10}, 1, 1));
    // The arguments after the indices are the origin, the size of the box and its growth. The
    // factors are (10 + 5) / 10 = 1.5 for v and (10 - 5) / 10 = 0.5 for h.
    ASSERT_TRUE(box.ProportionPoint(1, 1, Point{2, 2}, Point{10, 10}, Point{5, -5}));
    box.GetPoint(1, 1, &p);
    EXPECT_EQ(p.v, 14); // 2 + 8 * 1.5
    EXPECT_EQ(p.h, 6);  // 2 + 8 * 0.5
    EXPECT_FALSE(box.ProportionPoint(2, 0, Point{0, 0}, Point{1, 1}, Point{0, 0}));

    NFGrid fbox;
    ASSERT_TRUE(fbox.Create(VRect{0, 0, 10, 10}, 1, 1));
    // This overload takes the factors directly, horizontal before vertical, so h halves and v
    // doubles.
    ASSERT_TRUE(fbox.ProportionPoint(1, 1, FPoint{0, 0}, 0.5f, 2.0f));
    FPoint f{};
    fbox.GetPoint(1, 1, &f);
    EXPECT_FLOAT_EQ(f.h, 5);
    EXPECT_FLOAT_EQ(f.v, 20);

    // Cuadricule fills the inside from the border.
    NGrid filled;
    // The size must be set before the points, as it creates their places. Only the corners are
    // given; the centre is worked out from the middles of the left and right sides, (5, 0) and
    // (10, 20).
    filled.SetNumOfPoints(3, 3);
    filled.SetPoint(0, 0, Point{0, 0});
    filled.SetPoint(0, 2, Point{0, 10});
    filled.SetPoint(2, 0, Point{10, 0});
    filled.SetPoint(2, 2, Point{20, 30});
    filled.Cuadricule();
    filled.GetPoint(1, 1, &p);
    EXPECT_EQ(p.v, 8);  // between (5, 0) and (10, 20): 5 + round(2.5)
    EXPECT_EQ(p.h, 10); // 0 + round(10)
}

TEST(DeformationGrid, SearchesPointsThenLines)
{
    NGrid grid;
    ASSERT_TRUE(grid.Create(Point{10, 10}, Point{10, 30}, Point{30, 10}, Point{30, 30}));
    struct TCase {
        int16_t v, h;
        bool found;
    };
    // The window reaches one further on the high side.
    const TCase cases[] = {{9, 9, true},   {12, 12, true},  {10, 12, true},
                           {8, 10, false}, {13, 10, false}, {10, 13, false}};
    for (const TCase& t : cases) {
        // Row and column start at 7, so the test sees that a miss writes -1 to both and does not
        // leave them alone. With tolerance 1 the window around 10 runs from 9 to 12 inclusive.
        int row = 7, col = 7, tolerance = 1;
        EXPECT_EQ(grid.SearchPt(Point{t.v, t.h}, &row, &col, &tolerance), t.found) << t.v << "," << t.h;
        EXPECT_EQ(row, t.found ? 0 : -1);
        EXPECT_EQ(col, t.found ? 0 : -1);
        NFGrid fgrid;
        // Assigning the integer grid converts its points, and the float search must give the same
        // hits, including the wider high side.
        fgrid = grid;
        float ftolerance = 1;
        EXPECT_EQ(fgrid.SearchPt(FPoint{float(t.v), float(t.h)}, &row, &col, &ftolerance), t.found);
    }

    // Scaled and moved: the point (30, 30) at scale 2 less (10, 10) is (50, 50).
    int row = 0, col = 0;
    // A null tolerance is allowed and leaves the search to its own default.
    EXPECT_TRUE(grid.SearchPt(Point{50, 50}, 2.0, Point{10, 10}, &row, &col, nullptr));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);

    // A point at (0, 0) is found by a click on it: the window is compared
    // signed, it does not wrap below 0.
    NGrid origin;
    ASSERT_TRUE(origin.Create(Point{0, 0}, Point{0, 20}, Point{20, 0}, Point{20, 20}));
    EXPECT_TRUE(origin.SearchPt(Point{0, 0}, &row, &col, nullptr));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
    NFGrid forigin;
    forigin = origin;
    // The click is one below the point and still hits, so the default tolerance reaches at least 1
    // on the low side.
    EXPECT_TRUE(forigin.SearchPt(FPoint{-1, 0}, &row, &col, nullptr));

    // Lines: the horizontal segments first, then the vertical ones.
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0, tolerance = 1;
    // The result names the two ends of the segment as row and column pairs: the top edge runs from
    // (0, 0) to (0, 1).
    EXPECT_TRUE(grid.SearchLine(Point{10, 20}, &r1, &c1, &r2, &c2, &tolerance));
    EXPECT_EQ((std::vector<int>{r1, c1, r2, c2}), (std::vector<int>{0, 0, 0, 1}));
    EXPECT_TRUE(grid.SearchLine(Point{20, 30}, &r1, &c1, &r2, &c2, &tolerance));
    EXPECT_EQ((std::vector<int>{r1, c1, r2, c2}), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_TRUE(grid.SearchLine(Point{10, 10}, &r1, &c1, &r2, &c2, &tolerance)); // a corner: horizontal first
    EXPECT_EQ((std::vector<int>{r1, c1, r2, c2}), (std::vector<int>{0, 0, 0, 1}));
    // The middle of the sector is 10 away from each edge, and the miss sets all four indices to
    // -1.
    EXPECT_FALSE(grid.SearchLine(Point{20, 20}, &r1, &c1, &r2, &c2, &tolerance));
    EXPECT_EQ((std::vector<int>{r1, c1, r2, c2}), (std::vector<int>{-1, -1, -1, -1}));
    // At scale 2 the right edge lies at h 60 and its middle at v 40, so this is the same segment
    // as (20, 30) unscaled.
    EXPECT_TRUE(grid.SearchLine(Point{40, 60}, 2.0, &r1, &c1, &r2, &c2, nullptr));
    EXPECT_EQ((std::vector<int>{r1, c1, r2, c2}), (std::vector<int>{0, 1, 1, 1}));
}

TEST(DeformationGrid, AnswersSectorsAndBounds)
{
    NGrid grid;
    ASSERT_TRUE(grid.Create(Point{0, 0}, Point{-4, 10}, Point{20, 2}, Point{25, 12}));
    Point p[4] = {{99, 99}, {99, 99}, {99, 99}, {99, 99}};
    // Sector corners come back clockwise from the top left, so the bottom right is third. Create
    // takes the bottom left third, so the two orders must not be mixed.
    EXPECT_TRUE(grid.GetSector(0, 0, &p[0], &p[1], &p[2], &p[3]));
    EXPECT_EQ(p[2].v, 25); // bottom-right third
    EXPECT_EQ(p[3].h, 2);  // bottom-left fourth

    Point q[4] = {{99, 99}, {99, 99}, {99, 99}, {99, 99}};
    // Row -1 has no upper corners, and those two outputs keep their 99. The lower corners are in
    // row 0 and are still written, so a false result does not mean that the outputs are unchanged.
    EXPECT_FALSE(grid.GetSector(-1, 0, &q[0], &q[1], &q[2], &q[3]));
    EXPECT_EQ(q[0].v, 99);
    EXPECT_EQ(q[1].v, 99);
    EXPECT_EQ(q[2].v, -4); // (0, 1)
    EXPECT_EQ(q[3].v, 0);  // (0, 0)

    Rect r{};
    // The corners are not a rectangle, so the bounds take the extremes of all four: v from -4 to
    // 25, h from 0 to 12.
    EXPECT_TRUE(grid.RectSector(0, 0, &r));
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{-4, 0, 25, 12}));
    // Unlike GetSector, a sector outside the grid leaves no part result: the rectangle is zeroed.
    EXPECT_FALSE(grid.RectSector(1, 0, &r));
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 0, 0, 0}));

    NGrid empty;
    // With no points the bounds stay at the starting values of a minimum and maximum search, an
    // inverted rectangle with top above bottom in value.
    empty.RectGrid(&r);
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}),
              (std::vector<int>{32767, 32767, -32768, -32768}));
    NFGrid fempty;
    VRect vr{};
    fempty.RectGrid(&vr);
    const int lo = std::numeric_limits<int32_t>::min();
    // The float grid marks empty bounds differently, with the lowest int32_t in all four sides, so
    // one test for empty bounds cannot serve both grids.
    EXPECT_EQ((std::vector<int>{vr.top, vr.left, vr.bottom, vr.right}), (std::vector<int>{lo, lo, lo, lo}));

    NFGrid fgrid;
    ASSERT_TRUE(fgrid.Create(FPoint{0.5f, -0.5f}, FPoint{0, 10.4f}, FPoint{2.5f, 0}, FPoint{3, 3}));
    fgrid.RectGrid(&vr);
    // The bounds are rounded to whole numbers, halves away from zero: the smallest h, -0.5, gives
    // -1 and the largest, 10.4, gives 10.
    EXPECT_EQ((std::vector<int>{vr.top, vr.left, vr.bottom, vr.right}), (std::vector<int>{0, -1, 3, 10}));
    FPoint c1{}, c3{};
    // Corners that are not wanted may be passed as null. The third is the bottom right, as in
    // GetSector.
    fgrid.GetGrid(&c1, nullptr, &c3, nullptr);
    EXPECT_FLOAT_EQ(c3.h, 3);
    // Lock hands out the grid's own point array, not a copy, and leaves IsLocked false.
    EXPECT_EQ(fgrid.Lock(), fgrid.Points().Data());
    EXPECT_FALSE(fgrid.IsLocked());
}

TEST(DeformationGrid, StreamsByteForByte)
{
    NGrid grid;
    ASSERT_TRUE(grid.Create(Point{1, -2}, Point{3, 258}, Point{-1, 0}, Point{0, 32767}));
    // The header is three big-endian 32-bit numbers: rows, columns and the size of a point, here 4
    // bytes. The points follow row by row, v before h, in 16 bits each: -2 is FF FE and 258 is 01
    // 02.
    const std::vector<char> expected = Bytes({0,    0,    0, 2, 0, 0, 0,    2,    0, 0, 0, 4, 0,    1,
                                              0xFF, 0xFE, 0, 3, 1, 2, 0xFF, 0xFF, 0, 0, 0, 0, 0x7F, 0xFF});
    EXPECT_EQ(StreamOf(grid), expected);
    NGrid back;
    EXPECT_EQ(back.LoadFromStream(expected.data(), expected.size()), 0);
    EXPECT_TRUE(Same(PointsOf(back), PointsOf(grid)));

    NFGrid fgrid;
    fgrid.SetNumOfPoints(1, 1);
    fgrid.SetPoint(0, 0, FPoint{1.5f, -2.25f});
    const std::vector<char> fbytes = StreamOf(fgrid);
    // The point size is now 8, and each coordinate is the big-endian IEEE 754 pattern of a float:
    // 1.5 is 3FC00000 and -2.25 is C0100000.
    EXPECT_EQ(fbytes, Bytes({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 8, 0x3F, 0xC0, 0, 0, 0xC0, 0x10, 0, 0}));
    NFGrid fback;
    EXPECT_EQ(fback.LoadFromStream(fbytes.data(), fbytes.size()), 0);
    FPoint p{};
    ASSERT_TRUE(fback.GetPoint(0, 0, &p));
    EXPECT_EQ(p.v, 1.5f);
    EXPECT_EQ(p.h, -2.25f);

    // The integer grid converts into a float grid point for point.
    NFGrid converted;
    converted.CopyGrid(grid);
    // Twelve bytes of header and four points of 8 bytes make 44, so the copy streams as a float
    // grid whatever its source was.
    EXPECT_EQ(StreamOf(converted).size(), 12u + 4 * 8);
    ASSERT_TRUE(converted.GetPoint(0, 1, &p));
    EXPECT_EQ(p.h, 258.0f);
}

TEST(DeformationGrid, RefusesStreamsThatDoNotFit)
{
    NGrid grid;
    ASSERT_TRUE(grid.Create(Point{1, 2}, Point{3, 4}, Point{5, 6}, Point{7, 8}));
    const std::vector<char> good = StreamOf(grid);
    NFGrid fgrid;
    ASSERT_TRUE(fgrid.Create(FPoint{1, 2}, FPoint{3, 4}, FPoint{5, 6}, FPoint{7, 8}));
    const std::vector<char> fgood = StreamOf(fgrid);

    struct TCase {
        const char* name;
        std::vector<char> bytes;
        size_t length; // 0: the bytes' own size
    };
    // In the overflow case (2^31 - 1) squared leaves 1 in its low 32 bits. A 32-bit product would
    // thus claim one point of 4 bytes, exactly what follows the header, so the check has to be
    // made in a wider type.
    const TCase cases[] = {
        {"shorter than the header", Bytes({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}), 0},
        {"points beyond the bytes", good, good.size() - 1},
        {"negative rows", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 4}), 0},
        {"negative columns", Bytes({0, 0, 0, 1, 0x80, 0, 0, 0, 0, 0, 0, 4}), 0},
        {"counts whose product overflows 32 bits",
         Bytes({0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 4, 1, 2, 3, 4}), 0},
        {"the float grid's element size", fgood, 0},
    };
    for (const TCase& t : cases) {
        // A fresh copy for each case shows that a refused stream leaves the grid's earlier points
        // in place.
        NGrid target(grid);
        EXPECT_EQ(target.LoadFromStream(t.bytes.data(), t.length ? t.length : t.bytes.size()), -1) << t.name;
        EXPECT_TRUE(Same(PointsOf(target), PointsOf(grid))) << t.name;
    }
    NFGrid ftarget(fgrid);
    // The point size in the header keeps the two kinds of stream apart in this direction too: 4 is
    // refused where 8 is expected.
    EXPECT_EQ(ftarget.LoadFromStream(good.data(), good.size()), -1);
    EXPECT_EQ(ftarget.LoadFromStream(fgood.data(), fgood.size() - 4), -1);
    EXPECT_EQ(ftarget.LoadFromStream(nullptr, 0), -1);
    EXPECT_TRUE(Same(PointsOf(ftarget), PointsOf(fgrid)));

    // A stream of no points empties the grid.
    const std::vector<char> none = Bytes({0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 4});
    NGrid target(grid);
    EXPECT_EQ(target.LoadFromStream(none.data(), none.size()), 0);
    EXPECT_TRUE(PointsOf(target).empty());
}

TEST(DeformationGrid, ConvertsPolarAndSquareCoordinates)
{
    double x = 0, y = 0;
    // x follows the sine and y the cosine, added to the centre: 10 + 2 * 1 = 12 and 20 + 2 * 0 =
    // 20. Angle 0 therefore points along y.
    UPolar::Polar2Square(kPi / 2, 2, 10, 20, &x, &y);
    EXPECT_NEAR(x, 12, 1e-12);
    EXPECT_NEAR(y, 20, 1e-12);
    struct TCase {
        double a, b, c, d;
        double angle, radius;
    };
    // Angles are expected as positive values up to a full turn: the last case gives 7/4 pi, not
    // -pi / 4.
    const TCase cases[] = {{1, 0, 0, 1, kPi / 4, std::sqrt(2.0)},
                           {0, 1, 1, 0, 5 * kPi / 4, std::sqrt(2.0)},
                           {-1, 0, 0, 1, 2 * kPi - kPi / 4, std::sqrt(2.0)}};
    for (const TCase& t : cases) {
        double angle = 0, radius = 0;
        UPolar::Square2Polar(t.a, t.b, t.c, t.d, &angle, &radius);
        EXPECT_NEAR(angle, t.angle, 1e-9) << t.a << t.b << t.c << t.d;
        EXPECT_NEAR(radius, t.radius, 1e-12);
    }
}
