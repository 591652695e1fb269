/*
 * Tests grids that carry one selection flag per point, in integer and float form. Calls that
 * change the shape give the flags the same size and clear them. The flags then steer the bounds of
 * a selection and the pasting of points from one grid into another. Copies and streams carry
 * points and flags together, flags last, and a load is refused when the two parts disagree in
 * shape.
 */
#include "CFGridSelection.h"
#include "CGridSelection.h"
#include "CNewDataController.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qelTypes::FPoint;
using qelTypes::VRect;

class GridSelection : public ::testing::Test {
protected:
    CNewDataController controller;
};

// Call this after a change of shape. Points should have been selected before the change, since the
// last check passes trivially when there was nothing to clear.
void ExpectFlagsFollow(CGridSelection& g)
{
    int rows, columns, flagRows, flagColumns;
    g.GetNumOfPoints(&rows, &columns);
    g.GetSelectionArray()->GetSize(&flagRows, &flagColumns);
    EXPECT_EQ(flagRows, rows);
    EXPECT_EQ(flagColumns, columns);
    EXPECT_FALSE(g.ExistSelection());
}

TEST_F(GridSelection, EveryShapeChangeClearsAndResizesTheFlags)
{
    CGridSelection g(&controller);
    ASSERT_TRUE(g.Create(Rect{0, 0, 20, 20}, 2, 2));
    ExpectFlagsFollow(g);
    g.SelectAllPoints();
    EXPECT_TRUE(g.ExistSelection());
    ASSERT_TRUE(g.MultiplyRows());
    ExpectFlagsFollow(g);
    g.SelectAllPoints();
    // By now there are 5 x 3 points, and three columns become two.
    ASSERT_TRUE(g.DivideColumns());
    ExpectFlagsFollow(g);
    ASSERT_TRUE(g.SetNumOfPoints(2, 4));
    ExpectFlagsFollow(g);
    ASSERT_TRUE(g.Create(Point{50, 50}, short(5), short(10), 1, 3));
    ExpectFlagsFollow(g);
    ASSERT_TRUE(g.Create(Point{1, 1}, Point{1, 2}, Point{2, 1}, Point{2, 2}));
    ExpectFlagsFollow(g);

    CFGridSelection f(&controller);
    ASSERT_TRUE(f.Create(FPoint{0, 0}, 5.0, 10.0, 2, 3));
    int rows, columns;
    f.GetSelectionArray()->GetSize(&rows, &columns);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 4);
    EXPECT_FALSE(f.ExistSelection());
    ASSERT_TRUE(f.Create(FPoint{0, 0}, short(5), short(10), 45.0, 1, 1));
    f.GetSelectionArray()->GetSize(&rows, &columns);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 2);
}

TEST_F(GridSelection, FlagsAndBounds)
{
    CGridSelection g(&controller);
    ASSERT_TRUE(g.Create(Rect{0, 0, 30, 30}, 3, 3)); // points every 10
    EXPECT_EQ(g.IsSelectedPoint(9, 9), 0);
    EXPECT_FALSE(g.ChangeSelectionPoint(4, 0, 1));
    Rect r;
    // With nothing selected the rectangle comes back inverted, its top larger than its bottom, and
    // must not be used as an area.
    g.RectSelection(&r);
    EXPECT_EQ(r.top, 32767);
    EXPECT_EQ(r.bottom, -32768);
    ASSERT_TRUE(g.ChangeSelectionPoint(0, 0, 3));
    EXPECT_EQ(g.IsSelectedPoint(0, 0), 3);
    g.RectSelection(&r);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 10); // the neighbours move with it
    EXPECT_EQ(r.right, 10);
    // The point at row 2, column 1 brings in its neighbours up to row 3 and column 2, which moves
    // the bottom to 30 and the right to 20.
    g.ChangeSelectionPoint(2, 1, 1);
    g.RectSelection(&r);
    EXPECT_EQ(r.bottom, 30);
    EXPECT_EQ(r.right, 20);
    // Point (3, 3) was not selected before; after Balance(1) its flag reads 1.
    ASSERT_TRUE(g.Balance(1));
    EXPECT_EQ(g.IsSelectedPoint(3, 3), 1);

    CFGridSelection f(&controller);
    VRect vr;
    f.RectSelection(&vr);
    EXPECT_EQ(vr.top, INT32_MIN);
    EXPECT_EQ(vr.right, INT32_MIN);
    ASSERT_TRUE(f.Create(VRect{0, 0, 10, 10}, 1, 1));
    f.ChangeSelectionPoint(1, 1, 1);
    f.RectSelection(&vr);
    EXPECT_EQ(vr.top, 0);
    EXPECT_EQ(vr.bottom, 10);

    g.Lock();
    EXPECT_TRUE(g.IsLocked());
    g.Unlock();
    EXPECT_FALSE(g.IsLocked());
}

