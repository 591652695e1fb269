/*
 * Drives a grid creator with synthetic clicks and keys and checks the four point lists it builds,
 * one per side in the order top, right, bottom, left. The fixture puts the creator in a preview
 * container, gives it a filter and attaches a listener; clicks reach it through Event, which loads
 * the scripted tracker and calls Track. Completing or cancelling a grid broadcasts a creation
 * record and leaves the creator's lists empty, so tests read unfinished sides through GetList and
 * finished ones from the listener's copies.
 */
#include "CList.h"
#include "CPIGridCreatorComponent.h"
#include "CPIPreviewComponentCTNR.h"
#include "GridTestSupport.h"

#include <vector>

namespace {

using namespace gridtest;
using namespace lumetragrid;

struct Record {
    int16_t result;
    std::vector<std::vector<FPoint>> sides;
};

// Keeps a copy of each creation record it hears.
class RecordListener : public CListener {
public:
    explicit RecordListener(CMemoryController* c) : CListener(c) {}
    std::vector<Record> heard;
    void ListenToMessage(int32_t message, void* data) override
    {
        // The message number must be checked before the cast below, since the data pointer carries
        // no type of its own.
        if (message != 18053 || !data)
            return;
        auto* r = static_cast<CPIGridCreatorComponent::TCreation*>(data);
        Record copy{r->result, {}};
        // This order fixes the indices of sides: 0 top, 1 right, 2 bottom, 3 left, the same
        // numbers that GetList takes.
        for (CList* list : {r->top, r->right, r->bottom, r->left}) {
            // The vector gets its full size first because GetItem writes each point through the
            // address it is given.
            std::vector<FPoint> points(size_t(list->CountItems()));
            for (int i = 0; i < list->CountItems(); ++i)
                list->GetItem(i, &points[size_t(i)]);
            copy.sides.push_back(points);
        }
        heard.push_back(copy);
    }
};

// Members are destroyed in reverse order, so the listener goes before the creator it listens to,
// and the creator before its container.
struct GridCreator : GridFixture {
    CPIPreviewComponentCTNR container{&memory};
    CPIGridCreatorComponent creator{nullptr, &memory};
    RecordListener records{&memory};

    GridCreator()
    {
        container.AddComponent(&creator, 1, 1);
        creator.SetLayerFilter(&filter);
        creator.AddListener(&records);
    }
    // The release must be handled and must leave passOn at 0. Event presets passOn to 9, so a
    // value the component never wrote fails as well.
    void Click(int16_t v, int16_t h, uint32_t modifiers = 0)
    {
        Event(creator, v, h, kMouseDown, modifiers);
        EXPECT_EQ(Event(creator, v, h, kMouseUp, modifiers), 1);
        EXPECT_EQ(passOn, 0);
    }
    void DoubleClick(int16_t v, int16_t h)
    {
        // The plain click places the point and the flagged one ends the side without placing
        // another. That is why three clicks and a DoubleClick give a top of four points, not five.
        Click(v, h);
        Click(v, h, kDoubleClick);
    }
    int Count(int side) { return creator.GetList(side)->CountItems(); }
    bool Key(uint16_t key) { return creator.ObeyCommand(CCommander::CompactCommand(key, 0), nullptr); }
};

TEST_F(GridCreator, FourSidesCompleteTheGridAndStartOver)
{
    for (int16_t h : {100, 200, 300})
        Click(100, h);
    EXPECT_EQ(scope.adm.cursors.back().name, "Cursor_GridCreatorTop");
    DoubleClick(100, 400); // top: 4 points, the corner starts the right
    EXPECT_EQ(creator.GetSide(), CPIGridCreatorComponent::kRight);
    EXPECT_EQ(Count(0), 4);
    EXPECT_EQ(Count(1), 1);
    Click(200, 400);
    DoubleClick(300, 400);
    EXPECT_EQ(creator.GetSide(), CPIGridCreatorComponent::kBottom);
    EXPECT_EQ(Count(1), 3);
    // The bottom already holds the corner (300, 400), so these two clicks bring it to three
    // points, one short of the top's four.
    Click(300, 300);
    Click(300, 200);
    Click(300, 100, kDoubleClick); // a double click here adds nothing more
    EXPECT_EQ(Count(2), 3);
    EXPECT_EQ(creator.GetSide(), CPIGridCreatorComponent::kBottom);
    EXPECT_TRUE(records.heard.empty());
    Click(300, 100); // the bottom's fourth point also starts the left side
    EXPECT_EQ(creator.GetSide(), CPIGridCreatorComponent::kLeft);
    Click(200, 100); // two left points: the top's first closes it
    ASSERT_EQ(records.heard.size(), 1u);
    const Record& r = records.heard[0];
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.sides[0].size(), 4u);
    EXPECT_EQ(r.sides[1].size(), 3u);
    EXPECT_EQ(r.sides[2].size(), 4u);
    // The left holds the corner (300, 100), the click (200, 100) and the top's first point (100,
    // 100), which matches the three points of the right.
    ASSERT_EQ(r.sides[3].size(), 3u);
    EXPECT_EQ(r.sides[3][2].v, 100);
    EXPECT_EQ(r.sides[3][2].h, 100);
    EXPECT_EQ(r.sides[1][0].h, 400);
    EXPECT_EQ(tracker.aborts, 1);
    EXPECT_EQ(creator.GetSide(), CPIGridCreatorComponent::kTop);
    EXPECT_EQ(Count(0) + Count(1) + Count(2) + Count(3), 0);
}

