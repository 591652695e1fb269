// The level-type curve editors on an item of their own, with scripted
// trackers: the curve area and its scales, the default messages and their
// renaming, the position messages, a point inserted, dragged within its
// neighbours and announced once on the release, the double click that
// deletes only points the user added, free mode with Shift and Shift and
// Option, and the cursors.
#include "CurveEditorPanes.h"
#include "CurveHue256Pane.h"

#include "CCurveKinds.h"
#include "CNewDataController.h"
#include "GuiItemSupport.h"
#include "PaneRecorder.h"
#include "TempDir.h"
#include "qelADMTesting.h"

#include <memory>
#include <string>
#include <vector>

using panetest::Message;
using panetest::Recorder;

namespace {

// One control of 260 by 260. The editors inset it to a curve area of 255 by 255, which makes a
// level curve's unit one pixel and lets the tests use the same numbers for both.
inline const char* kCurveXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17120">
    <title>Curves</title>
    <size>300,300</size>
    <object class="qelCustomCtrl" name="40"><pos>10,10</pos><size>260,260</size></object>
  </object>
</resource>
)";

// Works for any editor class through its inherited constructors. The base SetCursor is not called:
// the name is noted and the cursor itself stays as it is.
template <class Base> class Recorded : public Base {
public:
    using Base::Base;
    void SetCursor(const char* name, int, int) override { cursors.push_back(name); }
    std::vector<std::string> cursors;
};

class CurveEditor : public qeltest::ItemDialog {
protected:
    // The order matters: the panes need the dialog suite, and the dialog can be created only after
    // its resource has been written to disk and loaded.
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        xrc = dir.write("curves.xrc", kCurveXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)));
        own = dialogs.Create(plugin, nullptr, 17120, 0, nullptr, nullptr, nullptr, 0);
        ASSERT_NE(own, nullptr);
        curve.Reset(1, nullptr);
    }
    // SetUp may stop at an assertion, so own can still be null. Events left by the destroyed
    // dialog are settled before its resource and the base fixture go.
    void TearDown() override
    {
        if (own)
            dialogs.Destroy(own);
        qeltest::settle();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
        ItemDialog::TearDown();
    }
    wxControl* area() { return dialogs.GetItem(own, 40); }
    // An event at the curve area's point (h, v): the area starts 2 pixels in.
    void event(int32 action, int h, int v, ADMModifiers modifiers = 0)
    {
        // Takes curve area coordinates and adds the inset, so (100, 100) is sent as (102, 102).
        // Values outside the area are passed on as they are, which the tests use to reach the
        // limits.
        qeladm::TrackerEvent e;
        e.action = action;
        e.point = ADMPoint{short(v + 2), short(h + 2)};
        e.modifiers = modifiers;
        qeladm::SendTrackerEvent(items, area(), e);
    }
    // The horizontal position of each point in index order, read from the curve itself and not
    // from the pane.
    std::vector<int> handlesH()
    {
        std::vector<int> out;
        for (int i = 0; i < curve.CountItems(); ++i) {
            TCB2Point p{};
            curve.GetItem(i, &p);
            out.push_back(p.out.h);
        }
        return out;
    }

    std::string xrc;
    wxDialog* own = nullptr;
    // Must stay above the curve, which is constructed with its address: members are built in this
    // order and destroyed in reverse.
    CNewDataController mc;
    CCurveLevel curve{&mc};
};

