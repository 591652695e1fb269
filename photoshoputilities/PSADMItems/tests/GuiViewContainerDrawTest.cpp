// The view container's drawing over 30 test items and the test layout:
// the background without data, the cells from the inner top or below the
// rules, the selection colour, the header kept while the cells scroll, the
// corner box beside a left column, the rectangles doubled at 144 dots per
// inch and a body too small to draw.
#include "GuiItemSupport.h"
#include "NOffscreen.h"
#include "PaneRecorder.h"
#include "ViewContainerTestSupport.h"

#include "CLytNDrawer.h"

#include <memory>

namespace {

using viewtest::Items;

struct RGB {
    int r, g, b;
    bool operator==(const RGB&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RGB& c)
{
    return out << c.r << "," << c.g << "," << c.b;
}

class Drawing : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        ItemADMPane::SetScreenResolution(72);
        show();
    }
    void TearDown() override
    {
        ItemADMPane::SetScreenResolution(72);
        ItemDialog::TearDown();
    }
    std::unique_ptr<ViewContainerPaneDD> pane(Items* container, CLayout* layout, int16 height = 202,
                                              int16 width = 102)
    {
        const ADMRect r{10, 10, int16(10 + height), int16(10 + width)};
        wxControl* item = dialogs.CreateItem(dialog, ++_next, "ADM User Type", &r, nullptr, nullptr, 0);
        EXPECT_NE(item, nullptr);
        return std::make_unique<ViewContainerPaneDD>(items, item, nullptr, container, layout, &filler);
    }
    // The pane's picture of its item's size.
    std::unique_ptr<panetest::Drawn> draw(ViewContainerPaneDD& p)
    {
        ADMRect r{};
        items.GetLocalRect(p.GetItemRef(), &r);
        return std::make_unique<panetest::Drawn>(items, p.GetItemRef(), r.right, r.bottom);
    }
    static RGB at(panetest::Drawn& d, long x, long y)
    {
        const auto v = d.at(x, y);
        return RGB{v[1], v[2], v[3]};
    }
    static RGB frame()
    {
        const ADMRGBColor* c = GlobalsADMItem::ColorPart(11);
        return RGB{c->red >> 8, c->green >> 8, c->blue >> 8};
    }

    viewtest::Filler filler;
    viewtest::Layout body{viewtest::kBody};
    viewtest::Layout ruled{std::string(viewtest::kBody) + viewtest::kRules};
    static constexpr RGB kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

private:
    long _next = 40;
};

TEST_F(Drawing, WithoutDataThePaneShowsItsBackgroundInsideItsFrame)
{
    auto p = pane(nullptr, &body.layout);
    RGBColor blue{0, 0, 65535};
    p->SetBackColor(&blue);
    auto d = draw(*p);
    EXPECT_EQ(at(*d, 50, 50), kBlue);
    EXPECT_EQ(at(*d, 50, 0), frame());
    EXPECT_EQ(at(*d, 50, 201), frame());
    EXPECT_EQ(p->BodyDrawer()->GetOffscreen(), nullptr);
}

TEST_F(Drawing, CellsStartAtTheInnerTopOrBelowTheRulesAndTheSelectionIsColoured)
{
    Items container(30);
    container.bits[1] = 1;
    for (bool rules : {false, true}) {
        SCOPED_TRACE(rules);
        auto p = pane(&container, rules ? &ruled.layout : &body.layout);
        RGBColor blue{0, 0, 65535};
        p->SetSelectionColor(&blue);
        auto d = draw(*p);
        const int top = 1 + (rules ? 13 : 0);
        // The red box of the cells of items 0 and 1.
        EXPECT_EQ(at(*d, 1 + 80, top + 20), kRed);
        EXPECT_EQ(at(*d, 1 + 80, top + 30 + 20), kRed);
        // Between the fields: the selected cell takes the selection colour.
        EXPECT_EQ(at(*d, 1 + 45, top + 30 + 12), kBlue);
        EXPECT_NE(at(*d, 1 + 45, top + 12), kBlue);
        if (rules)
            EXPECT_EQ(at(*d, 50, 5), kGreen);
        else
            EXPECT_NE(at(*d, 50, 5), kGreen);
    }
}

TEST_F(Drawing, TheHeaderStaysAboveCellsScrolledDownAndTheCornerBoxStandsBesideALeftColumn)
{
    Items container(30);
    auto p = pane(&container, &ruled.layout, 202, 202);
    p->mLeftColumnWidth = 22;
    p->mLeftColumnSeparators = 1;
    p->DoHand(0, 60);
    auto d = draw(*p);
    // The rules stay at the top while the cells scroll down.
    EXPECT_EQ(at(*d, 23 + 50, 5), kGreen);
    EXPECT_EQ(at(*d, 23 + 1 + 80, 1 + 13 + 20), kRed); // item 2's box at the top of the view
    // The corner box (0, 0, 14, 23) outlined in the frame colour.
    EXPECT_EQ(at(*d, 10, 13), frame());
    EXPECT_NE(at(*d, 10, 5), frame());
    ASSERT_NE(p->RulesDrawer()->GetOffscreen(), nullptr);
    EXPECT_EQ(p->RulesDrawer()->GetOffscreen()->GetWidth(), 200 - 23);
}

TEST_F(Drawing, At144DotsPerInchTheDrawersGetDoubledRectangles)
{
    Items container(30);
    auto p = pane(&container, &ruled.layout);
    ItemADMPane::SetScreenResolution(144);
    draw(*p);
    ASSERT_NE(p->BodyDrawer()->GetOffscreen(), nullptr);
    EXPECT_EQ(p->BodyDrawer()->GetOffscreen()->GetWidth(), 2 * 100);
    EXPECT_EQ(p->BodyDrawer()->GetOffscreen()->GetHeight(), 2 * (200 - 13));
    EXPECT_EQ(p->RulesDrawer()->GetOffscreen()->GetHeight(), 2 * 13);
}

TEST_F(Drawing, ABodyWithoutRoomDrawsOnlyTheFrame)
{
    Items container(30);
    auto p = pane(&container, &ruled.layout, 14);
    auto d = draw(*p);
    EXPECT_EQ(p->BodyDrawer()->GetOffscreen(), nullptr);
    EXPECT_EQ(at(*d, 50, 13), frame());
}

} // namespace