TEST_F(GridCreator, PointsAreImagePixelsAndShiftKeepsThemInLine)
{
    scale = 2;
    // Top 50 and left 60 are added to the view position before it is divided by the scale: (150 +
    // 50) / 2 = 100 and (140 + 60) / 2 = 100.
    area = GRect{50, 60, 1000, 1000};
    Click(150, 140); // scaled (200, 200): image (100, 100)
    Event(creator, 180, 300, 0, kShift);
    // Without Shift this would be ((180 + 50) / 2, (300 + 60) / 2) = (115, 180). That is 15 down
    // against 80 across from the first point, so v stays at 100.
    Click(180, 300, kShift); // more across than down: v kept
    FPoint p{}, q{};
    creator.GetList(0)->GetItem(0, &p);
    creator.GetList(0)->GetItem(1, &q);
    EXPECT_EQ(p.v, 100);
    EXPECT_EQ(p.h, 100);
    EXPECT_EQ(q.v, 100);
    EXPECT_EQ(q.h, 180);
}

TEST_F(GridCreator, BackspaceStepsBackOverTheCornerAndEscapeCancels)
{
    EXPECT_TRUE(Key(CPIGridCreatorComponent::kBackspace)); // empty: nothing
    EXPECT_EQ(Count(0), 0);
    Click(100, 100);
    DoubleClick(100, 200);
    EXPECT_EQ(creator.GetSide(), 1);
    // The corner is held twice, as the top's last point and the right's first. One step back
    // removes both, so the top drops from two points to one.
    EXPECT_TRUE(Key(CPIGridCreatorComponent::kBackspace));
    EXPECT_EQ(creator.GetSide(), 0);
    EXPECT_EQ(Count(1), 0);
    EXPECT_EQ(Count(0), 1);
    EXPECT_TRUE(Key(CPIGridCreatorComponent::kDelete));
    EXPECT_EQ(Count(0), 0);
    EXPECT_FALSE(Key('a'));
    Click(100, 100);
    EXPECT_TRUE(Key(CPIGridCreatorComponent::kEscape));
    ASSERT_EQ(records.heard.size(), 1u);
    // Cancelling also sends a record, told apart by its nonzero result, and it still carries the
    // one point placed so far.
    EXPECT_EQ(records.heard[0].result, -128);
    EXPECT_EQ(records.heard[0].sides[0].size(), 1u);
    EXPECT_EQ(Count(0), 0);
    // Disabled in its container: keys and clicks pass by.
    container.EnableComponent(&creator, 0);
    EXPECT_FALSE(Key(CPIGridCreatorComponent::kEscape));
    EXPECT_EQ(Event(creator, 10, 10, kMouseUp), 0);
    EXPECT_EQ(Count(0), 0);
}

TEST_F(GridCreator, ASideHoldsNoMorePointsThanAGridTakes)
{
    // The five surplus clicks are still handled, as Click checks, but they add no point.
    for (int i = 0; i < CPIGridCreatorComponent::kMaxSidePoints + 5; ++i)
        Click(100, int16_t(100 + 10 * i));
    EXPECT_EQ(Count(0), CPIGridCreatorComponent::kMaxSidePoints);
    Click(100, 900, kDoubleClick); // the corner is the side's last point
    FPoint corner{};
    creator.GetList(1)->GetItem(0, &corner);
    EXPECT_EQ(corner.h, 100 + 10 * (CPIGridCreatorComponent::kMaxSidePoints - 1));
}

TEST_F(GridCreator, DrawsTheCurrentSideInItsColourAndTheOthersLighter)
{
    const ADMRGBColor red{30000, 0, 0};
    creator.ListenToMessage(kMsgColor, const_cast<ADMRGBColor*>(&red));
    EXPECT_EQ(filter.invalidations.back(), (std::pair<int, int>{-1, 0}));
    Click(100, 100);
    DoubleClick(100, 200);
    Click(200, 200);
    DoubleClick(300, 200);
    Event(creator, 300, 150, 0); // pointer on the bottom side
    previewtest::RecordingDrawer drawer;
    creator.Draw(&area, 1, 0, &drawer, nullptr, nullptr);
    ASSERT_FALSE(drawer.rects.empty());
    // Each channel moves two thirds of its way to 65535: red 30000 + 23690 = 53690, green 0 +
    // 43690.
    const auto light = LightColor(red);
    EXPECT_EQ(light.red, 30000 + (2 * 35535) / 3);
    EXPECT_EQ(light.green, 43690);
    EXPECT_EQ(drawer.rects[0].colour.red, light.red); // the top's handles
    EXPECT_EQ(drawer.rects[0].box.top, 98);
    EXPECT_EQ(drawer.rects[0].box.bottom, 103);
    EXPECT_EQ(drawer.rects[1].kind, 'F');
    EXPECT_EQ(drawer.rects.back().colour.red, 65535); // the bottom's first handle's inside
    // The rubber band to the pointer and the guide to top point 0 (3 - 1 - 1... the point opposite).
    ASSERT_GE(drawer.lines.size(), 2u);
    const auto& band = drawer.lines[drawer.lines.size() - 2];
    EXPECT_EQ(band.toV, 300);
    EXPECT_EQ(band.toH, 150);
    EXPECT_EQ(band.colour.red, 30000);
    // The bottom runs against the direction of the top, so its second point, the one under the
    // pointer, faces the top's first at (100, 100).
    const auto& guide = drawer.lines.back();
    EXPECT_EQ(guide.toV, 100);
    EXPECT_EQ(guide.toH, 100);
}

} // namespace