TEST_F(CurveEditor, TheAreaIsInsetAndScaledAndTheMessagesRenameTogether)
{
    CurveLevelPane level(items, area());
    const qelTypes::VRect r = level.GetCurveRect();
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 257);
    EXPECT_EQ(r.right, 257);
    // The scales are read after this notification, which has the pane work them out from its
    // bounds: 255 pixels for 255 units give 1.
    items.SendNotify(area(), "ADM Bounds Changed Notifier");
    EXPECT_DOUBLE_EQ(level.HScale(), 1.0);
    EXPECT_DOUBLE_EQ(level.VScale(), 1.0);
    const std::vector<int64_t> defaults{18101, 18102, 18260, 18261, 18262, 18083, 18085, 18087};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(level.Message(i), defaults[size_t(i)]);
    // The first call makes entries 5 and 6 equal, both 18083. The second then has to rename the
    // two of them.
    level.ChangeMessage(18085, 18083);
    level.ChangeMessage(18083, 16250);
    EXPECT_EQ(level.Message(5), 16250);
    EXPECT_EQ(level.Message(6), 16250) << "every equal number";
}

TEST_F(CurveEditor, PositionsAreReportedInPercentRoundedAndLimited)
{
    CurveLevelPane level(items, area());
    Recorder heard(Recorder::Data::Int64);
    level.AddListener(&heard);
    // Horizontally 255 of 255 is 100 percent. Vertically the scale is turned over, since v grows
    // downwards: 0 at the top is 100 percent. In the next call -10 and 300 are both held at 0
    // percent.
    level.BroadcastPositionMessage(255, 0);
    level.BroadcastPositionMessage(-10, 300);
    EXPECT_EQ(heard.heard, (std::vector<Message>{{18261, "100"}, {18262, "100"}, {18261, "0"}, {18262, "0"}}));

    // Uses an item of the fixture's other dialog, because the level pane is already on the curve
    // area.
    CurveBrightPane bright(items, dialogs.GetItem(dialog, 1));
    Recorder brightHeard(Recorder::Data::Int64);
    bright.AddListener(&brightHeard);
    // The vertical value is in hundredths here, not in 255ths: 30 from the top gives 70, while
    // 127.5 of 255 still gives 50 across.
    bright.BroadcastPositionMessage(127.5, 30);
    bright.BroadcastPositionMessage(400, -20);
    EXPECT_EQ(brightHeard.heard,
              (std::vector<Message>{{18261, "50"}, {18262, "70"}, {18261, "100"}, {18262, "100"}}));
}

TEST_F(CurveEditor, APointIsInsertedDraggedWithinItsNeighboursAndAnnouncedOnce)
{
    Recorded<CurveLevelPane> level(items, area());
    // Message 18260 hands the curve over by pointer. The pane edits that same object, so the test
    // can follow each step in the fixture's curve.
    level.ListenToMessage(18260, &curve);
    Recorder heard(Recorder::Data::None);
    level.AddListener(&heard);
    ASSERT_EQ(curve.CountItems(), 4);
    event(2, 100, 100);
    ASSERT_EQ(curve.CountItems(), 5) << "inserted between the first and the last two";
    EXPECT_EQ(level.Selected(), 1);
    EXPECT_EQ(handlesH(), (std::vector<int>{0, 100, 255, 510, 510}));
    // The point at 100 lies between neighbours at 0 and 255, so 400 is cut to 255 and -50 to 0. It
    // may meet a neighbour but not pass it, which keeps the points in order.
    event(1, 400, 100);
    EXPECT_EQ(handlesH()[1], 255) << "held at the next point";
    event(1, -50, 300);
    EXPECT_EQ(handlesH()[1], 0) << "held at the previous point";
    TCB2Point p{};
    curve.GetItem(1, &p);
    EXPECT_EQ(p.out.v, 255) << "held at the area's height";
    int announced = 0;
    // Counts the curve message alone, since other messages may be heard during the drag.
    for (const Message& m : heard.heard)
        announced += m.id == 18260;
    EXPECT_EQ(announced, 0) << "nothing before the release";
    event(-2, -50, 300);
    announced = 0;
    for (const Message& m : heard.heard)
        announced += m.id == 18260;
    EXPECT_EQ(announced, 1);
    // The release also drops the selection; a later move must not drag the point on.
    EXPECT_EQ(level.Selected(), -1);
    EXPECT_EQ(level.cursors.back(), "Cursor_Move");
}

