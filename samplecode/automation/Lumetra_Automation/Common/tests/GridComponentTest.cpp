/*
 * Drives the grid tool with scripted mouse events and checks the grid points, announced areas,
 * invalidations, cursors, tips and undo depth. The component receives its panel and its mode as
 * messages; a gesture is then a mouse down, optional drags and a mouse up sent through Event, with
 * the vertical coordinate first. The fixture's grid has 3 x 3 points, 100 pixels apart from (100,
 * 100) to (300, 300), so its centre is (200, 200). A gesture that changes the grid announces its
 * area before and after at the mouse up and leaves one undo state.
 */
#include "CPIGridComponent.h"
#include "GridTestSupport.h"
#include "LumetraMessages.h"

#include <cmath>
#include <string>

namespace {

using namespace gridtest;
using namespace lumetragrid;

struct GridComponent : GridFixture {
    CPIGridComponent grid{nullptr, 300.0, &memory};
    // Points at the panel's own grid, so what the component does to the panel's grid is read here
    // directly.
    CFGridSelection* g = panel.GetGrid();

    GridComponent()
    {
        grid.SetLayerFilter(&filter);
        grid.AddListener(&heard);
        grid.ListenToMessage(lumetramsg::kCurrentPanel, &panel);
        // Drops whatever the set-up invalidated, so that a test sees only its own invalidations.
        filter.invalidations.clear();
    }
    // Switches between arrow (17500), move (17501), rotate (17502) and scale (17503), and drops
    // the invalidation that a switch causes.
    void Mode(int32_t message)
    {
        grid.ListenToMessage(message, nullptr);
        filter.invalidations.clear();
    }
    std::string LastCursor() const { return scope.adm.cursors.empty() ? "" : scope.adm.cursors.back().name; }
};

TEST_F(GridComponent, MessagesSetModeColourAndPanel)
{
    EXPECT_EQ(grid.GetGrid(), g);
    // 17500 comes last, so each message is a real change: 0 to 1, 1 to 2, 2 to 3 and 3 to 0, with
    // one invalidation each.
    for (int32_t m : {17501, 17502, 17503, 17500}) {
        filter.invalidations.clear();
        grid.ListenToMessage(m, nullptr);
        EXPECT_EQ(grid.GetMode(), m - 17500);
        EXPECT_EQ(filter.invalidations, (std::vector<std::pair<int, int>>{{-1, 1}}));
    }
    ADMRGBColor red{65535, 0, 0};
    grid.ListenToMessage(kMsgColor, &red);
    EXPECT_EQ(grid.GetColor().green, 0);
    grid.ListenToMessage(lumetramsg::kCurrentPanel, nullptr);
    EXPECT_EQ(grid.GetGrid(), nullptr);
    // The first argument names the message to replace. 1 is not the current one, so 18053 stays;
    // the next call names 18053 and puts 17401 in its place.
    grid.ChangeMessage(1, 2);
    EXPECT_EQ(grid.GetChangeMessage(), 18053);
    grid.ChangeMessage(18053, 17401);
    EXPECT_EQ(grid.GetChangeMessage(), 17401);
}

// The tracker contract, every mode: pass-on set first, Space and a missing
// grid leave the event to the components below.
TEST_F(GridComponent, ContractTable)
{
    struct Case {
        int32_t mode;
        uint32_t modifiers;
        bool withGrid;
        int32_t action;
        int32_t answer;
        unsigned char passOn;
        const char* cursor; // "" when none set
    };
    // In these rows only the arrow claims a mouse down, because (100, 100) is a grid point. Move,
    // rotate and scale set their cursor but answer 0 and pass the event on; they answer 1 only
    // once a drag or a mouse up changes the grid.
    const Case cases[] = {
        {17500, kSpace, true, kMouseDown, 0, 1, ""},
        {17501, kSpace, true, kMouseDown, 0, 1, ""},
        {17502, kSpace, true, kMouseDown, 0, 1, ""},
        {17503, kSpace, true, kMouseDown, 0, 1, ""},
        {17500, 0, false, kMouseDown, 0, 1, ""},
        {17501, 0, false, kMouseDown, 0, 1, ""},
        {17500, 0, true, kMouseDown, 1, 0, "Cursor_GridPointSelector"}, // on the point (100, 100)
        {17501, 0, true, kMouseDown, 0, 1, "Cursor_GridMove"},
        {17502, 0, true, kMouseDown, 0, 1, "Cursor_GridRotate"},
        {17503, 0, true, kMouseDown, 0, 1, "Cursor_GridScale"},
        {17500, 0, true, 0, 0, 1, "Cursor_GridPointSelector"}, // hover
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new component for each row, so no gesture or mode carries over; without the panel
        // message it has no grid.
        CPIGridComponent fresh{nullptr, 72.0, &memory};
        fresh.ListenToMessage(c.mode, nullptr);
        if (c.withGrid)
            fresh.ListenToMessage(lumetramsg::kCurrentPanel, &panel);
        scope.adm.cursors.clear();
        EXPECT_EQ(Event(fresh, 100, 100, c.action, c.modifiers), c.answer);
        EXPECT_EQ(passOn, c.passOn);
        EXPECT_EQ(LastCursor(), c.cursor);
        // The flag is 1 once a cursor was set, and 9 when the component left it alone.
        EXPECT_EQ(cursor, *c.cursor ? 1 : 9);
        if (*c.cursor) {
            EXPECT_EQ(scope.adm.cursors.back().type, "png");
        }
        Event(fresh, 100, 100, kMouseUp);
    }
    // 17504 names none of the four modes.
    Mode(17504);
    EXPECT_EQ(grid.Track(&area, 1, 0, &passOn, &cursor, &tracker, &item, nullptr), 0);
}

TEST_F(GridComponent, ArrowDragsTheSelectionWithOneUndoStateAndAnnouncesBothAreas)
{
    EXPECT_EQ(Event(grid, 200, 200, kMouseDown), 1);
    EXPECT_TRUE(g->IsSelectedPoint(1, 1));
    EXPECT_EQ(filter.invalidations, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(Event(grid, 205, 210, kDrag), 1);
    EXPECT_EQ(LastCursor(), "Cursor_GridBlackSelector");
    EXPECT_EQ(Event(grid, 206, 212, kDrag), 1);
    // The point follows the whole way from the press at (200, 200), while the unselected corner
    // stays where it was.
    EXPECT_FLOAT_EQ(At(g, 1, 1).v, 206);
    EXPECT_FLOAT_EQ(At(g, 1, 1).h, 212);
    EXPECT_FLOAT_EQ(At(g, 0, 0).v, 100);
    filter.invalidations.clear();
    EXPECT_EQ(Event(grid, 206, 212, kMouseUp), 1);
    ASSERT_EQ(heard.messages(), (std::vector<int32_t>{18053, 18053}));
    // The first message carries the area before the drag and the second the area after it. Only
    // the inner point moved, so the bounds are 100 to 300 in both.
    const GRect before = heard.as<GRect>(0), after = heard.as<GRect>(1);
    EXPECT_EQ(before.top, 100);
    EXPECT_EQ(before.left, 100);
    EXPECT_EQ(before.bottom, 300);
    EXPECT_EQ(after.top, 100);
    EXPECT_EQ(after.bottom, 300);
    EXPECT_EQ(filter.invalidations.back(), (std::pair<int, int>{0, 1}));
    // Two drags share one undo state. UndoDepth undoes the states as it counts them, which is why
    // the point is back at 200 on the next line and why this check must follow those on the
    // dragged grid.
    EXPECT_EQ(UndoDepth(panel), 1);
    EXPECT_FLOAT_EQ(At(g, 1, 1).v, 200);
}

TEST_F(GridComponent, ArrowSelectionKindsAndLineHits)
{
    // A click on the segment (0,0)-(0,1) selects the whole first row.
    Event(grid, 101, 150, kMouseDown);
    // (101, 150) is one pixel off the first row but 50 from the nearest point, so the line is hit
    // and not a point.
    EXPECT_EQ(LastCursor(), "Cursor_GridLineSelector");
    Event(grid, 101, 150, kMouseUp);
    for (int j = 0; j < 3; ++j)
        EXPECT_TRUE(g->IsSelectedPoint(0, j));
    EXPECT_FALSE(g->IsSelectedPoint(1, 0));
    // Shift adds the vertical line of column 2.
    Event(grid, 250, 299, kMouseDown, kShift);
    Event(grid, 250, 299, kMouseUp, kShift);
    EXPECT_TRUE(g->IsSelectedPoint(2, 2));
    EXPECT_TRUE(g->IsSelectedPoint(0, 0));
    // Command removes the point (0, 2).
    Event(grid, 100, 300, kMouseDown, kCommand);
    Event(grid, 100, 300, kMouseUp, kCommand);
    EXPECT_FALSE(g->IsSelectedPoint(0, 2));
    EXPECT_TRUE(g->IsSelectedPoint(1, 2));
    // A plain click on a selected point keeps the multiple selection.
    Event(grid, 100, 100, kMouseDown);
    Event(grid, 100, 100, kMouseUp);
    EXPECT_TRUE(g->IsSelectedPoint(2, 2));
    // Tolerances: 4 for points, 3 for lines, in view pixels.
    EXPECT_EQ(Event(grid, 104, 104, kMouseDown), 1);
    // (104, 104) is 4 pixels off on each axis, 5.7 in a straight line, and still hits: the
    // tolerance holds per axis.
    EXPECT_TRUE(g->IsSelectedPoint(0, 0));
    Event(grid, 104, 104, kMouseUp);
    EXPECT_EQ(Event(grid, 150, 150, kMouseDown), 0);
    // (150, 150) is 50 pixels from the nearest line, so the press hits nothing, clears the
    // selection and answers 0.
    EXPECT_FALSE(g->ExistSelection());
    EXPECT_EQ(LastCursor(), "Cursor_GridWhiteSelector");
    EXPECT_EQ(Event(grid, 150, 150, kMouseUp), 0);
    // Clicks that only change the selection announce no area.
    EXPECT_TRUE(heard.heard.empty());
}

TEST_F(GridComponent, ArrowDragWithoutSelectionChangesNothing)
{
    Event(grid, 150, 150, kMouseDown);
    EXPECT_EQ(Event(grid, 170, 170, kDrag), 0);
    EXPECT_EQ(Event(grid, 170, 170, kMouseUp), 0);
    EXPECT_TRUE(heard.heard.empty());
    // With nothing selected there is nothing to move, so no undo state is saved either.
    EXPECT_EQ(UndoDepth(panel), 0);
}

TEST_F(GridComponent, AnnouncedAreasAreScaledOnlyBelowScaleOne)
{
    for (double s : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(s);
        heard.heard.clear();
        // The drag of the pass before moved the centre point, so each scale starts from a fresh
        // grid.
        g->Create(GRect{100, 100, 300, 300}, 2, 2);
        scale = s;
        // Events are in view pixels: the image point at 200 is pressed at 100, 200 and 400.
        const int16_t at = int16_t(std::lround(200 * s));
        Event(grid, at, at, kMouseDown);
        Event(grid, int16_t(at + 4), at, kDrag);
        Event(grid, int16_t(at + 4), at, kMouseUp);
        ASSERT_EQ(heard.heard.size(), 2u);
        const GRect before = heard.as<GRect>(0);
        // At 0.5 the bottom edge is announced as 300 x 0.5 = 150; at 1 and 2 it stays 300, in
        // image pixels.
        EXPECT_EQ(before.bottom, s < 1 ? 150 : 300);
        EXPECT_EQ(before.top, s < 1 ? 50 : 100);
    }
}

TEST_F(GridComponent, MoveDragOffsetsTheWholeGrid)
{
    Mode(17501);
    EXPECT_EQ(Event(grid, 150, 150, kMouseDown), 0);
    EXPECT_EQ(Event(grid, 160, 145, kDrag), 1);
    EXPECT_EQ(Event(grid, 160, 145, kMouseUp), 1);
    // The pointer went 10 down and 5 to the left, so (300, 300) becomes (310, 295).
    EXPECT_FLOAT_EQ(At(g, 2, 2).v, 310);
    EXPECT_FLOAT_EQ(At(g, 2, 2).h, 295);
    ASSERT_EQ(heard.heard.size(), 2u);
    EXPECT_EQ(heard.as<GRect>(0).top, 100);
    EXPECT_EQ(heard.as<GRect>(1).top, 110);
    EXPECT_EQ(UndoDepth(panel), 1);
}

TEST_F(GridComponent, MoveClickAsksTheOffsetAndBlocksTrackingMeanwhile)
{
    AskDouble ask;
    ask.offsetOut = TLumetraOffsetAsk{1, 0.5, 2, 2, 300}; // inches at 300 ppi
    Mode(17501);
    int32_t whileOpen = -1;
    // Runs inside the outer Track call, while the dialog waits for its answer; a second tracker
    // stands for an event that arrives meanwhile.
    ask.whileOpen = [&] {
        EXPECT_TRUE(grid.IsDialogOpen());
        ScriptedTracker other;
        other.at(150, 150, kMouseDown);
        unsigned char a = 9, b = 9;
        whileOpen = grid.Track(&area, 1, 0, &a, &b, &other, &item, nullptr);
    };
    Event(grid, 150, 150, kMouseDown);
    // A release without a drag is a click, and a click inside the grid opens the dialog.
    EXPECT_EQ(Event(grid, 150, 150, kMouseUp), 1);
    EXPECT_EQ(whileOpen, 0);
    EXPECT_EQ(tracker.aborts, 1);
    EXPECT_EQ(ask.offsetIn.resolution, 300);
    EXPECT_EQ(ask.offsetIn.horizontal, 0);
    // 1 inch across is 300 pixels, 100 + 300 = 400; half an inch down is 150 pixels, 100 + 150 =
    // 250.
    EXPECT_FLOAT_EQ(At(g, 0, 0).h, 400);
    EXPECT_FLOAT_EQ(At(g, 0, 0).v, 250);
    EXPECT_EQ(heard.heard.size(), 2u);
    EXPECT_FALSE(grid.IsDialogOpen());
    EXPECT_EQ(UndoDepth(panel), 1);
}

// While a numeric dialog is open every mode's tracker leaves events alone.
TEST_F(GridComponent, AnOpenDialogBlocksMoveRotateAndScale)
{
    AskDouble ask;
    ask.answer = CLumetraTransformAsk::kCancel;
    for (int32_t m : {17501, 17502, 17503}) {
        SCOPED_TRACE(m);
        Mode(m);
        std::vector<int32_t> answers;
        ask.whileOpen = [&] {
            for (int32_t action : {kMouseDown, kDrag, kMouseUp}) {
                ScriptedTracker other;
                other.at(160, 160, action);
                unsigned char a = 9, b = 9;
                answers.push_back(grid.Track(&area, 1, 0, &a, &b, &other, &item, nullptr));
                // Pass-on is set even while blocked, so the components below still get the event.
                EXPECT_EQ(a, 1);
            }
        };
        Event(grid, 150, 150, kMouseDown);
        Event(grid, 150, 150, kMouseUp);
        // One dialog opens per mode and its callback sends three events, each answered 0.
        EXPECT_EQ(answers, (std::vector<int32_t>{0, 0, 0}));
    }
    EXPECT_EQ(ask.asked, 3);
    EXPECT_FLOAT_EQ(At(g, 0, 0).h, 100);
}

TEST_F(GridComponent, CancelledOrOutsideClicksKeepGridAndUndoDepth)
{
    AskDouble ask;
    ask.answer = CLumetraTransformAsk::kCancel;
    for (int32_t m : {17501, 17502, 17503}) {
        SCOPED_TRACE(m);
        Mode(m);
        Event(grid, 150, 150, kMouseDown);
        EXPECT_EQ(Event(grid, 150, 150, kMouseUp), 0);
        Event(grid, 500, 500, kMouseDown);
        EXPECT_EQ(Event(grid, 500, 500, kMouseUp), 0);
    }
    // Six clicks but three questions: (500, 500) lies outside the grid and opens no dialog.
    EXPECT_EQ(ask.asked, 3);
    EXPECT_FLOAT_EQ(At(g, 0, 0).h, 100);
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_EQ(UndoDepth(panel), 0);
}

TEST_F(GridComponent, DialogValuesOutOfRangeAreClamped)
{
    AskDouble ask;
    ask.angleOut = 450; // turns as 360: back where it was
    Mode(17502);
    Event(grid, 150, 150, kMouseDown);
    EXPECT_EQ(Event(grid, 150, 150, kMouseUp), 1);
    EXPECT_EQ(ask.angleIn, 0);
    EXPECT_NEAR(At(g, 0, 0).h, 100, 1e-3);
    EXPECT_NEAR(At(g, 0, 0).v, 100, 1e-3);
    ask.hOut = 0;   // 1 %
    ask.vOut = 500; // 10000 %
    Mode(17503);
    Event(grid, 150, 150, kMouseDown);
    EXPECT_EQ(Event(grid, 150, 150, kMouseUp), 1);
    EXPECT_EQ(ask.hIn, 1.0);
    // The width factor 0 is raised to 0.01, so the left column lands at 200 - 100 x 0.01 = 199.
    // The height factor 500 is cut to 100, so the top row lands at 200 - 100 x 100 = -9800.
    EXPECT_NEAR(At(g, 0, 0).h, 199, 1e-3);
    EXPECT_NEAR(At(g, 0, 0).v, 200 - 100 * 100, 1e-2);
}

TEST_F(GridComponent, RotateSnapsWithShiftOnBothSidesOfItsThreshold)
{
    Mode(17502);
    // Shift snaps to steps of 45 degrees, so the threshold lies at 22.5, between the two angles
    // worked out below.
    struct Case {
        int16_t dv;
        uint32_t modifiers;
        double turned; // degrees the grid turned
        const char* tip;
    };
    // From (200, 300), angle 0 about the centre (200, 200): atan(41/100) is
    // 22.3 degrees, atan(43/100) 23.3.
    const Case cases[] = {
        {41, kShift, 0, "0.0\xB0"},
        {43, kShift, 45, "45.0\xB0"},
        {-43, kShift, -45, "-45.0\xB0"},
        {43, 0, std::atan(0.43) * 180 / kPi, "23.3\xB0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dv);
        g->Create(GRect{100, 100, 300, 300}, 2, 2);
        heard.heard.clear();
        scope.adm.tips.clear();
        Event(grid, 200, 300, kMouseDown);
        ASSERT_EQ(scope.adm.tips.size(), 1u);
        EXPECT_EQ(scope.adm.tips[0]->texts[0], "0\xB0");
        EXPECT_EQ(scope.adm.tips[0]->control, &item);
        EXPECT_EQ(Event(grid, int16_t(200 + c.dv), 300, kDrag, c.modifiers), 1);
        // The gesture keeps one tip: drags add texts to it and the mouse up hides it.
        EXPECT_EQ(scope.adm.tips[0]->texts.back(), c.tip);
        EXPECT_EQ(Event(grid, int16_t(200 + c.dv), 300, kMouseUp, c.modifiers), 1);
        EXPECT_FALSE(scope.adm.tips[0]->shown);
        EXPECT_EQ(heard.heard.size(), 2u); // a snap to 0 still counts as a change
        const double r = c.turned * kPi / 180;
        // Point (1, 2) starts 100 to the right of the centre, so a turn by r puts it at the centre
        // plus 100 times (cos r, sin r). Vertical grows downwards, so a positive angle turns it
        // down.
        EXPECT_NEAR(At(g, 1, 2).h, 200 + 100 * std::cos(r), 1e-2);
        EXPECT_NEAR(At(g, 1, 2).v, 200 + 100 * std::sin(r), 1e-2);
    }
}

TEST_F(GridComponent, PointerAngleOnTheCentreLineTakesNoArctangentOfZeroByZero)
{
    // The arguments are the pointer and then the centre, vertical first. With no horizontal
    // distance the quotient would divide by zero, so the answer is 90 below the centre, -90 above
    // it and 0 on it.
    EXPECT_EQ(PointerAngle(200, 200, 200, 200), 0);
    EXPECT_EQ(PointerAngle(250, 200, 200, 200), 90);
    EXPECT_EQ(PointerAngle(150, 200, 200, 200), -90);
    EXPECT_NEAR(PointerAngle(200, 100, 200, 200), 180, 1e-9);
    Mode(17502);
    // A press on the centre starts at angle 0, and the drag to (200, 300) is angle 0 as well; the
    // points must remain numbers.
    Event(grid, 200, 200, kMouseDown); // the very centre
    Event(grid, 200, 300, kDrag);
    EXPECT_FALSE(std::isnan(At(g, 0, 0).h));
}

TEST_F(GridComponent, ScaleFollowsDirectionsAndUniformSums)
{
    Mode(17503);
    // From the left of the centre: dragging left enlarges the width.
    Event(grid, 200, 120, kMouseDown);
    EXPECT_EQ(scope.adm.tips.back()->texts[0], "100%");
    // 50 pixels outwards against a half width of 100 add 50 %, so the outer columns move to 200 -
    // 150 = 50 and 200 + 150 = 350.
    EXPECT_EQ(Event(grid, 200, 70, kDrag), 1);
    EXPECT_EQ(scope.adm.tips.back()->texts.back(), "150.0%\n100.0%");
    EXPECT_FLOAT_EQ(At(g, 0, 0).h, 50);
    EXPECT_FLOAT_EQ(At(g, 0, 2).h, 350);
    EXPECT_FLOAT_EQ(At(g, 0, 0).v, 100);
    // Shift: both axes by the larger sum.
    EXPECT_EQ(Event(grid, 200, 70, kDrag, kShift), 1); // no motion: nothing
    EXPECT_EQ(Event(grid, 190, 70, kDrag, kShift), 1);
    // The motion is summed since the press, so the 50 pixels to the left still count although this
    // drag only went up. They outweigh the 10 pixels up, and the height takes 150 % too: the top
    // row goes to 50.
    EXPECT_EQ(scope.adm.tips.back()->texts.back(), "150.0%");
    EXPECT_FLOAT_EQ(At(g, 0, 0).v, 50);
    EXPECT_EQ(Event(grid, 190, 70, kMouseUp), 1);
    EXPECT_EQ(heard.heard.size(), 2u);
    // Towards the centre shrinks.
    g->Create(GRect{100, 100, 300, 300}, 2, 2);
    Event(grid, 250, 250, kMouseDown);
    Event(grid, 250, 200, kDrag);
    // 50 pixels towards the centre take off 50 %, leaving a half width of 50: columns at 150 and
    // 250.
    EXPECT_FLOAT_EQ(At(g, 0, 2).h, 250);
    EXPECT_FLOAT_EQ(At(g, 0, 0).h, 150);
    Event(grid, 250, 200, kMouseUp);
}

TEST_F(GridComponent, ScaleOfADegenerateGridChangesNothing)
{
    g->Create(GRect{100, 100, 100, 300}, 1, 2); // no height
    Mode(17503);
    Event(grid, 100, 250, kMouseDown);
    // A height of 0 gives no ratio to scale by. The drag is refused as a whole, so the width of
    // 200 stays as it is too, and no undo state is left behind.
    EXPECT_EQ(Event(grid, 120, 280, kDrag), 0);
    EXPECT_EQ(Event(grid, 120, 280, kMouseUp), 0);
    EXPECT_FLOAT_EQ(At(g, 0, 2).h, 300);
    EXPECT_FALSE(std::isnan(At(g, 0, 0).v));
    EXPECT_EQ(UndoDepth(panel), 0);
}

} // namespace
