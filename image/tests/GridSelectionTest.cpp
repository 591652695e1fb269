// The selection grids: flags that follow every resizing, the selection's
// bounds, pasting selected points, and the stream with its flag block.
#include "NFGridSelection.h"
#include "NGridSelection.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

using qelTypes::FPoint;
using qelTypes::VRect;

namespace {

// The last check means something only if the caller selected a point first: a resizing that left
// the flags alone could otherwise pass on a grid that never had a selection.
void ExpectFlagsMatchGrid(const NGridSelection& s, const char* name)
{
    int rows = 0, cols = 0;
    s.GetNumOfPoints(&rows, &cols);
    EXPECT_EQ(s.Flags().Rows(), rows) << name;
    EXPECT_EQ(s.Flags().Columns(), cols) << name;
    EXPECT_FALSE(s.ExistSelection()) << name;
}

// SaveToStream gets no buffer length, so the buffer must first be sized by GetStreamSize.
// Comparing two such vectors compares points and flags together, which the stream test uses to
// detect a change in either.
std::vector<char> StreamOf(const NFGridSelection& s)
{
    std::vector<char> bytes(s.GetStreamSize());
    EXPECT_EQ(s.SaveToStream(bytes.data()), 0);
    return bytes;
}

} // namespace

TEST(GridSelection, EveryResizingKeepsTheGridsCountsAndClearsTheFlags)
{
    struct TCase {
        const char* name;
        std::function<bool(NGridSelection&)> op;
        bool result;
    };
    const TCase cases[] = {
        {"four corners",
         [](NGridSelection& s) {
             return s.Create(Point{0, 0}, Point{0, 9}, Point{9, 0}, Point{9, 9});
         },
         true},
        {"corners with counts",
         [](NGridSelection& s) {
             return s.Create(Point{0, 0}, Point{0, 9}, Point{9, 0}, Point{9, 9}, 2, 4);
         },
         true},
        {"rectangle",
         [](NGridSelection& s) {
             return s.Create(Rect{0, 0, 10, 10}, 4, 2);
         },
         true},
        {"polar",
         [](NGridSelection& s) {
             return s.Create(Point{50, 50}, short(5), short(20), 2, 6);
         },
         true},
        {"polar span",
         [](NGridSelection& s) {
             return s.Create(Point{50, 50}, short(5), short(20), 90.0, 1, 3);
         },
         true},
        {"multiply rows", [](NGridSelection& s) { return s.MultiplyRows(); }, true},
        {"multiply columns", [](NGridSelection& s) { return s.MultiplyColumns(); }, true},
        {"divide rows", [](NGridSelection& s) { return s.DivideRows(); }, true},
        {"divide columns", [](NGridSelection& s) { return s.DivideColumns(); }, true},
        {"set counts", [](NGridSelection& s) { return s.SetNumOfPoints(2, 7); }, true},
    };
    // Each operation starts from its own 3 x 3 grid with something selected. Without the check
    // after Balance, flags that were never cleared would go unnoticed.
    for (const TCase& t : cases) {
        NGridSelection s;
        ASSERT_TRUE(s.Create(Rect{0, 0, 30, 30}, 2, 2));
        ASSERT_TRUE(s.Balance(1));
        EXPECT_TRUE(s.ExistSelection());
        EXPECT_EQ(t.op(s), t.result) << t.name;
        ExpectFlagsMatchGrid(s, t.name);
    }

    // A refused divide leaves points and flags as they were.
    NGridSelection s;
    // SetNumOfPoints takes counts of points, while the counts given to Create are cells, so (3, 3)
    // is the last point here.
    s.SetNumOfPoints(4, 4);
    s.ChangeSelectionPoint(3, 3, 1);
    // Four rows of points have three intervals between them, an odd number, and the divide is
    // refused. The grid in the table above has three rows and two intervals, and divides.
    EXPECT_FALSE(s.DivideRows());
    EXPECT_EQ(s.IsSelectedPoint(3, 3), 1);

    // The float selection's polar forms with double radii are the grid's
    // own and leave the flags alone; those with 16-bit radii clear them.
    NFGridSelection f;
    ASSERT_TRUE(f.Create(VRect{0, 0, 10, 10}, 1, 1));
    f.SelectAllPoints();
    // The type of the radii alone picks the overload, so 1.0 and short(1) must not be exchanged.
    // The flags still have the 2 rows of the 1 x 1 rectangle after this call.
    ASSERT_TRUE(f.Create(FPoint{0, 0}, 1.0, 5.0, 2, 2));
    EXPECT_EQ(f.Flags().Rows(), 2);
    EXPECT_TRUE(f.ExistSelection());
    ASSERT_TRUE(f.Create(FPoint{0, 0}, short(1), short(5), 2, 2));
    EXPECT_EQ(f.Flags().Rows(), 3);
    EXPECT_FALSE(f.ExistSelection());
    // A count of 0 is refused, and the flags keep the 3 rows of the previous successful call.
    EXPECT_FALSE(f.Create(FPoint{0, 0}, short(1), short(5), 0, 2));
    EXPECT_EQ(f.Flags().Rows(), 3);
}

