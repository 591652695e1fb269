// The pane base and the skin painters over the "ADM User Type" items of a
// loaded dialog: geometry, messages, copies to the next free id, the item
// going with its pane, and painters read back from an offscreen.
#include "GlobalsADMItem.h"
#include "ItemADMPane.h"
#include "ItemADMSkin.h"

#include "GuiItemSupport.h"
#include "qelADMDrawer.h"

#include <memory>

namespace {

// Gives the pane code its dialog suite and adds two helpers. bounds() asks the item itself, not
// the pane, so the tests see what really reached the dialog, and str() turns four edges into one
// text for a single comparison.
class PaneDialog : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        // The suite goes in through a static call and not through the pane constructor, so this
        // has to run before a test builds panes or asks for GetMaxID.
        ItemADMPane::SetDialogSuite(&dialogs);
    }
    ADMRect bounds(IADMItem item)
    {
        ADMRect r{};
        items.GetBoundsRect(item, &r);
        return r;
    }
    // The order is top, left, bottom, right, the order of the ADMRect fields. An item at left 20,
    // top 15 that is 40 wide and 30 high reads "15,20,45,60".
    static std::string str(const ADMRect& r)
    {
        return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
               std::to_string(r.right);
    }
};

TEST_F(PaneDialog, GeometryAndVisibilityAreTheItems)
{
    ItemADMPane pane(items, item(1));
    EXPECT_EQ(pane.GetTypeADM(), "ADM User Type");
    Rect r{};
    pane.GetBounds(&r);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_EQ(r.right, 50);
    // DoOffset takes the horizontal distance first: left goes from 10 to 20 and top from 10 to 15.
    // DoInflate(10, 5) has the same order but moves only the right and bottom edges, 60 to 70 and
    // 45 to 50.
    pane.DoOffset(10, 5);
    EXPECT_EQ(str(bounds(item(1))), "15,20,45,60");
    pane.DoInflate(10, 5);
    EXPECT_EQ(str(bounds(item(1))), "15,20,50,70");
    // DoMove sets the top left corner to left 2, top 3 and DoSize then sets width 20 and height
    // 10, which gives bottom 13 and right 22.
    pane.DoMove(2, 3);
    pane.DoSize(20, 10);
    EXPECT_EQ(str(bounds(item(1))), "3,2,13,22");
    items.SetBoundsRect(item(1), ADMRect{3, 5, 9, 11});
    // Both corners are scaled, not just the size, and the fractions are dropped: 3, 5, 9, 11
    // become 1.5, 2.5, 4.5, 5.5 and then 1, 2, 4, 5.
    pane.DoScale(0.5, 0.5);
    EXPECT_EQ(str(bounds(item(1))), "1,2,4,5");

    show();
    EXPECT_TRUE(pane.Visible());
    pane.DoHide();
    EXPECT_FALSE(pane.Visible());
    pane.DoShow(1);
    EXPECT_TRUE(pane.Visible());
    pane.DoShow(0);
    EXPECT_FALSE(pane.Visible());
}

TEST_F(PaneDialog, OffsetAndInflateMessagesMoveAndGrowTheItem)
{
    ItemADMPane pane(items, item(1));
    // Declared after the pane, the broadcaster is destroyed first, while its listener still
    // exists.
    CBroadcaster owner(ItemPane::MemoryController());
    owner.AddListener(&pane);
    // Message data is vertical first, the reverse of DoOffset's arguments: 5 is added to top and
    // bottom, 10 to left and right.
    int16_t point[2] = {5, 10};
    owner.BroadcastMessage(18101, point);
    EXPECT_EQ(str(bounds(item(1))), "15,20,45,60");
    owner.BroadcastMessage(18102, point);
    EXPECT_EQ(str(bounds(item(1))), "15,20,50,70");
    // With the same data, 18103 must leave the bounds as they are.
    owner.BroadcastMessage(18103, point);
    EXPECT_EQ(str(bounds(item(1))), "15,20,50,70");
}

