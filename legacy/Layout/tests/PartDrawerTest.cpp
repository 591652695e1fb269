#include "CLayoutBody.h"
#include "CLytNDrawer.h"
#include "ColorLayoutSupport.h"
#include "LayoutPixels.h"
#include "NColorationMarked.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using layouttest::Pixel;
using layouttest::TextLayout;

struct Walk {
    long column, row;
    NRect<long> cell;
};

std::vector<Walk> walk(const NRect<long>& bounds, long width, long height, bool horizontal)
{
    std::vector<Walk> steps;
    NRect<long> cell{bounds.top, bounds.left, std::min(bounds.top + height, bounds.bottom),
                     std::min(bounds.left + width, bounds.right)};
    long column = 0, row = 0;
    do
        steps.push_back({column, row, cell});
    while (bounds.IterateNext(cell, width, height, 0, 0, horizontal, column, row));
    return steps;
}

} // namespace

TEST(CellWalk, VisitsClippedCellsAlongRowsOrColumns)
{
    // A 25 x 15 area of 10 x 10 cells: three columns, two rows, clipped at
    // the right and the bottom.
    const NRect<long> bounds{0, 0, 15, 25};
    const auto rows = walk(bounds, 10, 10, true);
    ASSERT_EQ(rows.size(), 6u);
    const long expectRows[6][6] = {{0, 0, 0, 0, 10, 10},  {1, 0, 0, 10, 10, 20}, {2, 0, 0, 20, 10, 25},
                                   {0, 1, 10, 0, 15, 10}, {1, 1, 10, 10, 15, 20}, {2, 1, 10, 20, 15, 25}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const long* e = expectRows[i];
        EXPECT_EQ(rows[i].column, e[0]) << i;
        EXPECT_EQ(rows[i].row, e[1]) << i;
        EXPECT_EQ(rows[i].cell.top, e[2]) << i;
        EXPECT_EQ(rows[i].cell.left, e[3]) << i;
        EXPECT_EQ(rows[i].cell.bottom, e[4]) << i;
        EXPECT_EQ(rows[i].cell.right, e[5]) << i;
    }
    const auto columns = walk(bounds, 10, 10, false);
    ASSERT_EQ(columns.size(), 6u);
    const long expectColumns[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].column, expectColumns[i][0]) << i;
        EXPECT_EQ(columns[i].row, expectColumns[i][1]) << i;
    }
    EXPECT_EQ(columns.back().cell.right, 25);

    // A grid without size ends at once.
    NRect<long> cell{0, 0, 5, 5};
    long c = 0, r = 0;
    EXPECT_FALSE(bounds.IterateNext(cell, 0, 10, 0, 0, true, c, r));
    EXPECT_EQ(cell.right, 0);
}

class BodyArrangement : public ::testing::Test {
protected:
    BodyArrangement() { layouttest::AddItems(coloration, 12); }

    TLytBodyContext context(long rows, long columns, long page = 1, bool horizontal = false)
    {
        return TLytBodyContext{&marked, &doc.layout, nullptr, rows, columns, page, horizontal, false, false,
                               0,       0,           1.0,     false, true};
    }

    NColoration coloration;
    NColorationMarked marked{&coloration};
    TextLayout doc{"<BODY WIDTH=\"20\" HEIGHT=\"10\" <ITEM TOP=\"2\" LEFT=\"2\" WIDTH=\"6\" HEIGHT=\"6\" "
                   "BACKGROUND=\"#FF0000\">>"};
};

