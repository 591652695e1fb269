// The check-box view container over eight test items in one column (cells
// 30 pixels high from the inner top 1, boxes in the 23 pixels at the left):
// the column's width and the cells' inset, a click on a box with its
// notice, a drag that paints the tracking state down the rows, the
// button-up with exactly Option, a click below the last row, and the
// column as drawn: the checked picture and the default colours.
#include "GuiItemSupport.h"
#include "GlobalsADMItem.h"
#include "NOffscreen.h"
#include "PaneRecorder.h"
#include "ViewContainerCheckPaneDD.h"
#include "ViewContainerTestSupport.h"
#include "qelADMBasic.h"
#include "qelADMTesting.h"

#include <qelsdk/PIUSupport.h>

#include <cairo.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using viewtest::Items;

// Modifier bits are combined with |: Option with Shift is 0xa0, which no longer equals Option
// alone.
constexpr unsigned short kOption = 0x80, kShift = 0x20;

class Check : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        ItemADMPane::SetScreenResolution(72);
        show();
    }
    std::unique_ptr<ViewContainerCheckPaneDD> pane(Items* container)
    {
        // Top 10, left 10, bottom 272, right 135: 125 wide and 262 high, which leaves room for
        // eight rows of 30 pixels.
        const ADMRect r{10, 10, 272, 135};
        // Every call makes an item with a new id, counting up from 41.
        wxControl* item = dialogs.CreateItem(dialog, ++_next, "ADM User Type", &r, nullptr, nullptr, 0);
        EXPECT_NE(item, nullptr);
        auto p = std::make_unique<ViewContainerCheckPaneDD>(items, item, nullptr, container, &body.layout, &filler,
                                                            300);
        p->SetCTRL(container, &body.layout, &filler);
        p->AddListener(&heard);
        // Drops whatever was announced while the pane was being set up, so the tests see only
        // notices caused by their own events.
        heard.heard.clear();
        return p;
    }
    // Actions are 2 for press, 1 for a move with the button down and -2 for release. The position
    // is given horizontally first here, but ADMPoint wants the vertical part first.
    bool track(ViewContainerCheckPaneDD& p, int32 action, short h, short v, unsigned short modifiers = 0)
    {
        qeladm::TrackerEvent event;
        event.action = action;
        event.point = ADMPoint{v, h};
        event.modifiers = modifiers;
        return qeladm::SendTrackerEvent(items, p.GetItemRef(), event);
    }
    void click(ViewContainerCheckPaneDD& p, short h, short v, unsigned short modifiers = 0)
    {
        track(p, 2, h, v, modifiers);
        track(p, -2, h, v, modifiers);
    }
    // The vertical middle of a row: for index 2 it is 1 + 60 + 15 = 76, and the cell runs from 61
    // to 90.
    static short rowOf(int index) { return short(1 + 30 * index + 15); }
    // Only the check and uncheck notices.
    std::vector<std::string> checks()
    {
        std::vector<std::string> out;
        // Notices are kept as "number:index", and rfind with position 0 tests for a prefix. The
        // numbers are the default ones, so renamed notices drop out of this list.
        for (const std::string& h : heard.heard)
            if (h.rfind("18206", 0) == 0 || h.rfind("18207", 0) == 0)
                out.push_back(h);
        return out;
    }
    static std::vector<int> checked(Items& c)
    {
        std::vector<int> out;
        // Bit 2 of an item's state means checked and bit 1 selected; the two are independent of
        // each other.
        for (int i = 0; i < c.CountItems(); ++i)
            if (c.bits[size_t(i)] & 2)
                out.push_back(i);
        return out;
    }
    viewtest::Filler filler;
    viewtest::Heard heard;
    viewtest::Layout body{viewtest::kBody};

private:
    long _next = 40;
};