TEST_F(PaneDialog, AClonedPaneHasACopyOfTheItemWithTheNextFreeId)
{
    IADMItem original = item(2);
    items.SetFont(original, kADMBoldDialogFont);
    items.SetItemForegroundColour(original, ADMRGBColor{65535, 0, 0});
    items.SetItemBackgroundColour(original, ADMRGBColor{0, 0, 65535});
    items.SetTipString(original, "Swatch");
    ItemADMPane pane(items, original);
    // The highest id in the loaded dialog is 14. A clone's item gets the highest id plus one, so
    // the first copy is 15.
    EXPECT_EQ(ItemADMPane::GetMaxID(dialog), 14);

    // Clone hands back a base class pointer that the caller owns. The cast proves that the copy
    // kept its real type.
    std::unique_ptr<ItemPane> copy(pane.Clone());
    ASSERT_TRUE(copy);
    auto* clone = dynamic_cast<ItemADMPane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    IADMItem made = clone->GetItemRef();
    EXPECT_EQ(items.GetID(made), 15);
    EXPECT_EQ(dialogs.GetItem(dialog, 15), made);
    EXPECT_EQ(clone->GetTypeADM(), "ADM User Type");
    EXPECT_EQ(str(bounds(made)), str(bounds(original)));
    EXPECT_EQ(items.GetFont(made), kADMBoldDialogFont);
    EXPECT_EQ(items.GetItemForegroundColour(made).red, 65535);
    EXPECT_EQ(items.GetItemBackgroundColour(made).blue, 65535);
    char tip[32] = {};
    items.GetTipString(made, tip, sizeof tip);
    // The tip is searched and not compared whole, so text put before the word does not fail the
    // test.
    EXPECT_NE(std::string(tip).find("Swatch"), std::string::npos);
    EXPECT_EQ(ItemADMPane::GetMaxID(dialog), 15);

    // The first copy is still alive and holds id 15, so a second clone of the same pane must go on
    // to 16.
    std::unique_ptr<ItemPane> second(pane.Clone());
    ASSERT_TRUE(second);
    EXPECT_EQ(items.GetID(dynamic_cast<ItemADMPane*>(second.get())->GetItemRef()), 16);
}

TEST_F(PaneDialog, DeletingAPaneDestroysItsItem)
{
    auto pane = std::make_unique<ItemADMPane>(items, item(1));
    EXPECT_NE(item(1), nullptr);
    pane.reset();
    // The item is looked up by its id again after settle(), so a null result means that the dialog
    // no longer has it.
    qeltest::settle();
    EXPECT_EQ(item(1), nullptr);
}

// The painters on an offscreen of the item's size; the skin is the
// standard one (no host answers the brightness here).
class Painters : public PaneDialog {
protected:
    struct Pixel {
        int a, r, g, b;
    };
    // Counts y from the top although the rows are stored bottom first: in a picture 30 high, y 3
    // is stored row 26. A pixel is four bytes with alpha first. The bytes are copied into v before
    // the access ends, since the base address is only good until then.
    Pixel at(NOffscreen& picture, long x, long y)
    {
        const auto* base = static_cast<const uint8_t*>(picture.BeginBaseAddressAccess());
        const uint8_t* p = base + (picture.GetHeight() - 1 - y) * picture.GetByteWidth() + x * 4;
        Pixel v{p[0], p[1], p[2], p[3]};
        picture.EndBaseAddressAccess();
        return v;
    }
    // Runs the painter between BeginDrawer and EndDrawer and returns the finished picture, so no
    // pixel is read while a drawer is still open.
    template <class Paint> std::unique_ptr<NOffscreen> paint(long width, long height, Paint painter)
    {
        auto picture = std::make_unique<NOffscreen>(width, height, 0L);
        NDrawer* drawer = picture->BeginDrawer();
        painter(drawer);
        picture->EndDrawer(drawer);
        return picture;
    }
};

