// The main dialog over one display and two: its placement, the groups'
// arrangement (also when a group refuses a size), the library's width
// rules and the preview's first zoom and scroll.
#include "ColorationsDialogLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace dialoglayout;
using qelTypes::VRect;

bool eq(const VRect& a, const VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

::testing::AssertionResult Is(const VRect& got, const VRect& want)
{
    if (eq(got, want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << got.top << ", " << got.left << ", " << got.bottom << ", " << got.right << ")";
}

// Groups as rectangles: the divider is the preview and the library side by
// side; moving it shifts width from one to the other within their minimum
// widths. A group may refuse to grow beyond a height of its own.
class FakeGroups : public TGroups {
public:
    VRect r[3] = {{0, 0, 100, 200}, {0, 200, 100, 600}, {0, 600, 100, 900}};
    int32_t maxHeight[3] = {1 << 30, 1 << 30, 1 << 30};
    int32_t previewMin = 500, libraryMin = 300, best = 350;
    int inflates = 0;
    bool dividerShown = false;
    VRect area{-1, -1, -1, -1};

    VRect Bounds(Group g) override
    {
        if (g == kDivider)
            return {r[kPreview].top, r[kPreview].left, std::max(r[kPreview].bottom, r[kLibrary].bottom),
                    r[kLibrary].right};
        return r[g];
    }
    void grow(Group g, int32_t dh, int32_t dv)
    {
        if (Height(r[g]) + dv > maxHeight[g])
            return; // refused
        r[g].right += dh;
        r[g].bottom += dv;
    }
    void Inflate(Group g, int32_t dh, int32_t dv) override
    {
        ++inflates;
        if (g != kDivider)
            return grow(g, dh, dv);
        // The growth shared: the preview takes half, the library the rest.
        const int32_t half = dh / 2;
        grow(kPreview, half, dv);
        r[kLibrary].left += half;
        grow(kLibrary, dh, dv);
    }
    void Move(Group g, int32_t h, int32_t v) override { r[g] = {v, h, v + Height(r[g]), h + Width(r[g])}; }
    void DividerHand(int32_t dh) override
    {
        dh = std::clamp(dh, previewMin - Width(r[kPreview]), Width(r[kLibrary]));
        r[kPreview].right += dh;
        r[kLibrary].left += dh;
    }
    void DividerCollapseRight() override { DividerHand(Width(r[kLibrary])); }
    void DividerShow(bool show) override { dividerShown = show; }
    int32_t PreviewMinWidth() override { return previewMin; }
    int32_t LibraryMinWidth() override { return libraryMin; }
    int32_t LibraryBestWidth(int32_t) override { return best; }
    void LibraryLayoutArea(int32_t w, int32_t h) override { area = {0, 0, h, w}; }
    void LibraryAdjustViews() override {}
};

TEST(DialogLayout, PlacementOnOneDisplayAndOnTwoEitherSide)
{
    const VRect resource{0, 0, 700, 1000};
    TPlacement none = Place(resource, false, {}, {});
    EXPECT_FALSE(none.placed);
    EXPECT_TRUE(Is(none.bounds, resource));
    EXPECT_EQ(none.minWidth, 0);

    TPlacement one = Place(resource, true, {23, 0, 900, 1440}, {0, 0, 0, 0});
    EXPECT_TRUE(Is(one.bounds, {23, 0, 900, 1440}));
    EXPECT_TRUE(IsEmpty(one.second));
    EXPECT_EQ(one.minWidth, 1000);
    EXPECT_EQ(one.minHeight, 700);

    // A shorter second display on the right: the dialog runs to the lower bottom.
    TPlacement right = Place(resource, true, {0, 0, 900, 1440}, {0, 1440, 768, 2464});
    EXPECT_TRUE(Is(right.bounds, {0, 0, 900, 2464}));
    EXPECT_TRUE(Is(right.main, {0, 0, 900, 1440}));
    EXPECT_TRUE(Is(right.second, {0, 1440, 768, 2464}));

    // A taller second display on the left keeps the main display's height.
    TPlacement left = Place(resource, true, {0, 0, 900, 1440}, {-100, -1920, 1100, 0});
    EXPECT_TRUE(Is(left.bounds, {0, -1920, 900, 1440}));
    EXPECT_TRUE(Is(left.second, {0, 0, 900, 1920}));
    EXPECT_TRUE(Is(left.main, {0, 1920, 900, 3360}));
}

TEST(DialogLayout, TwoDisplaysEitherSideFirst)
{
    const VRect main{0, 0, 900, 1440}, second{0, 1440, 768, 2464};
    FakeGroups g;
    TLibraryState library;
    OrganizeGroups(g, main, second, true, library);
    EXPECT_TRUE(Is(g.r[TGroups::kEdit], {0, 0, 900, 200}));
    // One pixel narrower than the space right of the edit group, one taller.
    EXPECT_TRUE(Is(g.r[TGroups::kPreview], {0, 200, 901, 1439}));
    EXPECT_TRUE(Is(g.r[TGroups::kLibrary], {0, 1440, 768, 2464}));
    EXPECT_FALSE(g.dividerShown);
    EXPECT_TRUE(Is(g.area, {0, 0, 0, 0}));

    FakeGroups swapped;
    OrganizeGroups(swapped, main, second, false, library);
    EXPECT_TRUE(Is(swapped.r[TGroups::kEdit], {0, 1440, 768, 1640}));
    EXPECT_TRUE(Is(swapped.r[TGroups::kPreview], {0, 1640, 769, 2465}));
    // The library on the main display, three pixels taller than it.
    EXPECT_TRUE(Is(swapped.r[TGroups::kLibrary], {0, 0, 903, 1440}));
}

TEST(DialogLayout, OneDisplayLibraryWidthRules)
{
    struct Case {
        int32_t dividerWidth, libraryWidth;
        bool show;
        int32_t wantWidth;
        bool wantShow;
        int32_t libraryShown;
    };
    // The display is the edit group's 200 pixels and the divider area.
    for (const Case& c : {Case{900, 450, true, 300, true, 300}, Case{1100, 450, true, 450, true, 450},
                          Case{1100, 0, true, 300, true, 300}, Case{1100, 450, false, 450, false, 0},
                          Case{700, 450, true, 300, false, 0}}) {
        FakeGroups g;
        TLibraryState library{c.show, c.libraryWidth};
        const VRect main{23, 0, 800, 200 + c.dividerWidth};
        OrganizeGroups(g, main, {0, 0, 0, 0}, true, library);
        EXPECT_EQ(Width(g.Bounds(TGroups::kDivider)), c.dividerWidth);
        EXPECT_EQ(Height(g.r[TGroups::kEdit]), Height(main) + 1);
        EXPECT_EQ(Height(g.Bounds(TGroups::kDivider)), Height(main) + 1);
        EXPECT_EQ(library.width, c.wantWidth) << c.dividerWidth;
        EXPECT_EQ(library.show, c.wantShow) << c.dividerWidth;
        EXPECT_EQ(Width(g.r[TGroups::kLibrary]), c.libraryShown) << c.dividerWidth;
        EXPECT_TRUE(g.dividerShown);
        EXPECT_EQ(Width(g.area), c.dividerWidth);
    }
}

TEST(DialogLayout, RepeatedFittingEndsWhenAGroupRefuses)
{
    FakeGroups g;
    g.maxHeight[TGroups::kPreview] = 300;
    g.maxHeight[TGroups::kLibrary] = 300;
    g.maxHeight[TGroups::kEdit] = 300;
    TLibraryState library;
    OrganizeGroups(g, {0, 0, 900, 1440}, {0, 1440, 768, 2464}, true, library);
    OrganizeGroups(g, {0, 0, 900, 1440}, {0, 0, 0, 0}, true, library);
    EXPECT_LT(g.inflates, 4 * kMaxRounds);
}

TEST(DialogLayout, TheLibraryKeepsItsWidthOnOneDisplayOnly)
{
    FakeGroups g;
    g.previewMin = 100;
    TLibraryState library{true, 320};
    // Narrower than its minimum: grows to it.
    g.r[TGroups::kLibrary].left = g.r[TGroups::kLibrary].right - 250;
    g.r[TGroups::kPreview].right = g.r[TGroups::kLibrary].left;
    UpdateColorLibrarySize(g, {}, {0, 0, 0, 0}, library);
    EXPECT_EQ(library.width, 300);
    // Otherwise the best width.
    UpdateColorLibrarySize(g, {}, {0, 0, 0, 0}, library);
    EXPECT_EQ(library.width, 350);

    ShowColorLibrarySize(g, {}, {0, 0, 0, 0}, false, library);
    EXPECT_EQ(Width(g.r[TGroups::kLibrary]), 0);
    EXPECT_EQ(library.width, 350);
    ShowColorLibrarySize(g, {}, {0, 0, 0, 0}, true, library);
    EXPECT_EQ(Width(g.r[TGroups::kLibrary]), 350);

    // With a second display nothing changes.
    const VRect before = g.r[TGroups::kLibrary];
    UpdateColorLibrarySize(g, {}, {0, 1, 10, 20}, library);
    ShowColorLibrarySize(g, {}, {0, 1, 10, 20}, false, library);
    EXPECT_TRUE(Is(g.r[TGroups::kLibrary], before));
}

TEST(DialogLayout, TheFirstZoomAndScroll)
{
    qelTypes::TVRapportInfo rapport{};
    rapport.rapportRect = {0, 0, 500, 1000};
    TFirstView view = FirstView(600, 600, rapport);
    EXPECT_DOUBLE_EQ(view.zoom, 0.4);
    EXPECT_EQ(view.h, 200 - 300);
    EXPECT_EQ(view.v, 100 - 300);

    // The tile's shift moves the centre; a small tile is never enlarged.
    rapport.rapportRect = {0, 0, 100, 100};
    rapport.offsetHorizontal = 20;
    rapport.offsetVertical = -10;
    view = FirstView(600, 400, rapport);
    EXPECT_DOUBLE_EQ(view.zoom, 1.0);
    EXPECT_EQ(view.h, 70 - 300);
    EXPECT_EQ(view.v, 40 - 200);

    // Four decimals: 600 / 2100 = 0.285714...
    rapport = {};
    rapport.rapportRect = {0, 0, 1400, 1400};
    EXPECT_DOUBLE_EQ(FirstView(600, 600, rapport).zoom, 0.2857);

    // A tile side of 0 gives zoom 1.
    rapport.rapportRect = {0, 0, 0, 500};
    EXPECT_DOUBLE_EQ(FirstView(600, 600, rapport).zoom, 1.0);
}

} // namespace