TEST(GridSelection, SetsFlagsAndLocksThem)
{
    NGridSelection s;
    ASSERT_TRUE(s.Create(Rect{0, 0, 10, 10}, 1, 1));
    EXPECT_TRUE(s.ChangeSelectionPoint(1, 0, 3));
    // The flag keeps the value it was given, 3, and is not reduced to 0 or 1.
    EXPECT_EQ(s.IsSelectedPoint(1, 0), 3);
    // One cell each way gives 2 x 2 points, so index 2 is the first one out of range. Writing
    // outside the grid answers false, while reading outside it answers 0, the same as an
    // unselected point.
    EXPECT_FALSE(s.ChangeSelectionPoint(2, 0, 1));
    EXPECT_FALSE(s.ChangeSelectionPoint(0, -1, 1));
    EXPECT_EQ(s.IsSelectedPoint(5, 5), 0);
    s.DeselectAllPoints();
    EXPECT_FALSE(s.ExistSelection());
    // Lock hands out the flags: writing through it selects points.
    static_cast<unsigned char*>(s.Lock())[3] = 1;
    // The flags are one byte each, stored row by row: with 2 columns, byte 3 is row 1, column 1 (1
    // * 2 + 1).
    EXPECT_EQ(s.IsSelectedPoint(1, 1), 1);
    EXPECT_TRUE(s.ExistSelection());
}

TEST(GridSelection, BoundsTheSelectionWithItsNeighbours)
{
    NGridSelection s;
    ASSERT_TRUE(s.Create(Rect{0, 0, 20, 20}, 2, 2)); // 3 x 3 points at 0, 10, 20
    Rect r{};
    s.RectSelection(&r);
    // With nothing selected the bounds come back inverted, with the largest 16-bit value at top
    // and left and the smallest at bottom and right. A caller must not take this for a usable
    // rectangle.
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}),
              (std::vector<int>{32767, 32767, -32768, -32768}));
    s.ChangeSelectionPoint(1, 1, 1);
    s.RectSelection(&r);
    // The selected point lies at (10, 10), but the bounds reach one point further on each side,
    // hence 0 to 20.
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 0, 20, 20}));
    s.DeselectAllPoints();
    s.ChangeSelectionPoint(2, 0, 1);
    s.RectSelection(&r);
    // Point (2, 0) is in a corner and has neighbours on two sides only: rows 1 and 2 give 10 to
    // 20, columns 0 and 1 give 0 to 10.
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{10, 0, 20, 10}));

    NFGridSelection f;
    VRect vr{};
    f.RectSelection(&vr);
    const int lo = std::numeric_limits<int32_t>::min();
    // The float selection marks an empty result differently: all four sides are the smallest
    // 32-bit integer.
    EXPECT_EQ((std::vector<int>{vr.top, vr.left, vr.bottom, vr.right}), (std::vector<int>{lo, lo, lo, lo}));
    // The corners go in the order (0, 0), (0, 1), (1, 0), (1, 1). In a single cell the other three
    // are all neighbours of (0, 0), so the bounds take in the four points, whose extremes are 0
    // and 10.
    ASSERT_TRUE(f.Create(FPoint{0.5f, 0}, FPoint{0, 9.5f}, FPoint{9.4f, 0}, FPoint{10, 10}));
    f.ChangeSelectionPoint(0, 0, 1);
    f.RectSelection(&vr);
    EXPECT_EQ((std::vector<int>{vr.top, vr.left, vr.bottom, vr.right}), (std::vector<int>{0, 0, 10, 10}));
}