TEST_F(CurveEditor, ADoubleClickDeletesOnlyAPointTheUserAdded)
{
    CurveLevelPane level(items, area());
    level.ListenToMessage(18260, &curve);
    // Adds the one point that may be deleted later, at index 1.
    event(2, 100, 100);
    event(-2, 100, 100);
    ASSERT_EQ(curve.CountItems(), 5);
    // The first point (0, 255) stays.
    event(2, 0, 255);
    EXPECT_EQ(level.Selected(), 0);
    // Modifier 2048 on the release marks the double click. The press before it selected the point,
    // so the refusal is not due to a miss.
    event(-2, 0, 255, 2048);
    EXPECT_EQ(curve.CountItems(), 5);
    // The press meets the point added above and selects it; a miss would insert a sixth.
    event(2, 100, 100);
    EXPECT_EQ(level.Selected(), 1);
    event(-2, 100, 100, 2048);
    EXPECT_EQ(curve.CountItems(), 4);
}

TEST_F(CurveEditor, FreeModeDrawsTheMouseHeightAndShiftFullOrNoWeight)
{
    CCurveBright weight(&mc);
    weight.Reset(1, nullptr);
    ASSERT_TRUE(weight.SetMode(CCurve::kModeFree));
    weight.Reset(5, nullptr);
    // A free-mode curve always has points to draw on: none is a fault of
    // the curve, never a reason to pass without drawing.
    ASSERT_GE(weight.CountItems(), 2) << "no free-mode points to draw on";
    Recorded<CurveBrightPane> pane(items, area());
    pane.ListenToMessage(18260, &weight);
    // Reads the curve, not the pane, so a height counts only once it has been written there.
    auto valueAt = [&](int index) {
        TCB2Point p{};
        weight.GetItem(index, &p);
        return p.out.v;
    };
    TCB2Point first{};
    weight.GetItem(0, &first);
    // Aims at the column of the first point, so that the press changes index 0, the one that is
    // checked.
    const int column = int(first.out.h * pane.HScale());
    event(2, column, 40);
    EXPECT_EQ(valueAt(0), 40);
    event(-2, column, 40);
    // Weights count downwards: 0 is full and 100 is none. The height of 40 is ignored while Shift
    // is held.
    event(2, column, 40, 0x20);
    EXPECT_EQ(valueAt(0), 0) << "Shift: full weight";
    event(-2, column, 40);
    // 0xA0 is Shift, 0x20, together with Option, 0x80. A release between the presses makes each a
    // stroke of its own.
    event(2, column, 40, 0xA0);
    EXPECT_EQ(valueAt(0), 100) << "Shift and Option: none";
    event(-2, column, 40);
    EXPECT_EQ(pane.cursors.back(), "Cursor_Pencil");
}

// No message 18260 has been sent, so the pane has no curve. The press must then select nothing and
// leave the cursor alone.
TEST_F(CurveEditor, WithoutACurveTheMouseIsIgnored)
{
    Recorded<CurveLevelPane> level(items, area());
    event(2, 100, 100);
    EXPECT_EQ(level.Selected(), -1);
    EXPECT_TRUE(level.cursors.empty());
}

// The hue editor on a 255-unit-wide area: a unit a pixel across, 2.55
// pixels down; the default hue curve has 8 points a turn, 32 in all.
class HueEditor : public CurveEditor {
protected:
    // The base fixture comes first, since it opens the dialog; the hue curve then gets its default
    // points.
    void SetUp() override
    {
        CurveEditor::SetUp();
        hue.Reset(1, nullptr);
    }
    int outH(int index)
    {
        TCB2Point p{};
        hue.GetItem(index, &p);
        return p.out.h;
    }
    CCurveHue256 hue{&mc};
};