TEST_F(Check, TheColumnIsTwentyTwoWideAndTheCellsBeginAfterIt)
{
    Items c(8);
    auto p = pane(&c);
    EXPECT_EQ(p->CheckWidth(), 22);
    EXPECT_EQ(p->mLeftColumnWidth, 22);
    EXPECT_EQ(p->mLeftColumnSeparators, 1);
    // A point just right of the column is in the first cell.
    int x = 0, y = 0, index = -1, before = -1, after = -1;
    // Point takes the vertical part first, so the horizontal position is 25. The cells begin at 1
    // + 22 + 1 = 24, past the inner edge, the column and its separator, which makes x = 25 - 24 =
    // 1.
    p->GetPtInfo(Point{rowOf(2), 25}, &x, &y, &index, &before, &after);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(x, 1);
    std::unique_ptr<ItemPane> clone(p->Clone());
    auto* copy = static_cast<ViewContainerCheckPaneDD*>(clone.get());
    EXPECT_EQ(copy->PictureBase(), 300);
    EXPECT_EQ(copy->mLeftColumnWidth, 22);
}

TEST_F(Check, AClickOnABoxTogglesItWithItsNotice)
{
    Items c(8);
    auto p = pane(&c);
    click(*p, 10, rowOf(2));
    EXPECT_EQ(checked(c), (std::vector<int>{2}));
    // The tracking state is the value the press gave the box, 1 for checked, and it stays readable
    // after the release.
    EXPECT_EQ(p->TrackingState(), 1);
    click(*p, 10, rowOf(2));
    EXPECT_TRUE(checked(c).empty());
    EXPECT_EQ(p->TrackingState(), 0);
    EXPECT_EQ(checks(), (std::vector<std::string>{"18206:2", "18207:2"}));

    p->ChangeMessage(18206, 16206);
    click(*p, 10, rowOf(4));
    // checks() does not list 16206, so the last entry it knows is still the earlier uncheck; the
    // renamed notice is then looked for in the full list.
    EXPECT_EQ(checks().back(), "18207:2") << "the renamed check message";
    EXPECT_EQ(heard.heard.end() != std::find(heard.heard.begin(), heard.heard.end(), "16206:4"), true);
}