TEST(GridSelection, PastesSelectedPointsOntoTheFirstSelectedPoint)
{
    NGridSelection target;
    ASSERT_TRUE(target.Create(Rect{0, 0, 20, 30}, 2, 3)); // 3 x 4 points
    target.SetPoint(1, 1, Point{10, 10});
    // This point is the anchor: it fixes both where in the grid the paste begins and how far the
    // coordinates are moved.
    target.ChangeSelectionPoint(1, 1, 1);

    NGridSelection source;
    ASSERT_TRUE(source.Create(Rect{0, 0, 50, 50}, 1, 2));
    source.SetPoint(0, 0, Point{0, 0});
    source.SetPoint(0, 1, Point{0, 5});
    source.SetPoint(1, 2, Point{7, 7});
    source.ChangeSelectionPoint(0, 0, 1);
    source.ChangeSelectionPoint(0, 1, 1);
    source.ChangeSelectionPoint(1, 2, 1); // lands at (2, 3)

    // The first selected source point (0, 0) lands on (1, 1), which shifts indices by (1, 1) and
    // coordinates by (10, 10). Source (0, 1) at {0, 5} therefore becomes (1, 2) at {10, 15}, and
    // (1, 2) at {7, 7} becomes (2, 3) at {17, 17}, the last point of the target.
    EXPECT_TRUE(target.ReplaceSelectedPtFromGrid(source));
    Point p{};
    target.GetPoint(1, 1, &p);
    EXPECT_EQ(p.v, 10);
    EXPECT_EQ(p.h, 10);
    target.GetPoint(1, 2, &p);
    EXPECT_EQ(p.v, 10);
    EXPECT_EQ(p.h, 15);
    target.GetPoint(2, 3, &p);
    EXPECT_EQ(p.v, 17);
    EXPECT_EQ(p.h, 17);
    EXPECT_EQ(target.IsSelectedPoint(1, 2), 0); // flags unchanged

    NGridSelection none;
    ASSERT_TRUE(none.Create(Rect{0, 0, 5, 5}, 1, 1));
    // Both sides need a selection: a source without one has nothing to paste, and a target without
    // one has no anchor.
    EXPECT_FALSE(target.ReplaceSelectedPtFromGrid(none));
    EXPECT_FALSE(none.ReplaceSelectedPtFromGrid(source));

    // The float selection converts from the integer one, flags included.
    NFGridSelection f;
    f = source;
    EXPECT_EQ(f.IsSelectedPoint(1, 2), 1);
    FPoint fp{};
    ASSERT_TRUE(f.GetPoint(1, 2, &fp));
    EXPECT_EQ(fp.v, 7.0f);
}

TEST(GridSelection, StreamsPointsAndFlags)
{
    NFGridSelection s;
    ASSERT_TRUE(s.Create(FPoint{0, 0}, FPoint{0, 4}, FPoint{2, 0}, FPoint{2.5f, 4}));
    s.ChangeSelectionPoint(1, 0, 1);
    const std::vector<char> bytes = StreamOf(s);
    // The grid takes a 12-byte header and four points of 8 bytes, 44 in all. The flags add their
    // own 12-byte header and one byte per point, which makes 60.
    ASSERT_EQ(bytes.size(), 12u + 4 * 8 + 12 + 4);
    const std::vector<char> flagBlock(bytes.begin() + 44, bytes.end());
    // The header words are big-endian: 2 rows, 2 columns, element size 1. The flags follow row by
    // row, so point (1, 0) is the third of them.
    EXPECT_EQ(flagBlock, (std::vector<char>{0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 1, 0}));

    NFGridSelection back;
    EXPECT_EQ(back.LoadFromStream(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(StreamOf(back), bytes);

    // Refused streams change neither points nor flags.
    auto flagSize = bytes;
    // Offset 11 is the low byte of the third header word, the element size, and offset 3 that of
    // the first, the row count. The same layout holds for the grid's header at the start of the
    // stream.
    flagSize[44 + 11] = 2;
    auto flagRows = bytes;
    flagRows[44 + 3] = 1;
    auto shortFlags = bytes;
    shortFlags.pop_back();
    auto pointSize = bytes;
    pointSize[11] = 4;
    struct TCase {
        const char* name;
        std::vector<char> bytes;
    };
    const TCase cases[] = {{"flag element size 2", flagSize},
                           {"flag counts unlike the grid's", flagRows},
                           {"flags beyond the bytes", shortFlags},
                           {"the integer grid's element size", pointSize},
                           {"the grid alone", std::vector<char>(bytes.begin(), bytes.begin() + 44)}};
    // This grid has 3 x 3 points, unlike the 2 x 2 of the streams, so even a partial load would
    // change its saved bytes. The last case matters most here: its points are complete, yet they
    // must not be taken when the flags are absent.
    NFGridSelection keep;
    ASSERT_TRUE(keep.Create(VRect{1, 1, 9, 9}, 2, 2));
    keep.ChangeSelectionPoint(2, 2, 1);
    const std::vector<char> kept = StreamOf(keep);
    for (const TCase& t : cases) {
        EXPECT_EQ(keep.LoadFromStream(t.bytes.data(), t.bytes.size()), -1) << t.name;
        EXPECT_EQ(StreamOf(keep), kept) << t.name;
    }
}
