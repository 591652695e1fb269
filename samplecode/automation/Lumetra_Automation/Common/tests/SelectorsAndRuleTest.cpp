#include "CLumetraData.h"
#include "CPIGridSelectorComponent.h"
#include "CPIRuleComponent.h"
#include "GridTestSupport.h"
#include "LumetraMessages.h"

namespace {

using namespace gridtest;
using namespace lumetragrid;
using VPt = qelTypes::VPoint;

struct Selectors : GridFixture {
    CLumetraData data{&memory, 1000, 1000, 72.0};
    CLumetraPanel* a = data.NewItem(GRect{100, 100, 200, 200});
    CLumetraPanel* b = data.NewItem(GRect{300, 300, 400, 400});
    CLumetraPanel* hidden = data.NewItem(GRect{500, 500, 600, 600});

    Selectors()
    {
        hidden->SetVisible(0);
        heard.dataSize = sizeof(int32_t);
    }
    ~Selectors() override { data.DisposeOwned(); }
    template <typename S> int32_t Click(S& s, int16_t v, int16_t h)
    {
        EXPECT_EQ(Event(s, v, h, kMouseDown), 0);
        return Event(s, v, h, kMouseUp);
    }
};

TEST_F(Selectors, GridSelectorPicksThePanelUnderTheClick)
{
    CPIGridSelectorComponent s{&memory};
    s.AddListener(&heard);
    EXPECT_EQ(Click(s, 150, 150), 0); // no data: not handled
    s.SetContainer(&data);
    EXPECT_EQ(Click(s, 350, 350), 1);
    EXPECT_EQ(s.GetCurrentPanel(), b);
    ASSERT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(heard.as<int32_t>(0), 1);
    // Inside the current grid: left to the grid component.
    EXPECT_EQ(Click(s, 360, 360), 0);
    EXPECT_EQ(passOn, 1);
    // Outside every grid (the hidden panel counts as none).
    EXPECT_EQ(Click(s, 550, 550), 1);
    EXPECT_EQ(s.GetCurrentPanel(), nullptr);
    ASSERT_EQ(heard.heard.size(), 2u);
    EXPECT_EQ(heard.as<int32_t>(1), -1);
    // Nothing current before and after: no report.
    EXPECT_EQ(Click(s, 800, 800), 1);
    EXPECT_EQ(heard.heard.size(), 2u);
    // At view scale 2 the click is halved.
    scale = 2;
    EXPECT_EQ(Click(s, 300, 300), 1);
    EXPECT_EQ(s.GetCurrentPanel(), a);
    // Drawing outlines the other visible panels in the light colour.
    previewtest::RecordingDrawer drawer;
    s.Draw(&area, 1, 0, &drawer, nullptr, nullptr);
    ASSERT_FALSE(drawer.lines.empty());
    EXPECT_EQ(drawer.lines[0].colour.red, 65535);
    for (const auto& l : drawer.lines)
        EXPECT_GE(l.fromV, 300); // only b
}

TEST_F(Selectors, TextureSelectorTestsOtherPanelsAtTheirResolution)
{
    for (CLumetraPanel* p : {a, b}) {
        p->SetImageAreaRes(72.0, false);
        p->GetImageAreaGrid()->Create(GRect{0, 0, 100, 100}, 1, 1);
        p->SetImageAreaAngle(0);
    }
    b->GetImageAreaGrid()->Create(GRect{200, 200, 300, 300}, 1, 1);
    b->SetImageAreaRes(36.0, false);
    CPIGridTextureSelectorComponent s{&memory};
    s.AddListener(&heard);
    s.SetContainer(&data);
    s.ListenToMessage(lumetramsg::kCurrentPanel, a);
    // At a's 72 ppi the click (500, 500) is (250, 250) in b's half resolution.
    EXPECT_EQ(Click(s, 500, 500), 1);
    EXPECT_EQ(s.GetCurrentPanel(), b);
    EXPECT_EQ(heard.as<int32_t>(0), 1);
    // The reference is now b's 36 ppi: a is tested at twice the click.
    EXPECT_EQ(Click(s, 25, 25), 1);
    EXPECT_EQ(s.GetCurrentPanel(), a);
    // A search that keeps nothing still reports.
    s.ListenToMessage(lumetramsg::kCurrentPanel, nullptr);
    EXPECT_EQ(Click(s, 900, 900), 1);
    EXPECT_EQ(heard.heard.size(), 3u);
    EXPECT_EQ(heard.as<int32_t>(2), -1);
    // A turned texture grid: at 90 degrees its first row goes down from
    // its corner, so (50, -10) lies inside.
    a->SetImageAreaAngle(90);
    s.ListenToMessage(lumetramsg::kCurrentPanel, nullptr);
    area = GRect{-100, -100, 1000, 1000};
    EXPECT_EQ(Click(s, 150, 90), 1); // scaled image (50, -10)
    EXPECT_EQ(s.GetCurrentPanel(), a);
}

struct Rule : GridFixture {
    CPIRuleComponent rule{nullptr, &memory};
    Rule()
    {
        rule.SetLayerFilter(&filter);
        rule.AddListener(&heard);
        heard.dataSize = sizeof(CPIRuleComponent::TSegment);
    }
    CPIRuleComponent::TSegment Heard(size_t i) { return heard.as<CPIRuleComponent::TSegment>(i); }
};

TEST_F(Rule, NoSegmentDrawsNothing)
{
    VPt f{}, s{};
    EXPECT_EQ(rule.GetSegment(&f, &s), 0);
    EXPECT_EQ(f.v, -30000);
    previewtest::RecordingDrawer drawer;
    rule.Draw(&area, 1, 0, &drawer, nullptr, nullptr);
    EXPECT_TRUE(drawer.lines.empty());
}

TEST_F(Rule, DrawsAndReportsSegmentsLongerThanFive)
{
    EXPECT_EQ(Event(rule, 100, 100, kMouseDown), 1);
    EXPECT_EQ(scope.adm.cursors.back().name, "Cursor_GridRule");
    EXPECT_EQ(Event(rule, 103, 104, kDrag), 1); // length 5: not reported
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_EQ(tracker.aborts, 0);
    EXPECT_EQ(Event(rule, 110, 130, kDrag, kShift), 1);
    ASSERT_EQ(heard.messages(), (std::vector<int32_t>{18034}));
    EXPECT_EQ(Heard(0).second.v, 100); // snapped to the horizontal
    EXPECT_EQ(Heard(0).second.h, 130);
    EXPECT_EQ(Event(rule, 140, 102, kMouseUp, kShift), 1);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{18034, 18057}));
    EXPECT_EQ(Heard(1).second.h, 100); // vertical now
    EXPECT_EQ(Heard(1).second.v, 140);
    EXPECT_EQ(tracker.aborts, 2);
    // Grab the first end within the box and drag it.
    rule.ChangeMessage(18034, 17310);
    EXPECT_EQ(Event(rule, 96, 104, kMouseDown), 1); // p - 4 <= E < p + 5
    EXPECT_EQ(heard.messages().back(), 17310);
    EXPECT_EQ(Heard(2).first.v, 96);
    EXPECT_EQ(Heard(2).second.v, 140);
    Event(rule, 90, 90, kDrag);
    EXPECT_EQ(Heard(3).first.h, 90);
    Event(rule, 90, 90, kMouseUp);
    // Away from both ends: a new segment.
    Event(rule, 500, 500, kMouseDown);
    VPt f{}, s{};
    EXPECT_EQ(rule.GetSegment(&f, &s), 1);
    EXPECT_EQ(f.v, 500);
    EXPECT_EQ(s.h, 500);
    Event(rule, 500, 500, kMouseUp);
    previewtest::RecordingDrawer drawer;
    rule.SetSegment(VPt{10, 20}, VPt{30, 40});
    rule.Draw(&area, 1, 0, &drawer, nullptr, nullptr);
    ASSERT_EQ(drawer.lines.size(), 5u);
    EXPECT_EQ(drawer.lines[0].fromH, 15);
    EXPECT_EQ(drawer.lines[0].toH, 25);
    EXPECT_EQ(drawer.lines[4].toV, 30);
}

TEST_F(Rule, GrabBoxIsInScreenPixels)
{
    scale = 2;
    rule.SetSegment(VPt{50, 50}, VPt{80, 80}); // the first end at (100, 100) on screen
    Event(rule, 104, 96, kMouseDown);
    VPt f{}, s{};
    rule.GetSegment(&f, &s);
    EXPECT_EQ(f.v, 52);
    EXPECT_EQ(s.v, 80);
    Event(rule, 104, 96, kMouseUp);
    Event(rule, 109, 100, kMouseDown); // the end now shows at v 104 < 109 - 4
    rule.GetSegment(&f, &s);
    EXPECT_EQ(s.v, f.v);
}

} // namespace