TEST_F(BodyArrangement, CellsNumberAlongRowsOrColumnsPageByPage)
{
    while (coloration.Size() > 5) // five items
        coloration.Erase(unsigned(coloration.Size() - 1));
    ASSERT_EQ(marked.CountItems(), 5);
    struct Case {
        long rows, columns, page;
        bool horizontal;
        long column, row, item;
    } cases[] = {
        // Two columns, rows unlimited: 0 1 / 2 3 / 4.
        {-1, 2, 1, false, 0, 0, 0}, {-1, 2, 1, false, 1, 0, 1}, {-1, 2, 1, false, 0, 1, 2},
        {-1, 2, 1, false, 1, 1, 3}, {-1, 2, 1, false, 0, 2, 4}, {-1, 2, 1, false, 1, 2, -1},
        {-1, 2, 1, false, 2, 0, -1},
        // Two rows, columns unlimited, numbered down the columns.
        {2, -1, 1, false, 0, 0, 0}, {2, -1, 1, false, 0, 1, 1}, {2, -1, 1, false, 1, 0, 2},
        {2, -1, 1, false, 0, 2, -1},
    };
    for (const Case& c : cases) {
        const TLytBodyContext ctx = context(c.rows, c.columns, c.page, c.horizontal);
        EXPECT_EQ(CLytBodyContainerNDrawer::ItemOfCell(ctx, c.column, c.row), c.item)
            << c.rows << "x" << c.columns << " cell " << c.column << "," << c.row;
    }
}

TEST_F(BodyArrangement, PagesActiveItemsAndTheBackground)
{
    // Rows 2, columns 3, page 2: the first cell shows item 6.
    EXPECT_EQ(CLytBodyContainerNDrawer::ItemOfCell(context(2, 3, 2, true), 0, 0), 6);
    EXPECT_EQ(CLytBodyContainerNDrawer::ItemOfCell(context(2, 3, 2, false), 0, 1), 7);

    // Active only with items 1 and 3 disabled: 0, 2, 4.
    marked.MarkItemBit(1, 4);
    marked.MarkItemBit(3, 4);
    TLytBodyContext active = context(-1, 1);
    active.activeOnly = true;
    const long shown[] = {0, 2, 4, 5};
    for (long row = 0; row < 4; ++row)
        EXPECT_EQ(CLytBodyContainerNDrawer::ItemOfCell(active, 0, row), shown[row]) << row;

    // Leaving the background out moves every cell on by one item.
    TLytBodyContext noBackground = context(-1, 1);
    noBackground.hideBackground = true;
    EXPECT_EQ(CLytBodyContainerNDrawer::ItemOfCell(noBackground, 0, 0), 1);
    EXPECT_EQ(CLytBodyContainerNDrawer::ItemOfCell(noBackground, 0, 11), -1);
}