TEST_F(GridSelection, PastesSelectedPointsFromTheAnchorOn)
{
    CGridSelection source(&controller), target(&controller);
    ASSERT_TRUE(source.Create(Rect{0, 0, 30, 30}, 3, 3));
    ASSERT_TRUE(target.Create(Rect{100, 100, 130, 130}, 3, 3));
    EXPECT_FALSE(target.ReplaceSelectedPtFromGrid(&source)); // nothing selected
    source.ChangeSelectionPoint(0, 2, 1); // the anchor, column 2
    source.ChangeSelectionPoint(1, 0, 1); // left of the anchor's column: ignored
    source.ChangeSelectionPoint(1, 1, 1); // left of the anchor's column: ignored
    source.ChangeSelectionPoint(1, 3, 1);
    source.SetPoint(1, 3, Point{15, 35});
    target.ChangeSelectionPoint(1, 1, 1);
    // The first selected point in row order is the anchor and lands on the target's anchor (1, 1).
    // Others keep their row and column distance from it, so (1, 3) goes to (2, 2). The coordinates
    // shift by (110, 90), which turns (15, 35) into (125, 125).
    ASSERT_TRUE(target.ReplaceSelectedPtFromGrid(&source));
    Point p;
    target.GetPoint(1, 1, &p); // the source anchor (0, 20) moved onto (110, 110)
    EXPECT_EQ(p.v, 110);
    EXPECT_EQ(p.h, 110);
    target.GetPoint(2, 2, &p);
    EXPECT_EQ(p.v, 125);
    EXPECT_EQ(p.h, 125);
    // Source point (1, 1) would have landed here, one column to the left of the target's anchor.
    target.GetPoint(2, 0, &p);
    EXPECT_EQ(p.v, 120); // unchanged
    EXPECT_EQ(p.h, 100);

    CFGridSelection fs(&controller), ft(&controller);
    ASSERT_TRUE(fs.Create(VRect{0, 0, 10, 10}, 1, 1));
    ASSERT_TRUE(ft.Create(VRect{0, 0, 10, 10}, 1, 1));
    fs.ChangeSelectionPoint(0, 0, 1);
    fs.ChangeSelectionPoint(1, 1, 1);
    fs.SetPoint(1, 1, FPoint{10.5f, 10.25f});
    ft.ChangeSelectionPoint(1, 1, 1);
    ASSERT_TRUE(ft.ReplaceSelectedPtFromGrid(&fs)); // (1, 1) written; (2, 2) is outside
    FPoint q;
    ft.GetPoint(1, 1, &q);
    EXPECT_EQ(q.v, 10.0f);
}

TEST_F(GridSelection, StreamsPointsThenFlags)
{
    CGridSelection g(&controller);
    ASSERT_TRUE(g.Create(Point{1, -2}, Point{0, 0}, Point{0, 0}, Point{0, 0}));
    g.ChangeSelectionPoint(0, 1, 1);
    // The points take 12 + 4 x 4 = 28 bytes. The flags take a second 12-byte header and one byte
    // per point.
    std::vector<char> bytes(static_cast<size_t>(g.GetStreamSize()));
    ASSERT_EQ(bytes.size(), 28u + 16u);
    ASSERT_EQ(g.SaveToStream(bytes.data()), 0);
    const std::vector<unsigned char> flags = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 28, bytes.end()), flags);

    CGridSelection loaded(&controller);
    ASSERT_EQ(loaded.LoadFromStream(bytes.data(), static_cast<long>(bytes.size())), 0);
    EXPECT_EQ(loaded.IsSelectedPoint(0, 1), 1);
    Point p;
    loaded.GetPoint(0, 0, &p);
    EXPECT_EQ(p.h, -2);

    // Refused: short flags, flags of another shape, flags of another size.
    CGridSelection other(&controller);
    ASSERT_TRUE(other.Create(Rect{0, 0, 10, 10}, 2, 2));
    other.ChangeSelectionPoint(2, 2, 1);
    EXPECT_EQ(other.LoadFromStream(bytes.data(), static_cast<long>(bytes.size()) - 1), -1);
    std::vector<char> shape = bytes;
    // The flag header now says 1 x 2 while the points are 2 x 2. Offset 11, changed further down,
    // is the low byte of the flags' item size.
    shape[28 + 3] = 1;
    EXPECT_EQ(other.LoadFromStream(shape.data(), static_cast<long>(shape.size())), -1);
    std::vector<char> size = bytes;
    size[28 + 11] = 2;
    EXPECT_EQ(other.LoadFromStream(size.data(), static_cast<long>(size.size())), -1);
    int rows, columns;
    // A refusal because of the flags must not leave the points half loaded: the target still has
    // its own 3 x 3 points and its selection.
    other.GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(other.IsSelectedPoint(2, 2), 1);

    CGridSelection copy(loaded);
    EXPECT_EQ(copy.IsSelectedPoint(0, 1), 1);
    // The assignment goes from 2 x 2 to 3 x 3 points, so the flags have to be resized along with
    // them.
    copy = other;
    EXPECT_EQ(copy.IsSelectedPoint(2, 2), 1);
}

} // namespace