TEST_F(Check, ADragPaintsTheTrackingStateDownTheRows)
{
    Items c(8);
    auto p = pane(&c);
    track(*p, 2, 10, rowOf(1));
    for (int row = 1; row <= 6; ++row)
        for (short dv : {short(-5), short(5)})
            track(*p, 1, 10, short(rowOf(row) + dv));
    track(*p, -2, 10, rowOf(6));
    EXPECT_EQ(checked(c), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(checks(), (std::vector<std::string>{"18206:1", "18206:2", "18206:3", "18206:4", "18206:5", "18206:6"}));

    // Starting on a checked box unchecks what the drag passes.
    heard.heard.clear();
    // Row 6 is checked, so the press unchecks it and the tracking state becomes 0. Row 5 is then
    // set to that state; a drag copies the state and doesn't invert each box.
    track(*p, 2, 10, rowOf(6));
    track(*p, 1, 10, rowOf(5));
    track(*p, -2, 10, rowOf(5));
    EXPECT_EQ(checked(c), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(checks(), (std::vector<std::string>{"18207:6", "18207:5"}));
}

TEST_F(Check, OptionUpLeavesOnlyTheRowUnderTheMouseChecked)
{
    Items c(8);
    c.bits[1] = c.bits[5] = 2;
    auto p = pane(&c);
    track(*p, 2, 10, rowOf(3), kOption);
    track(*p, -2, 10, rowOf(3), kOption);
    EXPECT_EQ(checked(c), (std::vector<int>{3}));
    // The press checks row 3. The release then unchecks every checked row from the top, 1, 3 and
    // 5, and checks row 3 again, so that row is announced three times.
    EXPECT_EQ(checks(), (std::vector<std::string>{"18206:3", "18207:1", "18207:3", "18207:5", "18206:3"}));

    // Option with Shift is not Option alone.
    heard.heard.clear();
    c.bits[5] = 2;
    // Only the release is sent. Since the modifiers aren't exactly Option, nothing is cleared and
    // row 5 stays checked beside row 3.
    track(*p, -2, 10, rowOf(3), kOption | kShift);
    EXPECT_EQ(checked(c), (std::vector<int>{3, 5}));
}

TEST_F(Check, AClickBelowTheLastRowIsAPlainClick)
{
    Items c(3);
    // Both checked and selected, so the test can see whether the click disturbs either state.
    c.bits[0] = 2 | 1;
    auto p = pane(&c);
    // With three rows the cells end at 91, and rowOf(5) is 166, so the point is in the column but
    // on no box.
    click(*p, 10, rowOf(5));
    EXPECT_TRUE(checks().empty());
    EXPECT_EQ(checked(c), (std::vector<int>{0}));
    EXPECT_EQ(c.selected(), (std::vector<int>{0})) << "the view container's click outside its cells";
}

TEST_F(Check, TheColumnDrawsTheCheckedPictureAndTheDefaultColours)
{
    // Pictures 300 (unchecked, green) and 301 (checked, red), 10 x 10.
    const std::filesystem::path resources = dir.path() / "Boxes.plugin" / "Contents" / "Resources";
    std::filesystem::create_directories(resources);
    for (int id : {300, 301}) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, id == 301 ? 1 : 0, id == 300 ? 1 : 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        ASSERT_EQ(cairo_surface_write_to_png(s, (resources / (std::to_string(id) + ".png")).c_str()),
                  CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
    }
    std::ofstream(resources / "Localizable.strings") << "\"17020\" = \"Boxes\";\n";
    SPPlatformFileSpecification spec{};
    ASSERT_EQ(SPFileSpecFromPath((dir.path() / "Boxes.plugin").c_str(), &spec), 0);
    // Makes the folder just written the plug-in's file before the pane is created, so that picture
    // numbers 300 and 301 lead to these two images.
    ASSERT_EQ(qelADMBasicSuite4::SetPluginFileSpec(plugin, spec), 0);

    Items c(4);
    c.bits[1] = 2;     // checked
    c.bits[2] = 1;     // selected
    auto p = pane(&c);
    panetest::Drawn drawn(items, p->GetItemRef(), 125, 262);
    // The box centred in the 23 x 30 cell of each row, one pixel in.
    const long boxX = 1 + 11, boxY = 1 + 30 * 0 + 14;
    EXPECT_EQ(drawn.at(boxX, boxY), (std::array<int, 4>{255, 0, 255, 0})) << "unchecked: the picture base";
    EXPECT_EQ(drawn.at(boxX, boxY + 30), (std::array<int, 4>{255, 255, 0, 0})) << "checked: the next picture";
    ASSERT_TRUE(p->CheckDrawer());
    const ADMRGBColor* background = GlobalsADMItem::ColorPart(0);
    const ADMRGBColor* line = GlobalsADMItem::ColorPart(11);
    // The test sets no colours of its own, so the drawer has to fall back on the skin.
    EXPECT_EQ(p->CheckDrawer()->SelectedColor().red, background->red) << "no colour set: skin part 0";
    EXPECT_EQ(p->CheckDrawer()->LineColor().green, line->green) << "no colour set: skin part 11";
    // The selected row's fill beside its box, and the line under a cell.
    const std::array<int, 4> fill = drawn.at(3, 1 + 60 + 3);
    EXPECT_EQ(fill[1], background->red >> 8);
    EXPECT_EQ(fill[2], background->green >> 8);
    // The line is the last pixel row of the first cell, 1 + 30 - 1 = 30; one further down belongs
    // to the next cell.
    const std::array<int, 4> under = drawn.at(3, 1 + 30 - 1);
    EXPECT_EQ(under[1], line->red >> 8);
    EXPECT_EQ(under[3], line->blue >> 8);
}

} // namespace
