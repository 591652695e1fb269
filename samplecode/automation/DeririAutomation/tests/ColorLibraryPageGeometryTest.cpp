#include "ColorLibraryPageGeometry.h"

#include <gtest/gtest.h>

namespace {

namespace G = UColorLibraryPageGeometry;

TEST(ColorLibraryPageGeometry, FactorFitsTheComposedLayout)
{
    const TColorLibraryLayoutSizes sizes{500, 100, 50, 200, 100};
    double height = 0;
    // 3 cells across (600 wide), 4 down (100 + 50 + 400 = 550 high).
    EXPECT_DOUBLE_EQ(G::FittingFactor(sizes, 3, 4, 1200, 2200, &height), 2.0);
    EXPECT_EQ(height, 550);
    EXPECT_DOUBLE_EQ(G::FittingFactor(sizes, 3, 4, 300, 2200), 0.5);
    // Nothing to fit: factor 1, never a division by zero.
    EXPECT_EQ(G::FittingFactor(TColorLibraryLayoutSizes{}, 3, 4, 300, 200), 1.0);
    // A header only bounds by its size; a count of 0 counts as 1.
    EXPECT_DOUBLE_EQ(G::FittingFactor(TColorLibraryLayoutSizes{0, 100, 0, 0, 0}, 0, 0, 300, 200), 2.0);
}

TEST(ColorLibraryPageGeometry, FittedCellsAreAtLeastOne)
{
    const TColorLibraryLayoutSizes sizes{0, 101, 50, 200, 100};
    int32_t across = 0, down = 0;
    G::FittedSamples(sizes, 0.5, 1000, 1000, across, down);
    EXPECT_EQ(across, 10);
    EXPECT_EQ(down, 18); // (1000 - 51 - 25) / 50 = 18.48
    // A page smaller than its header fits no rows: still one.
    G::FittedSamples(sizes, 1, 100, 100, across, down);
    EXPECT_EQ(across, 1);
    EXPECT_EQ(down, 1);
    // A body of no size leaves the counts as they were.
    across = 7;
    down = 3;
    G::FittedSamples(TColorLibraryLayoutSizes{}, 1, 100, 100, across, down);
    EXPECT_EQ(across, 7);
    EXPECT_EQ(down, 3);
    EXPECT_EQ(G::AtLeastOne(0), 1);
    EXPECT_EQ(G::AtLeastOne(-5), 1);
}

TEST(ColorLibraryPageGeometry, PageCountAndRange)
{
    const struct {
        int32_t records, h, v;
        TColorLibraryPageRange in, out;
    } cases[] = {
        {10, 2, 2, {0, 0, 0, true}, {3, 1, 3, true}},
        {12, 2, 2, {0, 0, 0, true}, {3, 1, 3, true}},
        {0, 2, 2, {0, 0, 0, true}, {0, 1, 0, true}},
        {10, 0, 2, {0, 0, 0, true}, {5, 1, 5, true}},
        {10, 2, 2, {0, 0, 0, false}, {3, 1, 1, false}},
        {10, 2, 2, {0, 2, 9, false}, {3, 2, 3, false}},
        {10, 2, 2, {0, 7, 1, false}, {3, 3, 3, false}},
    };
    for (const auto& c : cases) {
        TColorLibraryPageRange range = c.in;
        G::PageRange(c.records, c.h, c.v, range);
        EXPECT_EQ(range.count, c.out.count) << c.records;
        EXPECT_EQ(range.start, c.out.start) << c.records << " " << c.in.start;
        EXPECT_EQ(range.end, c.out.end) << c.records << " " << c.in.end;
    }
}

} // namespace
