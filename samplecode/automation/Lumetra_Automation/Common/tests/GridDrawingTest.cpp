/*
 * Checks what the grid drawing functions send to a drawer, using a double that records the calls
 * instead of painting. A test builds a small grid with make, passes handle() as the drawer, and
 * compares the recorded lines, rectangles and colours, or the calls string with its one letter per
 * drawing call. The grid holds image pixels while the recorder sees view pixels, after rotation,
 * scaling and scrolling. Drawing order is part of what is checked, not only the positions.
 */
#include "CFGridSelection.h"
#include "CNewDataController.h"
#include "PreviewDoubles.h"
#include "UPIDrawGridComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using previewtest::ADMScope;
using previewtest::RecordingDrawer;
using qelTypes::FPoint;
using qelTypes::VRect;

// The defaulted comparison lets whole vectors be compared at once. It looks at each end
// separately, so the same line drawn from its other end counts as different.
struct Seg {
    int16_t fromV, fromH, toV, toH;
    bool operator==(const Seg&) const = default;
};

// Keeps the drawing order and checks width and flags on the way, so a test that compares segments
// covers those too.
std::vector<Seg> Segments(const RecordingDrawer& d)
{
    std::vector<Seg> out;
    for (const auto& l : d.lines) {
        EXPECT_EQ(l.width, 1.0f);
        EXPECT_EQ(l.flags, 0);
        out.push_back(Seg{l.fromV, l.fromH, l.toV, l.toH});
    }
    return out;
}

struct GridDrawing : ::testing::Test {
    ADMScope scope;
    CNewDataController memory;
    CFGridSelection grid{&memory};
    RecordingDrawer drawer;
    const ADMRGBColor red{65535, 0, 0};