TEST_F(Painters, ButtonsInNormalPressedAndDisabledColours)
{
    ItemADMPane pane(items, item(1)); // 40 x 30
    // The greys expected below belong to skin 0, so another skin stops the test here.
    ASSERT_EQ(GlobalsADMItem::Skin(), 0);
    auto up = paint(40, 30, [&](NDrawer* d) { ItemADMSkin::DrawButtonUp(pane, d); });
    auto down = paint(40, 30, [&](NDrawer* d) { ItemADMSkin::DrawButtonDown(pane, d); });
    auto off = paint(40, 30, [&](NDrawer* d) { ItemADMSkin::DrawButtonDisable(pane, d); });
    // Near the top the body is the gradient's top grey (253 normal, 169
    // pressed); half alpha when disabled, in the normal colours.
    const Pixel u = at(*up, 20, 3), p = at(*down, 20, 3), o = at(*off, 20, 3);
    EXPECT_EQ(u.a, 255);
    EXPECT_NEAR(u.r, 251, 4);
    EXPECT_NEAR(p.r, 168, 4);
    EXPECT_NEAR(o.a, 128, 2);
    // Dividing by alpha undoes the premultiplying: a stored red of 126 at alpha 128 gives 126 *
    // 255 / 128 = 251, the grey of the normal button.
    EXPECT_NEAR(o.r * 255 / o.a, 251, 5); // premultiplied
    // Outside the body nothing is painted.
    EXPECT_EQ(at(*up, 0, 15).a, 0);
}

TEST_F(Painters, ASliderThumbFollowsItsValueAndAnEmptyRangeDrawsItLeft)
{
    ItemADMPane pane(items, item(1));
    // Top, left, bottom, right: a track 111 wide and 20 high. With a thumb 10 wide, 101 are left
    // to travel, and value 50 of 0 to 100 puts its left edge at 50.5.
    const IASRect rect{0, 0, 20, 111};
    auto half =
        paint(111, 20, [&](NDrawer* d) { ItemADMSkin::DrawCustomSliderEnable(pane, d, rect, 0, 100, 50); });
    auto empty =
        paint(111, 20, [&](NDrawer* d) { ItemADMSkin::DrawCustomSliderEnable(pane, d, rect, 7, 7, 7); });
    // The thumb spans x 50.5 to 60.5: its body at x 55 near the bottom.
    EXPECT_EQ(at(*half, 55, 15).a, 255);
    EXPECT_EQ(at(*half, 5, 15).a, 0);
    // A range from 7 to 7 has no length to divide by, so the thumb stands at the left end, where x
    // 5 lies inside it.
    EXPECT_EQ(at(*empty, 5, 15).a, 255);
    EXPECT_EQ(at(*empty, 55, 15).a, 0);
}

TEST_F(Painters, ACheckedBoxCarriesItsMark)
{
    wxControl* box = item(11); // a check box: its value is the item's own
    ItemADMPane pane(items, box);
    items.SetBooleanValue(box, false);
    ADMRect local{};
    items.GetLocalRect(box, &local);
    ASSERT_GE(local.bottom, 16);
    auto clear = paint(40, 30, [&](NDrawer* d) { ItemADMSkin::DrawCheckboxUp(pane, d); });
    items.SetBooleanValue(box, true);
    auto checked = paint(40, 30, [&](NDrawer* d) { ItemADMSkin::DrawCheckboxUp(pane, d); });
    // The mark is drawn in part 29's grey (black in the standard skin).
    int changed = 0;
    // Both pictures come from the same painter and differ only in the item's value, so each pixel
    // counted here comes from the mark.
    for (long y = 0; y < 30; ++y)
        for (long x = 0; x < 16; ++x)
            if (at(*clear, x, y).r != at(*checked, x, y).r)
                ++changed;
    EXPECT_GT(changed, 10);
}

} // namespace
