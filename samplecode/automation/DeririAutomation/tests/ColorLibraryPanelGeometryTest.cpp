// The colour library panel's measures: which library each view shows after
// the grid changes, the panel's and a view's widths at scales 1 and 1.5,
// the grid that fits, the panel's and a view's layout; the title popup's
// entries keyed by library id and the open menu's rules.
#include "ColorLibraryPanelGeometry.h"
#include "ColorLibraryTitleEntries.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace colorlibrarypanel;
using Ids = std::vector<uint64_t>;

TEST(PanelGrid, ViewsKeepTheirLibrariesAndNewPlacesTakeTheUnshownOnes)
{
    constexpr uint64_t A = 1, B = 2, C = 3, D = 4, E = 5;
    const struct {
        Ids shown, open;
        int rows, columns;
        Ids expected;
    } cases[] = {
        {{A}, {A, B, C}, 2, 3, {A, B, C, 0, 0, 0}},
        {{B, 0, A, C}, {A, B, C}, 1, 1, {B}},
        {{D, B}, {A, B, C, D, E}, 2, 2, {D, B, A, C}},
        {{}, {}, 1, 2, {0, 0}},
        // Counts outside 1..8 (a stored grid, a message) are held to it.
        {{A}, {A, B}, 0, -3, {A}},
        {{A}, {A, B}, 12, 1, Ids{A, B, 0, 0, 0, 0, 0, 0}},
        {{A}, {A}, 1, 40, Ids{A, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArrangeViews(c.shown, c.open, c.rows, c.columns), c.expected) << c.rows << "x" << c.columns;
}

TEST(PanelGeometry, GapsAndWidthsAtBothScales)
{
    EXPECT_EQ(MarginH(1), 9);
    EXPECT_EQ(MarginH(1.5), 14); // 13.5 rounded half away from zero
    EXPECT_EQ(SearchHeight(1.5), 47);
    EXPECT_EQ(Scaled(-3, 1.5), -5);
    EXPECT_EQ(PanelMinWidth(3, 200, 1), 618);
    // No library shown: the per-column width counts, held to the minimum.
    EXPECT_EQ(PanelAdjustSize(620, 0, 3, 1, 618, {}), 3 * 200 + 18);
    EXPECT_EQ(PanelAdjustSize(600, 0, 3, 1, 618, {}), 0);
    // A shown view fits whole cards in its column.
    EXPECT_EQ(PanelAdjustSize(2 * 300 + 9, 0, 2, 1, 0, {{50, 15}}), 2 * 271 + 9);
}

TEST(PanelGeometry, TheGridShrinksToTheRoomButNeverGrows)
{
    const struct {
        int maxWidth, maxHeight, single, rows, columns, wantRows, wantColumns;
    } cases[] = {
        {1000, 320, 100, 3, 1, 2, 1},  {1000, 100, 100, 3, 1, 1, 1}, {1000, 1000, 100, 1, 1, 1, 1},
        {250, 1000, 150, 2, 3, 2, 1},  {50, 50, 150, 2, 2, 1, 1},
    };
    for (const auto& c : cases) {
        int rows = c.rows, columns = c.columns;
        FittingGrid(c.maxWidth, c.maxHeight, c.single, 1, &rows, &columns);
        EXPECT_EQ(rows, c.wantRows) << c.maxHeight;
        EXPECT_EQ(columns, c.wantColumns) << c.maxWidth;
    }
}

TEST(PanelGeometry, TheSearchStripAndRowsShareTheBounds)
{
    TRect search;
    std::vector<TRect> views;
    ASSERT_TRUE(OrganizePanel({0, 0, 331, 400}, 2, 1, 300, 1, 1, &search, &views));
    EXPECT_EQ(search, (TRect{300, 0, 331, 400}));
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0], (TRect{0, 0, 150, 400}));
    EXPECT_EQ(views[1], (TRect{150, 0, 300, 400}));
    // Two columns with their gap.
    ASSERT_TRUE(OrganizePanel({10, 20, 341, 429}, 1, 2, 0, 1, 1, &search, &views));
    EXPECT_EQ(views[0], (TRect{10, 20, 310, 220}));
    EXPECT_EQ(views[1], (TRect{10, 229, 310, 429}));
    // Narrower than the minimum: nothing laid out.
    views.clear();
    EXPECT_FALSE(OrganizePanel({0, 0, 331, 600}, 1, 3, 618, 1, 1, &search, &views));
    EXPECT_TRUE(views.empty());
}

TEST(ViewGeometry, MinimumAndAdjustedWidthsFollowTheCards)
{
    EXPECT_EQ(ViewMinWidth(50, 15, 1), 169); // 16 + 3 x 51 >= 156
    EXPECT_EQ(ViewMinWidth(0, 15, 1), 156);
    EXPECT_EQ(ViewMinWidth(0, 15, 1.5), 212 + 15);
    EXPECT_EQ(ViewAdjustSize(300, 0, 50, 15, 1), 271);
    EXPECT_EQ(ViewAdjustSize(300, 250, 50, 15, 1), 220);
    EXPECT_EQ(ViewAdjustSize(150, 0, 50, 15, 1), 0);
    EXPECT_EQ(ViewAdjustSize(333, 0, 0, 15, 1), 333); // no layout: unchanged
}