TEST_F(BodyArrangement, CellEdgesAndShiftedUpdatesKeepTheGrid)
{
    const NRGBColor black(0, 0, 0), white(65535, 65535, 65535);
    // Cells take the line widths in.
    const long cellWidth = doc.layout.GetBody()->GetWidthPix(72, 1, 1);
    const long cellHeight = doc.layout.GetBody()->GetHeightPix(72, 1, 1);
    ASSERT_GE(cellWidth, 20);
    CLytBodyContainerNDrawer lined(&black, nullptr, nullptr, nullptr, nullptr);
    TLytBodyContext ctx = context(-1, 2);
    ctx.hLineWidth = 1;
    ctx.vLineWidth = 1;
    ASSERT_EQ(lined.UpdateOffscreen(NRect<long>{0, 0, 22, 42}, &ctx, &white, 72), 0);
    NOffscreen& full = *lined.GetOffscreen();
    // The one-unit edges lie on the cell's last pixel line (the drawer puts
    // an unsmoothed line on either side of its coordinate).
    const std::array<int, 4> ink{255, 0, 0, 0};
    EXPECT_TRUE(Pixel(full, cellWidth - 1, 5) == ink || Pixel(full, cellWidth - 2, 5) == ink);
    EXPECT_TRUE(Pixel(full, 5, cellHeight - 1) == ink || Pixel(full, 5, cellHeight - 2) == ink);
    EXPECT_EQ(Pixel(full, 3, 3), (std::array<int, 4>{255, 255, 0, 0}));             // the item
    EXPECT_EQ(Pixel(full, cellWidth + 3, 3), (std::array<int, 4>{255, 255, 0, 0})); // the next cell's

    // A rectangle from the middle of the first cell draws the same pixels.
    CLytBodyContainerNDrawer shifted(&black, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(shifted.UpdateOffscreen(NRect<long>{3, 7, 22, 42}, &ctx, &white, 72), 0);
    NOffscreen& part = *shifted.GetOffscreen();
    for (long y = 0; y < 19; y += 3)
        for (long x = 0; x < 35; x += 2)
            EXPECT_EQ(Pixel(part, x, y), Pixel(full, x + 7, y + 3)) << x << "," << y;

    // Without line widths no edge is drawn.
    CLytBodyContainerNDrawer plain(&black, nullptr, nullptr, nullptr, nullptr);
    ctx.hLineWidth = ctx.vLineWidth = 0;
    ASSERT_EQ(plain.UpdateOffscreen(NRect<long>{0, 0, 20, 40}, &ctx, &white, 72), 0);
    for (long y = 0; y < 20; ++y)
        for (long x : {18L, 19L})
            EXPECT_EQ(Pixel(*plain.GetOffscreen(), x, y), (std::array<int, 4>{255, 255, 255, 255})) << y;
}

TEST_F(BodyArrangement, OffscreensAreKeptForTheSameSizeAndResolution)
{
    CLytBodyContainerNDrawer drawer;
    TLytBodyContext ctx = context(-1, 1);
    ASSERT_EQ(drawer.UpdateOffscreen(NRect<long>{0, 0, 10, 20}, &ctx, nullptr, 72), 0);
    NOffscreen* first = drawer.GetOffscreen();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(drawer.UpdateOffscreen(NRect<long>{10, 0, 20, 20}, &ctx, nullptr, 72), 0);
    EXPECT_EQ(drawer.GetOffscreen(), first);

    ASSERT_EQ(drawer.UpdateOffscreen(NRect<long>{0, 0, 10, 30}, &ctx, nullptr, 72), 0);
    EXPECT_EQ(drawer.GetOffscreen()->GetWidth(), 30);
    ASSERT_EQ(drawer.UpdateOffscreen(NRect<long>{0, 0, 10, 30}, &ctx, nullptr, 144), 0);
    EXPECT_EQ(drawer.GetOffscreen()->GetResolution(), 144.0f);
    EXPECT_EQ(drawer.DisposeLytNDrawer(), 0);
    EXPECT_EQ(drawer.GetOffscreen(), nullptr);
}

TEST(PartDrawers, HeaderAndRulesDrawTheirParts)
{
    TextLayout doc{"<HEADER WIDTH=\"30\" HEIGHT=\"10\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"30\" HEIGHT=\"10\" "
                   "BACKGROUND=\"#0000FF\">><RULES WIDTH=\"10\" HEIGHT=\"5\" <ITEM TOP=\"0\" LEFT=\"0\" "
                   "WIDTH=\"4\" HEIGHT=\"5\" BACKGROUND=\"#00FF00\">>"};
    const NRGBColor white(65535, 65535, 65535);
    CLytHeaderNDrawer header;
    TLytHeaderContext headerContext{&doc.layout, nullptr, 1.0};
    ASSERT_EQ(header.UpdateOffscreen(NRect<long>{0, 0, 10, 30}, &headerContext, &white, 72), 0);
    EXPECT_EQ(Pixel(*header.GetOffscreen(), 15, 5), (std::array<int, 4>{255, 0, 0, 255}));

    // Two of the three columns are drawn; the rules' items keep their own
    // background.
    CLytRulesContainerNDrawer rules;
    TLytRulesContext rulesContext{&doc.layout, 0, 0, 1.0, 2};
    ASSERT_EQ(rules.UpdateOffscreen(NRect<long>{0, 0, 5, 30}, &rulesContext, &white, 72), 0);
    NOffscreen& o = *rules.GetOffscreen();
    EXPECT_EQ(Pixel(o, 1, 2), (std::array<int, 4>{255, 0, 255, 0}));
    EXPECT_EQ(Pixel(o, 11, 2), (std::array<int, 4>{255, 0, 255, 0}));
    EXPECT_EQ(Pixel(o, 21, 2), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(o, 6, 2), (std::array<int, 4>{255, 255, 255, 255}));
}
