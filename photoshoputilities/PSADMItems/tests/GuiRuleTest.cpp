// The rules and the origin box over items of a loaded dialog: the steps
// chosen per unit, resolution and zoom, the ticks and labels laid at
// positive and negative origins, which messages rebuild or redraw which
// rule, the numbers' colour on a background and the origin box's dots.
#include "RulePanes.h"

#include "GlobalsADMItem.h"
#include "GuiItemSupport.h"
#include "PaneRecorder.h"
#include "qelADMTesting.h"

#include <memory>

namespace {

class Rules : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
        qeladm::ResetInvalidationCounts();
    }
    wxControl* userItem(int id, ADMRect r)
    {
        return dialogs.CreateItem(dialog, id, "ADM User Type", &r, nullptr, nullptr, 0);
    }
    static RulePane::TRuleDrawData data(const RulePane& rule, int64_t origin)
    {
        return {1,
                rule.Resolution(),
                0,
                rule.Zoom(),
                origin,
                rule.MajorStep(),
                rule.MinorStep(),
                rule.MediumInterval(),
                rule.MajorPixels(),
                rule.MinorPixels(),
                {},
                {},
                9};
    }
};

TEST_F(Rules, TheStepsFollowTheUnitTheResolutionAndTheZoom)
{
    struct Case {
        const char* name;
        short units;
        double resolution, zoom, factor;
        double major, minor, medium, majorPixels;
    };
    const std::vector<Case> cases = {
        {"pixels at 100 %", 0, 72, 1, 1, 50, 5, 10, 50},
        {"millimetres at 300 ppi", 3, 300, 1, 1, 5, 0.5, 1, 5 * 300 / 25.4},
        {"pixels at 400 %", 0, 72, 4, 1, 10, 2, 10, 40},
        {"inches at 72 ppi, 25 %", 2, 72, 0.25, 1, 2, 0.5, 1, 36},
        {"repeats of 300 pixels", 6, 72, 1, 300, 1, 0.1, 0.5, 300},
        {"pixels far out", 0, 72, 0.0001, 1, 50000, 50000, 100000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuleHPane rule(items, item(1), c.factor, 1, c.units);
        double resolution = c.resolution, zoom = c.zoom;
        rule.ListenToMessage(RulePane::kMsgResolution, &resolution);
        rule.ListenToMessage(RulePane::kMsgZoom, &zoom);
        EXPECT_DOUBLE_EQ(rule.MajorStep(), c.major);
        EXPECT_DOUBLE_EQ(rule.MinorStep(), c.minor);
        EXPECT_DOUBLE_EQ(rule.MediumInterval(), c.medium);
        EXPECT_NEAR(rule.MajorPixels(), c.majorPixels, 1e-9);
        userItem(1, ADMRect{10, 10, 40, 50});
    }
    EXPECT_DOUBLE_EQ(RulePane::Convert2Pix(1, 100, 1, 5), 100 / 0.1656);
    EXPECT_DOUBLE_EQ(RulePane::Convert2Pix(2, 100, 1, 7), 200 / 0.0254);
    EXPECT_DOUBLE_EQ(RulePane::Convert2Pix(3, 100, 1, 42), 3);
}

TEST_F(Rules, TicksAndLabelsStartBeforeTheRuleAtNegativeAndPositiveOrigins)
{
    RuleHPane rule(items, item(1), 1, 72, 0);
    rule.UpdateMarks();
    std::vector<RulePane::TMajorMark> majors;
    std::vector<RulePane::TMinorMark> minors;

    RulePane::LayoutMarks(data(rule, -30), 100, majors, minors);
    ASSERT_EQ(majors.size(), 3u);
    EXPECT_EQ(majors[0].position, -20);
    EXPECT_DOUBLE_EQ(std::fabs(majors[0].label), 50);
    EXPECT_EQ(majors[1].position, 30);
    EXPECT_DOUBLE_EQ(majors[1].label, 0);
    EXPECT_EQ(majors[2].position, 80);
    EXPECT_DOUBLE_EQ(majors[2].label, 50);

    RulePane::LayoutMarks(data(rule, 30), 100, majors, minors);
    ASSERT_EQ(majors.size(), 3u);
    EXPECT_EQ(majors[0].position, -30);
    EXPECT_DOUBLE_EQ(majors[0].label, 0);
    EXPECT_DOUBLE_EQ(majors[1].label, 50);

    // Between two numbered ticks: short ticks every 5 pixels, the medium
    // ones every 10.
    RulePane::LayoutMarks(data(rule, 0), 40, majors, minors);
    ASSERT_EQ(majors.size(), 1u);
    ASSERT_EQ(minors.size(), 9u);
    for (size_t i = 0; i < minors.size(); ++i) {
        EXPECT_EQ(minors[i].position, long(5 * (i + 1))) << i;
        EXPECT_EQ(minors[i].length, i % 2 == 1 ? 5 : 3) << i;
    }
}

TEST_F(Rules, OnlyAChangeRedrawsAndEachRuleFollowsItsOwnOrigin)
{
    wxControl* hItem = userItem(31, ADMRect{10, 150, 30, 350});
    wxControl* vItem = userItem(32, ADMRect{30, 130, 230, 150});
    RuleHPane horizontal(items, hItem, 1, 72, 0);
    RuleVPane vertical(items, vItem, 1, 72, 0);
    double zoom = 2.0;
    horizontal.ListenToMessage(RulePane::kMsgZoom, &zoom);
    EXPECT_EQ(qeladm::InvalidationCount(hItem), 1);
    EXPECT_DOUBLE_EQ(horizontal.MajorStep(), 20);
    horizontal.ListenToMessage(RulePane::kMsgZoom, &zoom);
    EXPECT_EQ(qeladm::InvalidationCount(hItem), 1);

    panetest::Drawn(items, hItem, 200, 20);
    EXPECT_EQ(horizontal.Rebuilds(), 1);
    panetest::Drawn(items, hItem, 200, 20);
    EXPECT_EQ(horizontal.Rebuilds(), 1);

    int32_t origin = 25;
    horizontal.ListenToMessage(RulePane::kMsgOriginH, &origin);
    vertical.ListenToMessage(RulePane::kMsgOriginH, &origin);
    EXPECT_EQ(horizontal.Origin(), 25);
    EXPECT_EQ(vertical.Origin(), 0);
    EXPECT_EQ(qeladm::InvalidationCount(hItem), 2);
    EXPECT_EQ(qeladm::InvalidationCount(vItem), 0);
    vertical.ListenToMessage(RulePane::kMsgOriginV, &origin);
    EXPECT_EQ(vertical.Origin(), 25);
    EXPECT_EQ(qeladm::InvalidationCount(vItem), 1);
    panetest::Drawn(items, hItem, 200, 20);
    EXPECT_EQ(horizontal.Rebuilds(), 2);

    // A new unit waits for the next zoom or resolution message.
    horizontal.SetUnits(2);
    EXPECT_DOUBLE_EQ(horizontal.MajorStep(), 20);
    double resolution = 300;
    horizontal.ListenToMessage(RulePane::kMsgResolution, &resolution);
    EXPECT_DOUBLE_EQ(horizontal.MajorStep(), 1);

    // Offset moves the rule; a clone is a plain rule with the same unit.
    int16_t point[2] = {5, 10};
    horizontal.ListenToMessage(18101, point);
    ADMRect bounds{};
    items.GetBoundsRect(hItem, &bounds);
    EXPECT_EQ(bounds.left, 160);
    EXPECT_EQ(bounds.top, 15);
    std::unique_ptr<ItemPane> copy(horizontal.Clone());
    auto* clone = dynamic_cast<RulePane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(dynamic_cast<RuleHPane*>(copy.get()), nullptr);
    EXPECT_EQ(clone->GetUnits(), 2);
    EXPECT_DOUBLE_EQ(clone->Zoom(), 1.0);
}

TEST_F(Rules, TheNumbersAreWhiteOnADarkBackgroundAndTheTicksArePainted)
{
    EXPECT_TRUE(RulePane::WhiteNumbersOn(ADMRGBColor{0x7FFE, 0, 0}));
    EXPECT_FALSE(RulePane::WhiteNumbersOn(ADMRGBColor{0x7FFF, 0, 0}));

    wxControl* hItem = userItem(31, ADMRect{10, 150, 30, 350});
    RuleHPane horizontal(items, hItem, 1, 72, 0);
    horizontal.UpdateMarks();
    panetest::Drawn drawn(items, hItem, 200, 20);
    // The frame in part 14, the background of part 15 inside, a numbered
    // tick at x = 1 (the picture starts inside the frame) from top to
    // bottom, and a medium tick 5 pixels long at x = 11.
    const ADMRGBColor* tick = GlobalsADMItem::ColorPart(14);
    const ADMRGBColor* back = GlobalsADMItem::ColorPart(15);
    auto rgb = [](const ADMRGBColor* c) {
        return std::array<int, 3>{c->red >> 8, c->green >> 8, c->blue >> 8};
    };
    auto at = [&](long x, long y) {
        const auto p = drawn.at(x, y);
        return std::array<int, 3>{p[1], p[2], p[3]};
    };
    EXPECT_EQ(horizontal.Rebuilds(), 1);
    EXPECT_TRUE(qeltest::near(at(100, 0), rgb(tick), 2));
    EXPECT_TRUE(qeltest::near(at(100, 8), rgb(back), 2));
    EXPECT_TRUE(qeltest::near(at(1, 10), rgb(tick), 2));
    EXPECT_TRUE(qeltest::near(at(11, 17), rgb(tick), 2));
    EXPECT_TRUE(qeltest::near(at(11, 13), rgb(back), 2));
    EXPECT_TRUE(qeltest::near(at(6, 16), rgb(tick), 2));
    EXPECT_TRUE(qeltest::near(at(6, 15), rgb(back), 2));
    // The label's digits are drawn (black on this light background) right
    // of the numbered tick.
    bool dark = false;
    for (long x = 3; x < 10; ++x)
        for (long y = 2; y < 12; ++y)
            dark = dark || at(x, y)[0] < 100;
    EXPECT_TRUE(dark);
}

// A coordinate left of the document's origin is labelled with its minus
// sign: scrolled 130 pixels left of it, the numbered tick at x = 30 of the
// picture reads "-100", one character longer than the "100" the same tick
// reads scrolled 70 pixels right of it.
TEST_F(Rules, NegativeCoordinatesAreLabelledWithTheirSign)
{
    wxControl* hItem = userItem(31, ADMRect{10, 150, 30, 350});
    RuleHPane horizontal(items, hItem, 1, 72, 0);
    horizontal.UpdateMarks();
    // The pixels of the label row (above the short ticks) between two
    // columns of the item that are not the background's colour: the
    // numbers, white or black after the background.
    const ADMRGBColor* back = GlobalsADMItem::ColorPart(15);
    const auto inkBetween = [&](int32_t origin, long from, long to) {
        horizontal.ListenToMessage(RulePane::kMsgOriginH, &origin);
        panetest::Drawn drawn(items, hItem, 200, 20);
        int ink = 0;
        for (long x = from; x < to; ++x)
            for (long y = 2; y < 12; ++y) {
                const auto p = drawn.at(x, y);
                ink += !qeltest::near(std::array<int, 3>{p[1], p[2], p[3]},
                                      std::array<int, 3>{back->red >> 8, back->green >> 8, back->blue >> 8}, 40);
            }
        return ink;
    };
    std::vector<RulePane::TMajorMark> majors;
    std::vector<RulePane::TMinorMark> minors;
    RulePane::LayoutMarks(data(horizontal, -130), 200, majors, minors);
    ASSERT_GE(majors.size(), 2u);
    EXPECT_EQ(majors[1].position, 30);
    EXPECT_DOUBLE_EQ(majors[1].label, -100);
    // The tick's label starts 2 pixels right of it, inside the frame (1):
    // three characters of 5 pixels end by x = 48, a fourth by x = 53.
    EXPECT_EQ(inkBetween(70, 49, 54), 0);
    EXPECT_GT(inkBetween(-130, 49, 54), 0) << "the fourth character of \"-100\"";
}

TEST_F(Rules, TheOriginBoxDotsItsRowAndColumnEleven)
{
    wxControl* box = userItem(33, ADMRect{10, 10, 30, 30});
    RulesOriginPane origin(items, box);
    EXPECT_EQ(items.GetFont(box), 2);
    panetest::Drawn drawn(items, box, 20, 20);
    const ADMRGBColor* dots = GlobalsADMItem::ColorPart(14);
    const ADMRGBColor* fill = GlobalsADMItem::ColorPart(1);
    auto red = [&](long x, long y) { return drawn.at(x, y)[1]; };
    EXPECT_EQ(red(1, 11), dots->red >> 8);
    EXPECT_EQ(red(2, 11), fill->red >> 8);
    EXPECT_EQ(red(11, 3), dots->red >> 8);
    EXPECT_EQ(red(11, 4), fill->red >> 8);
    EXPECT_EQ(red(5, 5), fill->red >> 8);
    std::unique_ptr<ItemPane> copy(origin.Clone());
    EXPECT_NE(dynamic_cast<RulesOriginPane*>(copy.get()), nullptr);
}

} // namespace
