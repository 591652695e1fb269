/*
 * Sends presses, drags and releases to a texture grid component and checks the lattice, the angle,
 * the tips, the broadcasts and the undo stack. The component takes its grid from the current-panel
 * message, which the fixture sends last, once the lattice is built and the listener attached.
 * Without a mode message a press selects border lines for dragging; messages 17501, 17502 and
 * 17503 switch to offset, rotate and scale. In those modes a release without a drag opens a
 * numeric dialog, which AskDouble answers.
 */
#include "CPIGridTextureComponent.h"
#include "GridTestSupport.h"
#include "LumetraMessages.h"

#include <cmath>

namespace {

using namespace gridtest;
using namespace lumetragrid;

// A 3 x 3 lattice from (0, 0) to (200, 200) at 150 ppi.
struct TextureGrid : GridFixture {
    CPIGridTextureComponent tex{nullptr, &memory};
    CFGridSelection* g = panel.GetImageAreaGrid();

    TextureGrid()
    {
        panel.SetImageAreaRes(150.0, false);
        g->Create(GRect{0, 0, 200, 200}, 2, 2);
        g->DeselectAllPoints();
        panel.SetImageAreaAngle(0);
        tex.SetLayerFilter(&filter);
        tex.AddListener(&heard);
        heard.dataSize = 0;
        tex.ListenToMessage(lumetramsg::kCurrentPanel, &panel);
    }
    void Mode(int32_t m) { tex.ListenToMessage(m, nullptr); }
    // Gives lowest and highest v, then lowest and highest h. A side without a neighbouring line to
    // stop at shows -32000 or 32000.
    std::vector<int64_t> Limits()
    {
        int64_t l[4];
        tex.GetLimits(l);
        return {l[0], l[1], l[2], l[3]};
    }
};

TEST_F(TextureGrid, PanelMessageTakesTheTextureGrid)
{
    EXPECT_EQ(tex.GetGrid(), g);
    tex.ListenToMessage(lumetramsg::kCurrentPanel, nullptr);
    EXPECT_EQ(tex.GetGrid(), nullptr);
    // With the grid gone a press is neither handled nor kept: the result is 0 and passOn is set to
    // 1.
    EXPECT_EQ(Event(tex, 0, 0, kMouseDown), 0);
    EXPECT_EQ(passOn, 1);
}

TEST_F(TextureGrid, OnlyBorderPointsSelectLinesWithTheirLimits)
{
    struct Case {
        int16_t v, h;
        int64_t row, column;
        std::vector<int64_t> limits;
    };
    // A line may come within one pixel of its neighbours. Row 1 lies between 0 and 200 and may go
    // from 1 to 199; the last row has only the neighbour at 100, so it gets a lower limit of 101
    // and no upper one.
    const Case cases[] = {
        {100, 100, -1, -1, {-32000, 32000, -32000, 32000}}, // interior
        {100, 0, 1, -1, {1, 199, -32000, 32000}},           // first column: its row
        {0, 100, -1, 1, {-32000, 32000, 1, 199}},           // first row: its column
        {203, 198, 2, 2, {101, 32000, 101, 32000}},         // a corner, within 4
        {0, 0, 0, 0, {-32000, 99, -32000, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v * 1000 + c.h);
        EXPECT_EQ(Event(tex, c.v, c.h, kMouseDown), 0); // a mouse-down is never handled
        EXPECT_EQ(scope.adm.cursors.back().name, "Cursor_GridBlackSelector");
        EXPECT_EQ(tex.GetSelectedRow(), c.row);
        EXPECT_EQ(tex.GetSelectedColumn(), c.column);
        EXPECT_EQ(Limits(), c.limits);
        EXPECT_EQ(g->ExistSelection(), c.row >= 0 || c.column >= 0);
        // The release ends the gesture, so the next case's press starts a new one.
        Event(tex, c.v, c.h, kMouseUp);
    }
}

TEST_F(TextureGrid, DraggedRowStaysWithinItsLimitsAndOneBroadcastCarriesThePanel)
{
    heard.dataSize = 0;
    Event(tex, 100, 0, kMouseDown);
    EXPECT_EQ(Event(tex, 150, 0, kDrag), 1);
    EXPECT_FLOAT_EQ(At(g, 1, 0).v, 150);
    EXPECT_FLOAT_EQ(At(g, 1, 2).v, 150);
    EXPECT_FLOAT_EQ(At(g, 1, 2).h, 200);
    // A position out of range is refused, not clamped: the row stays at 150 instead of going to
    // 199, though the drag still returns 1.
    EXPECT_EQ(Event(tex, 210, 0, kDrag), 1); // 210 > 199: the row stays
    EXPECT_FLOAT_EQ(At(g, 1, 0).v, 150);
    EXPECT_EQ(Event(tex, 210, 0, kMouseUp), 1);
    ASSERT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(heard.heard[0].message, 18053);
    // The two drags make a single undo step. UndoDepth undoes whatever it counts, so the row's
    // move is taken back before the clicks below.
    EXPECT_EQ(UndoDepth(panel), 1);
    // An interior click selects nothing, and its drag moves nothing.
    Event(tex, 100, 100, kMouseDown);
    EXPECT_EQ(Event(tex, 120, 120, kDrag), 0);
    EXPECT_EQ(Event(tex, 120, 120, kMouseUp), 0);
}

TEST_F(TextureGrid, CornerMovesItsRowDownAndItsColumnAcross)
{
    Event(tex, 200, 200, kMouseDown);
    Event(tex, 210, 220, kDrag);
    EXPECT_FLOAT_EQ(At(g, 2, 2).v, 210);
    EXPECT_FLOAT_EQ(At(g, 2, 2).h, 220);
    EXPECT_FLOAT_EQ(At(g, 2, 0).v, 210); // the row, vertically only
    EXPECT_FLOAT_EQ(At(g, 2, 0).h, 0);
    EXPECT_FLOAT_EQ(At(g, 0, 2).h, 220); // the column, across only
    EXPECT_FLOAT_EQ(At(g, 0, 2).v, 0);
    Event(tex, 210, 220, kMouseUp);
}

TEST_F(TextureGrid, ClickOnATurnedLatticeIsTestedInItsOwnFrame)
{
    panel.SetImageAreaAngle(90); // the first row is drawn down from the corner
    // Turned back by 90 degrees, view (100, 0) is lattice (0, 100), the middle of the first row,
    // so column 1 is selected. On an unturned lattice the same click selects row 1.
    Event(tex, 100, 0, kMouseDown);
    EXPECT_EQ(tex.GetSelectedRow(), -1);
    EXPECT_EQ(tex.GetSelectedColumn(), 1);
    Event(tex, 100, 0, kMouseUp);
}

TEST_F(TextureGrid, RotateChangesTheAngleOnlyWithTheSnapAppliedToTheNewAngle)
{
    panel.SetImageAreaAngle(10);
    Mode(17502);
    Event(tex, 0, 100, kMouseDown);
    EXPECT_EQ(scope.adm.tips.back()->texts[0], "0\xB0");
    EXPECT_EQ(Event(tex, 0, 100, kDrag), 0); // the starting angle
    EXPECT_EQ(scope.adm.tips.back()->texts.back(), "0\xB0");
    EXPECT_EQ(panel.GetImageAreaAngle(), 10);
    EXPECT_EQ(Event(tex, 100, 100, kDrag), 1);
    // Seen from the corner (0, 0), the pointer went from (0, 100) to (100, 100), a turn of 45
    // degrees added to the starting 10.
    EXPECT_NEAR(panel.GetImageAreaAngle(), 55, 1e-6); // pi as 3.141592654
    EXPECT_EQ(scope.adm.tips.back()->texts.back(), "55.0\xB0");
    EXPECT_EQ(Event(tex, 100, 100, kDrag, kShift), 1);
    // Snapping the turn of 45 by itself would still give 10 + 45 = 55. The result 45 shows that
    // the sum is snapped.
    EXPECT_EQ(panel.GetImageAreaAngle(), 45);
    EXPECT_FLOAT_EQ(At(g, 0, 2).h, 200); // the points stay
    EXPECT_EQ(Event(tex, 100, 100, kMouseUp), 1);
    EXPECT_FALSE(scope.adm.tips.back()->shown);
    EXPECT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(UndoDepth(panel), 1);
}

TEST_F(TextureGrid, ScaleReadsTheDragInTheLatticeFrame)
{
    Mode(17503);
    Event(tex, 100, 250, kMouseDown);
    EXPECT_EQ(Event(tex, 100, 350, kDrag), 1);
    // 100 across on a width of 200 gives 300, or 150%. Nothing moved down, so the height keeps its
    // 200.
    EXPECT_FLOAT_EQ(At(g, 0, 2).h, 300);
    EXPECT_FLOAT_EQ(At(g, 2, 2).v, 200);
    EXPECT_EQ(scope.adm.tips.back()->texts.back(), "150.0%\n100.0%");
    EXPECT_EQ(Event(tex, 100, 350, kDrag, kShift), 1);
    EXPECT_EQ(Event(tex, 100, 351, kDrag, kShift), 1);
    // The pointer is now 101 across from the press, and (200 + 101) / 200 is 150.5%. Shift applies
    // that one factor to both directions, so the height becomes 301 without any movement down.
    EXPECT_EQ(scope.adm.tips.back()->texts.back(), "150.5%");
    EXPECT_FLOAT_EQ(At(g, 2, 2).v, 301); // the ratio kept
    EXPECT_FLOAT_EQ(At(g, 2, 2).h, 301);
    Event(tex, 100, 351, kMouseUp);
    // Turned by 90: moving right on the screen runs against the lattice's v.
    g->Create(GRect{0, 0, 200, 200}, 2, 2);
    panel.SetImageAreaAngle(90);
    Event(tex, 100, 250, kMouseDown);
    Event(tex, 100, 300, kDrag);
    // The 50 pixels to the right count as -50 along v, so the height shrinks from 200 to 150 and
    // the width stays.
    EXPECT_FLOAT_EQ(At(g, 2, 2).v, 150);
    EXPECT_FLOAT_EQ(At(g, 2, 2).h, 200);
    Event(tex, 100, 300, kMouseUp);
}

TEST_F(TextureGrid, ClickDialogsUseTheTextureResolutionAndTheCurrentAngle)
{
    AskDouble ask;
    ask.offsetOut = TLumetraOffsetAsk{1, 0, 2, 0, 0}; // one inch at 150 ppi
    Mode(17501);
    Event(tex, 50, 50, kMouseDown);
    EXPECT_EQ(Event(tex, 50, 50, kMouseUp), 1);
    EXPECT_EQ(ask.offsetIn.resolution, 150);
    EXPECT_FLOAT_EQ(At(g, 0, 0).h, 150);
    EXPECT_EQ(tracker.aborts, 1);
    panel.SetImageAreaAngle(30);
    ask.angleOut = -400;
    Mode(17502);
    Event(tex, 60, 200, kMouseDown);
    EXPECT_EQ(Event(tex, 60, 200, kMouseUp), 1);
    EXPECT_EQ(ask.angleIn, 30);
    // -400 is held at the limit of -360, not wrapped round to -40.
    EXPECT_EQ(panel.GetImageAreaAngle(), -360);
    ask.answer = CLumetraTransformAsk::kCancel;
    Mode(17503);
    const int before = int(heard.heard.size());
    Event(tex, 60, 200, kMouseDown);
    EXPECT_EQ(Event(tex, 60, 200, kMouseUp), 0);
    EXPECT_EQ(int(heard.heard.size()), before);
    // The two answered dialogs left one undo state each; the cancelled one left none and sent no
    // message.
    EXPECT_EQ(UndoDepth(panel), 2);
}

} // namespace