TEST_F(HueEditor, MarksPositionsAndMessages)
{
    CurveHue256Pane pane(items, area());
    EXPECT_EQ(pane.Message(5), 18081);
    EXPECT_EQ(pane.Message(6), 18085);
    // Both values come back reduced by 128: 200 gives 72 and 10 gives -118.
    int64_t base = 200, pick = 10;
    pane.ListenToMessage(18081, &base);
    pane.ListenToMessage(18085, &pick);
    EXPECT_EQ(pane.GetBaseValue(), 72);
    EXPECT_EQ(pane.GetMarkValue(), -118);
    Recorder heard(Recorder::Data::Int64);
    pane.AddListener(&heard);
    // Across, the range from -255 to 0 is reported as 0 to 359. Down, the value is taken from 100:
    // 30 gives 70, and 130 is held at 0.
    pane.BroadcastPositionMessage(0, 30);
    pane.BroadcastPositionMessage(-255, 130);
    EXPECT_EQ(heard.heard, (std::vector<Message>{{18261, "359"}, {18262, "70"}, {18261, "0"}, {18262, "0"}}));
    items.SendNotify(area(), "ADM Bounds Changed Notifier");
    EXPECT_DOUBLE_EQ(pane.HScale(), 1.0);
    // 255 pixels shared by 100 units.
    EXPECT_DOUBLE_EQ(pane.VScale(), 2.55);
}

TEST_F(HueEditor, APointGoesInAndOutInAllFourTurns)
{
    Recorded<CurveHue256Pane> pane(items, area());
    pane.ListenToMessage(18260, &hue);
    ASSERT_EQ(hue.CountItems(), 32);
    // x 100 is hue -155, between the handles at -175 and -143.
    event(2, 100, 100);
    ASSERT_EQ(hue.CountItems(), 36);
    EXPECT_EQ(pane.Selected(), 3);
    // With nine points a turn the copies stand at 3, 12, 21 and 30, each 255 units after the last:
    // -155, 100, 355 and 610.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(outH(k * 9 + 3), -155 + 255 * k) << k;
    event(1, 90, 100);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(outH(k * 9 + 3), -165 + 255 * k) << "the copies move together";
    event(-2, 90, 100, 2048);
    EXPECT_EQ(hue.CountItems(), 32) << "a double click takes the four copies";

    // At 8 points nothing is deleted.
    while (hue.CountItems() > 8)
        hue.RemoveItemsAt(0, 4);
    TCB2Point p{};
    hue.GetItem(0, &p);
    // Adding 255 turns the hue back into the area's x, so the press lands on the handle and
    // selects it instead of inserting a point.
    const int x = int(p.out.h) + 255;
    event(2, x, 0);
    ASSERT_EQ(pane.Selected(), 0);
    event(-2, x, 0, 2048);
    EXPECT_EQ(hue.CountItems(), 8);
}

TEST_F(HueEditor, TheHitTestWrapsAcrossTheTurn)
{
    Recorded<CurveHue256Pane> pane(items, area());
    pane.ListenToMessage(18260, &hue);
    // The first handle, at hue -240: caught from 5 pixels left of the
    // mouse to 1 pixel right of it; a hit point lands under the mouse.
    struct Case {
        int offset; // mouse minus handle, in pixels
        bool hit;
    };
    for (const Case& c : std::vector<Case>{{5, true}, {-1, true}, {0, true}, {-2, false}, {6, false}}) {
        // A miss inserts points and a hit moves one, so each case starts from a new default curve.
        hue.Reset(1, nullptr);
        const int x = outH(0) + 255;
        event(2, x + c.offset, 0);
        EXPECT_EQ(hue.CountItems() == 32, c.hit) << c.offset << ": a miss inserts";
        if (c.hit) {
            // The first handle stands at x 15. Pressed at 20, five pixels to its right, it moves
            // from -240 to -235.
            EXPECT_EQ(outH(0), x - 255 + c.offset) << "under the mouse";
        }
        // Ends the press, so that no selection is left for the next case.
        event(-2, x + c.offset, 0);
    }
}

} // namespace
