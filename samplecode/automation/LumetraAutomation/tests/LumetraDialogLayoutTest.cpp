// The main simulation dialog's layout and small decisions: the window over
// one or two displays, the groups' growth for each layout, the resize delta
// told only when not zero, Cancel's answers, the texture preview's layer
// rectangle by "Interface.Tilerun" and the centring of a texture area.
#include "LumetraDialogLayout.h"

#include <gtest/gtest.h>

namespace {

bool Same(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

const Rect kDesigned{50, 50, 750, 1250};
const Rect kMain{0, 0, 1024, 1280};

TEST(DialogLayout, OneDisplayCoversItAndTheGroupsFillIt)
{
    const TLumetraDisplays d = LumetraDialogLayout::Displays(kDesigned, &kMain, Rect{0, 0, 0, 0});
    EXPECT_TRUE(Same(d.bounds, kMain));
    EXPECT_TRUE(Same(d.main, kMain));
    EXPECT_TRUE(LumetraDialogLayout::IsEmpty(d.second));

    const Rect edit{0, 0, 700, 300}, splitter{0, 300, 700, 1200};
    const TLumetraOrganize o =
        LumetraDialogLayout::Organize(d.main, d.second, true, edit, Rect{}, Rect{}, splitter);
    EXPECT_EQ(o.edit.dv, 1024 - 700 + 1);
    EXPECT_EQ(o.edit.dh, 0);
    EXPECT_EQ(o.splitter.dh, 1280 - 900 - 300 - 1);
    EXPECT_EQ(o.splitter.dv, 1024 - 700 + 1);
    EXPECT_FALSE(o.edit.move || o.splitter.move || o.hideSplitter);

    // Without a main display the designed bounds stay.
    const TLumetraDisplays none = LumetraDialogLayout::Displays(kDesigned, nullptr, Rect{});
    EXPECT_TRUE(Same(none.bounds, kDesigned));
    EXPECT_TRUE(Same(none.main, kDesigned));
}

TEST(DialogLayout, TwoDisplaysShareTheRolesByThePreference)
{
    // A second display right of the main one, taller: used over the main
    // one's height only.
    const Rect second{-100, 1280, 1100, 2560};
    const TLumetraDisplays d = LumetraDialogLayout::Displays(kDesigned, &kMain, second);
    EXPECT_TRUE(Same(d.bounds, (Rect{0, 0, 1024, 2560})));
    EXPECT_TRUE(Same(d.second, (Rect{0, 1280, 1024, 2560})));
    EXPECT_TRUE(Same(d.main, kMain));

    const Rect edit{0, 0, 700, 300}, sim{0, 300, 700, 800}, tex{0, 800, 700, 1200}, split{0, 300, 700, 1200};
    TLumetraOrganize o = LumetraDialogLayout::Organize(d.main, d.second, true, edit, sim, tex, split);
    EXPECT_TRUE(o.hideSplitter);
    EXPECT_EQ(o.edit.dv, 1024 - 700);
    EXPECT_TRUE(o.edit.move && o.edit.h == 0 && o.edit.v == 0);
    EXPECT_EQ(o.simulation.dh, 1280 - 1 - 300 - 500);
    EXPECT_EQ(o.simulation.h, 300);
    EXPECT_EQ(o.texture.dh, 1280 - 1 - 400);
    EXPECT_EQ(o.texture.h, 1280);

    // Any other preference: the texture preview on the main display.
    o = LumetraDialogLayout::Organize(d.main, d.second, false, edit, sim, tex, split);
    EXPECT_EQ(o.edit.h, 1280);
    EXPECT_EQ(o.simulation.h, 1280 + 300);
    EXPECT_EQ(o.texture.h, 0);

    // A second display wholly above the main one counts as absent.
    const TLumetraDisplays above = LumetraDialogLayout::Displays(kDesigned, &kMain, Rect{-900, 0, -100, 1280});
    EXPECT_TRUE(LumetraDialogLayout::IsEmpty(above.second));
}

TEST(DialogLayout, ResizeCancelTilerunAndCentring)
{
    int16_t delta[2] = {7, 7};
    EXPECT_FALSE(LumetraDialogLayout::ResizeDelta(kMain, kMain, delta));
    EXPECT_TRUE(LumetraDialogLayout::ResizeDelta(kMain, Rect{0, 0, 1000, 1300}, delta));
    EXPECT_EQ(delta[0], -24);
    EXPECT_EQ(delta[1], 20);

    EXPECT_EQ(LumetraDialogLayout::CancelResult(false, 0), 2);
    EXPECT_EQ(LumetraDialogLayout::CancelResult(true, 1), 1);
    EXPECT_EQ(LumetraDialogLayout::CancelResult(true, 2), 2);
    EXPECT_EQ(LumetraDialogLayout::CancelResult(true, 3), LumetraDialogLayout::kStay);

    qelTypes::TVRapportInfo rapport{};
    rapport.rapportRect = {10, 20, 110, 220};
    rapport.finalRect = {5, 6, 500, 600};
    const auto tile = LumetraDialogLayout::TextureLayerRect(2, rapport);
    EXPECT_EQ(tile.bottom, 100);
    EXPECT_EQ(tile.right, 200);
    EXPECT_EQ(tile.top, 0);
    EXPECT_EQ(LumetraDialogLayout::TextureLayerRect(1, rapport).right, 600);
    EXPECT_EQ(LumetraDialogLayout::TextureLayerRect(7, rapport).left, -1000000);

    const auto origin = LumetraDialogLayout::CentreOrigin(qelTypes::VRect{0, 0, 200, 400}, 0.5, 300, 100);
    EXPECT_EQ(origin.v, 100 / 2 - 50);
    EXPECT_EQ(origin.h, 200 / 2 - 150);
}

} // namespace