TEST(ViewGeometry, WideAndNarrowFormsAtBothScales)
{
    // Exactly X(260) wide: wide, the count text left of the buttons.
    TViewLayout wide = LayoutView({0, 0, 300, 260}, 18, 12, 15, 1, 1);
    EXPECT_EQ(wide.mode, 2);
    EXPECT_EQ(wide.title, (TRect{2, 0, 20, 241}));
    EXPECT_EQ(wide.open, (TRect{4, 242, 15, 259}));
    EXPECT_EQ(wide.list, (TRect{23, 0, 279, 243})); // bottom = 300 + 2 - 23
    EXPECT_EQ(wide.scroll, (TRect{23, 243, 279, 258}));
    EXPECT_EQ(wide.buttons[0], (TRect{281, 214, 297, 243}));
    EXPECT_EQ(wide.buttons[1].right, wide.buttons[0].left + 1);
    EXPECT_EQ(wide.lock, (TRect{281, 245, 295, 259}));
    EXPECT_EQ(wide.count, (TRect{285, 0, 297, wide.buttons[4].left}));
    // One pixel less: narrow, a band of Y(37) and the count on its own line.
    TViewLayout narrow = LayoutView({0, 0, 300, 259}, 18, 12, 15, 1, 1);
    EXPECT_EQ(narrow.mode, 0);
    EXPECT_EQ(narrow.list.bottom, 300 + 2 - 37);
    EXPECT_EQ(narrow.count, (TRect{286, 0, 298, 242}));
    // The title popup is held to X(300).
    EXPECT_EQ(LayoutView({0, 0, 300, 400}, 18, 12, 15, 1, 1).title.Width(), 300);
    EXPECT_EQ(LayoutView({0, 0, 300, 400}, 18, 12, 15, 1, 1).list.Width(), 383);
    EXPECT_EQ(LayoutView({0, 0, 300, 200}, 18, 12, 15, 1, 1).title.Width(), 181);
    // At 1.5: wide from 390, buttons 44 x 24.
    TViewLayout scaled = LayoutView({0, 0, 450, 390}, 27, 18, 23, 1.5, 1.5);
    EXPECT_EQ(scaled.mode, 2);
    EXPECT_EQ(scaled.buttons[0].Width(), 44);
    EXPECT_EQ(scaled.buttons[0].Height(), 24);
    EXPECT_EQ(scaled.list.Width(), 390 - 24 - 1);
    EXPECT_EQ(LayoutView({0, 0, 450, 389}, 27, 18, 23, 1.5, 1.5).mode, 0);
}

TEST(TitleEntries, SharedLibrariesComeFirstWithTheirPicture)
{
    ColorLibraryTitleEntries entries;
    ASSERT_EQ(entries.Entries("None").size(), 1u);
    entries.Announce(7, "Cotton", false);
    entries.Announce(9, "Server", true);
    const auto list = entries.Entries("None");
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].text, "None");
    EXPECT_TRUE(list[1].separator);
    EXPECT_EQ(list[2].id, 9u);
    EXPECT_EQ(list[2].picture, ColorLibraryTitleEntries::kSharedPicture);
    EXPECT_TRUE(list[3].separator);
    EXPECT_EQ(list[4].text, "Cotton");
    EXPECT_EQ(list[4].picture, 0);
}

TEST(TitleEntries, LibrariesSharingANameAreKeptApartByTheirIds)
{
    ColorLibraryTitleEntries entries;
    entries.Announce(11, "Colors", false);
    entries.Announce(22, "Colors", false);
    EXPECT_EQ(entries.IndexOf(22), 3);
    EXPECT_EQ(entries.IndexOf(11), 2);
    EXPECT_EQ(entries.IndexOf(0), 0);
    EXPECT_EQ(entries.IndexOf(99), -1);
    entries.Remove(11);
    const auto list = entries.Entries("None");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].id, 22u);
    entries.Remove(22);
    EXPECT_EQ(entries.Entries("None").size(), 1u);
}

TEST(OpenMenu, EntriesFollowTheShownLibrary)
{
    using namespace colorlibraryopenmenu;
    const struct {
        bool shown, shared, server;
        std::vector<bool> enabled; // entries 0 .. 8
    } cases[] = {
        {false, false, false, {1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {true, false, false, {1, 1, 0, 1, 1, 0, 1, 0, 0}},
        {true, true, true, {1, 1, 0, 1, 1, 0, 0, 0, 1}},
    };
    for (const auto& c : cases)
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(Enabled(i, c.shown, c.shared, c.server), bool(c.enabled[size_t(i)])) << i;
}

TEST(OpenMenu, CopyProposalsAndTheStartFolder)
{
    using namespace colorlibraryopenmenu;
    EXPECT_EQ(CopyProposal("/libs", "Cotton.vdb", "copy"), "/libs/Cotton (copy).vdb");
    EXPECT_EQ(CopyProposal("/libs", "", "copy"), "/libs");
    qeltest::TempDir dir;
    std::filesystem::create_directory(dir.path() / "plugin");
    EXPECT_EQ(StartFolder(dir / "gone", dir / "plugin"), dir / "plugin");
    EXPECT_EQ(StartFolder(dir.path().string(), dir / "plugin"), dir.path().string());
    EXPECT_EQ(StartFolder(dir / "gone", dir / "gone too"), "");
}

} // namespace