    // rows x columns points 10 pixels apart from (10, 20).
    void make(int rows, int columns)
    {
        grid.SetNumOfPoints(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                grid.SetPoint(r, c, FPoint{float(10 + 10 * r), float(20 + 10 * c)});
    }
    NDrawer* handle() { return reinterpret_cast<NDrawer*>(&drawer); }
};

TEST_F(GridDrawing, NullGridDrawsNothing)
{
    EXPECT_EQ(UPIDrawGridComponent::DrawGrid(nullptr, red, 1, VRect{}, 1, 0, handle(), nullptr, nullptr), 0);
    EXPECT_EQ(UPIDrawGridComponent::FrameTextureGrid(nullptr, 30, red, VRect{}, 1, 0, handle(), nullptr, nullptr),
              0);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(GridDrawing, ModelGridLinesRowsThenColumnsScaledAndScrolled)
{
    make(2, 3);
    // Scale 0.5, scrolled by (top 1, left 2): point (10, 20) lands at (4, 8).
    ASSERT_EQ(UPIDrawGridComponent::DrawGrid(&grid, red, 0, VRect{1, 2, 100, 100}, 0.5, 0, handle(), nullptr, nullptr),
              0);
    // One colour, then seven lines: two rows of two segments and three columns of one. The 0 after
    // the colour argument leaves the handles out; the tests that pass 1 there get them.
    EXPECT_EQ(drawer.calls, "CLLLLLLL");
    EXPECT_EQ(drawer.colours.at(0).red, 65535);
    const std::vector<Seg> expected = {
        {4, 8, 4, 13},  {4, 13, 4, 18},  // row 0: (10, 20) (10, 30) (10, 40)
        {9, 8, 9, 13},  {9, 13, 9, 18},  // row 1
        {4, 8, 9, 8},   {4, 13, 9, 13}, {4, 18, 9, 18}, // the three columns
    };
    EXPECT_EQ(Segments(drawer), expected);
}

TEST_F(GridDrawing, HandlesFilledWhenSelectedOutlinedAndWhiteInsideOtherwise)
{
    make(1, 2);
    grid.ChangeSelectionPoint(0, 1, true);
    ASSERT_EQ(UPIDrawGridComponent::DrawGrid(&grid, red, 1, VRect{}, 1, 0, handle(), nullptr, nullptr), 0);
    // Colour, one row line, no column line (one row), then the handles:
    // outline, white, inner fill, colour again; then the selected fill.
    EXPECT_EQ(drawer.calls, "CLDCFCF");
    ASSERT_EQ(drawer.rects.size(), 3u);
    const auto& outline = drawer.rects[0];
    EXPECT_EQ(outline.kind, 'D');
    // A handle reaches from 2 before its point to 3 after it, five pixels each way: (10, 20) gives
    // 8 to 13 and 18 to 23.
    EXPECT_EQ(outline.box.top, 8);
    EXPECT_EQ(outline.box.left, 18);
    EXPECT_EQ(outline.box.bottom, 13);
    EXPECT_EQ(outline.box.right, 23);
    EXPECT_EQ(outline.width, 1.0f);
    EXPECT_EQ(outline.colour.red, 65535);
    // The inside is drawn one pixel in from the outline, so top 8 becomes 9 and right 23 becomes
    // 22, and the coloured edge stays visible.
    const auto& inner = drawer.rects[1];
    EXPECT_EQ(inner.kind, 'F');
    EXPECT_EQ(inner.box.top, 9);
    EXPECT_EQ(inner.box.right, 22);
    EXPECT_EQ(inner.colour.green, 65535); // white
    const auto& selected = drawer.rects[2];
    EXPECT_EQ(selected.kind, 'F');
    // The selected point is (10, 30), and 30 - 2 = 28: a filled handle starts where an outline
    // would, not one pixel in.
    EXPECT_EQ(selected.box.left, 28);
    EXPECT_EQ(selected.colour.green, 0); // the grid colour again
}

TEST_F(GridDrawing, OutlineOfTheGridIsItsFourBorderChains)
{
    // Three rows give one inner row, at v 20. A segment from (20, 20) to (20, 30) would show that
    // more than the border was drawn.
    make(3, 2);
    ASSERT_EQ(UPIDrawGridComponent::FrameGrid(&grid, red, VRect{}, 1, 0, handle(), nullptr, nullptr), 0);
    const std::vector<Seg> expected = {
        {10, 20, 10, 30},                   // first row
        {30, 20, 30, 30},                   // last row
        {10, 20, 20, 20}, {20, 20, 30, 20}, // first column
        {10, 30, 20, 30}, {20, 30, 30, 30}, // last column
    };
    EXPECT_EQ(Segments(drawer), expected);
}

TEST_F(GridDrawing, TextureGridAtAngleZeroLandsWhereTheModelGridDoes)
{
    make(2, 2);
    RecordingDrawer plain;
    UPIDrawGridComponent::FrameGrid(&grid, red, VRect{}, 1, 0, reinterpret_cast<NDrawer*>(&plain), nullptr, nullptr);
    UPIDrawGridComponent::FrameTextureGrid(&grid, 0, red, VRect{}, 1, 0, handle(), nullptr, nullptr);
    // Equal vectors also show that the framed texture grid has no origin cross, which
    // DrawTextureGrid does add.
    EXPECT_EQ(Segments(drawer), Segments(plain));
}

TEST_F(GridDrawing, TextureGridTurnsAboutItsCornerWithTheOriginCrossFirst)
{
    make(2, 2);
    // 90 degrees about (10, 20): (10, 30) goes to (20, 20), (20, 20) to (10, 10).
    ASSERT_EQ(UPIDrawGridComponent::DrawTextureGrid(&grid, 90, red, 0, VRect{}, 0.5, 0, handle(), nullptr, nullptr),
              0);
    const std::vector<Seg> segs = Segments(drawer);
    // Two arms of the cross, then two rows and two columns of one segment each.
    ASSERT_EQ(segs.size(), 6u);
    // The cross: 10 view pixels are 20 image pixels at scale 0.5, turned a
    // quarter: the horizontal arm becomes vertical.
    EXPECT_EQ(segs[0], (Seg{-5, 10, 15, 10}));
    // The vertical arm ran from v -10 to 30 at h 20. Turned about (10, 20) it runs from h 40 to 0
    // at v 10, and scale 0.5 makes that (5, 20) to (5, 0).
    EXPECT_EQ(segs[1], (Seg{5, 20, 5, 0}));
    EXPECT_EQ(segs[2], (Seg{5, 10, 10, 10})); // row 0: (10, 20) -> (20, 20)
    EXPECT_EQ(segs[3], (Seg{5, 5, 10, 5}));   // row 1: (10, 10) -> (20, 10)
}

TEST_F(GridDrawing, TextureGridHandlesOnlyOnTheBorderCornersTwice)
{
    make(3, 3);
    ASSERT_EQ(UPIDrawGridComponent::DrawTextureGrid(&grid, 0, red, 1, VRect{}, 1, 0, handle(), nullptr, nullptr), 0);
    // A box starts 2 above and 2 left of its point, so adding 2 gives the point back. Only
    // outlines are read, because an unselected handle also records a fill for its inside.
    std::vector<std::pair<int, int>> centres;
    for (const auto& r : drawer.rects)
        if (r.kind == 'D')
            centres.emplace_back(r.box.top + 2, r.box.left + 2);
    // Rows: first and last column of each row; then the first and last rows whole.
    const std::vector<std::pair<int, int>> expected = {
        {10, 20}, {10, 40}, {20, 20}, {20, 40}, {30, 20}, {30, 40},
        {10, 20}, {10, 30}, {10, 40}, {30, 20}, {30, 30}, {30, 40},
    };
    // Repeats count here: the corner (10, 20) must come twice, and the inner point (20, 30) not at
    // all.
    EXPECT_EQ(centres, expected);
}

} // namespace
