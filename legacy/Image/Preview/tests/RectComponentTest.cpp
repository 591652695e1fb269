/*
 * Drives CPIRectComponent with scripted mouse events and messages, and checks the rectangle it
 * ends up with and the cursors, lines, invalidations and broadcasts it produces. The fixture puts
 * the component in a container, gives it a recording filter and listener, and starts each test
 * from a rectangle of 100 to 200 both ways on a canvas of 400 by 400. Tests send points through
 * event(), which runs Track, and read back what the doubles recorded. A drag needs a button down
 * in a zone before its dragged events, and a button up to end it.
 */
#include "PreviewDoubles.h"

#include "CNewDataController.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPIRectComponent.h"

namespace previewtest {
namespace {

using Zone = CPIRectComponent::Zone;

class RectComponent : public ::testing::Test {
protected:
    // The listener joins after SetRect and SetCanvas, so what it records comes from the test
    // itself. The filter is attached before them, and the drag test, which compares the whole list
    // of invalidations, relies on these direct calls adding none.
    void SetUp() override
    {
        container.SetParentItem(&control);
        container.AddComponent(&rect, 1, 1);
        rect.SetLayerFilter(&filter);
        rect.SetRect(VRect{100, 100, 200, 200});
        rect.SetCanvas(VRect{0, 0, 400, 400});
        rect.AddListener(&listener);
        // Makes the listener copy a whole rectangle from each message; left at 0 it would keep no
        // data for broadcast() to read.
        listener.dataSize = sizeof(VRect);
    }

    // One event at a preview point of the view.
    int32_t event(int32_t v, int32_t h, int32_t action, uint32_t modifiers = 0)
    {
        // The tracker's point is relative to the view, so the view's origin is taken off: preview
        // (150, 100) is scripted as (140, 80). The result must fit in 16 bits; the farthest point
        // used, -20000, becomes -20010.
        tracker.at(int16_t(v - view.top), int16_t(h - view.left), action, modifiers);
        // Cleared so that a test sees what this call set and not what the one before left.
        go = 0;
        handled = 0;
        // The 3 is the view's number, which the drag test finds again in the filter's
        // invalidations. The 1.0 stays as it is when a test changes the component's own rate.
        return rect.Track(&view, 1.0, 3, &go, &handled, &tracker, nullptr, nullptr);
    }
    static bool Same(const VRect& a, const VRect& b)
    {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    }
    std::vector<VRect> broadcast()
    {
        std::vector<VRect> out;
        for (size_t i = 0; i < listener.heard.size(); ++i)
            out.push_back(listener.as<VRect>(i));
        return out;
    }

    // Declared first, so the double is installed before the components are built and taken away
    // after they are gone.
    ADMScope scope;
    CNewDataController controller;
    // Its address plays the parent control, and is what SetCursor must receive.
    int control = 0;
    CPIPreviewComponentCTNR container{&controller};
    CPIRectComponent rect{&controller};
    PreviewFilter filter{nullptr, &controller};
    RecordingListener listener{&controller};
    ScriptedTracker tracker;
    // The origin is not zero and differs in the two directions, so a forgotten offset or swapped
    // axes would show.
    const VRect view{10, 20, 510, 520};
    unsigned char go = 0, handled = 0;
};

// The points sit on both sides of the zones' limits. Across, 103 is still the left edge and 104 is
// inside, while 195 is inside and 196 the right edge. Above the rectangle the top edge is hit at
// 95 but not at 94; the corner reaches one pixel further, with (94, 94) hit and (93, 93) not.
TEST_F(RectComponent, ZonesAndTheirCursors)
{
    struct Case {
        int32_t v, h;
        int zone;
        const char* cursor;
    } const cases[] = {
        {150, 104, Zone::kInside, "Cursor_Offset"},
        {150, 103, Zone::kLeft, "Cursor_Scale_LR"},
        {100, 100, Zone::kTopLeft, "Cursor_Scale_TLBR"},
        {150, 195, Zone::kInside, "Cursor_Offset"},
        {150, 196, Zone::kRight, "Cursor_Scale_LR"},
        {95, 150, Zone::kTop, "Cursor_Scale_TB"},
        {200, 150, Zone::kBottom, "Cursor_Scale_TB"},
        {100, 200, Zone::kTopRight, "Cursor_Scale_TRBL"},
        {200, 100, Zone::kBottomLeft, "Cursor_Scale_TRBL"},
        {205, 205, Zone::kBottomRight, "Cursor_Scale_TLBR"},
        {94, 94, Zone::kTopLeft, "Cursor_Scale_TLBR"},
        {93, 93, Zone::kNone, nullptr},
        {94, 150, Zone::kNone, nullptr},
        {300, 300, Zone::kNone, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << ", " << c.h);
        EXPECT_EQ(CPIRectComponent::ZoneOf(VRect{100, 100, 200, 200}, c.v, c.h), c.zone);
        scope.adm.cursors.clear();
        EXPECT_EQ(event(c.v, c.h, CPIPreviewADM::kMoved), 0);
        // Expected outside the zones too, whereas handled becomes 1 just where a cursor is set.
        EXPECT_EQ(go, 1);
        if (!c.cursor) {
            EXPECT_TRUE(scope.adm.cursors.empty());
            EXPECT_EQ(handled, 0);
            continue;
        }
        ASSERT_EQ(scope.adm.cursors.size(), 1u);
        const Cursor& shown = scope.adm.cursors[0];
        EXPECT_EQ(shown.name, c.cursor);
        EXPECT_EQ(shown.type, "png");
        EXPECT_EQ(shown.hotX, 8);
        EXPECT_EQ(shown.hotY, 8);
        EXPECT_EQ(shown.control, &control);
        EXPECT_EQ(handled, 1);
    }
    // Zones are tested on the rectangle scaled by the rate.
    rect.SetRate(2.0);
    // At rate 2 this covers 100 to 200 in the preview, so (150, 103) hits the left edge as in the
    // table.
    rect.SetRect(VRect{50, 50, 100, 100});
    scope.adm.cursors.clear();
    event(150, 103, CPIPreviewADM::kMoved);
    ASSERT_EQ(scope.adm.cursors.size(), 1u);
    EXPECT_EQ(scope.adm.cursors[0].name, "Cursor_Scale_LR");
}

TEST_F(RectComponent, AnEdgeDraggedPastItsOppositeSwapsAndTheDragGoesOnWithTheOtherHandle)
{
    event(150, 100, CPIPreviewADM::kButtonDown);
    EXPECT_TRUE(rect.IsDragging());
    EXPECT_EQ(rect.GetZone(), Zone::kLeft);
    EXPECT_TRUE(listener.heard.empty());

    // The left edge goes to 250, past the right one at 200, so the rectangle becomes 200 to 250
    // across and the held handle is now the right one. The next event therefore moves the right
    // edge to 300 and leaves 200 alone.
    event(150, 250, CPIPreviewADM::kDragged);
    EXPECT_EQ(rect.GetZone(), Zone::kRight);
    event(150, 300, CPIPreviewADM::kDragged);
    event(150, 300, CPIPreviewADM::kButtonUp);
    EXPECT_FALSE(rect.IsDragging());
    EXPECT_EQ(rect.GetZone(), Zone::kNone);

    // Four events give two messages: neither the button down nor the button up at the last dragged
    // point sends one.
    const std::vector<VRect> sent = broadcast();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(Same(sent[0], VRect{100, 200, 200, 250}));
    EXPECT_TRUE(Same(sent[1], VRect{100, 200, 200, 300}));
    EXPECT_EQ(listener.heard[0].message, CPIRectComponent::kMsgChanged);
    EXPECT_TRUE(Same(rect.GetRect(), VRect{100, 200, 200, 300}));
    // Each change has the filter recompute the current view.
    EXPECT_EQ(filter.invalidations, (std::vector<std::pair<int, int>>{{3, 0}, {3, 0}}));
}

TEST_F(RectComponent, ACornerCrossingBothWaysTurnsIntoTheOppositeCorner)
{
    // In the second case the top right corner goes to (150, 50). The new top, 150, is still above
    // the bottom at 200, but the new right, 50, lies beyond the left at 100, so the rectangle
    // spans 50 to 100 across and the top left corner is held.
    struct Case {
        int32_t downV, downH, toV, toH;
        int zone;
        VRect result;
    } const cases[] = {
        {200, 200, 50, 50, Zone::kTopLeft, {50, 50, 100, 100}},
        {100, 200, 150, 50, Zone::kTopLeft, {150, 50, 200, 100}},      // across only: 7 -> 6
        {100, 100, 250, 100, Zone::kBottomLeft, {200, 100, 250, 200}}, // down only: 6 -> 8
        {200, 100, 50, 250, Zone::kTopRight, {50, 200, 100, 250}},     // both: 8 -> 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.downV << ", " << c.downH);
        // The case before has moved the rectangle, so each one starts again from the same place;
        // the button up at its end lets the next button down begin a new drag.
        rect.SetRect(VRect{100, 100, 200, 200});
        event(c.downV, c.downH, CPIPreviewADM::kButtonDown);
        event(c.toV, c.toH, CPIPreviewADM::kDragged);
        EXPECT_EQ(rect.GetZone(), c.zone);
        EXPECT_TRUE(Same(rect.GetRect(), c.result));
        event(c.toV, c.toH, CPIPreviewADM::kButtonUp);
    }
}

TEST_F(RectComponent, TheCanvasStopsADragHoweverFarTheMouseGoes)
{
    // A drag from inside moves the whole rectangle. Asked to go 850 to the right, it goes 200 and
    // stops with its right edge at 400, still 100 wide. The second event takes it up to the top
    // border while it stays at the right one.
    event(150, 150, CPIPreviewADM::kButtonDown);
    event(150, 1000, CPIPreviewADM::kDragged);
    EXPECT_TRUE(Same(rect.GetRect(), VRect{100, 300, 200, 400}));
    event(-20000, 20000, CPIPreviewADM::kDragged);
    EXPECT_TRUE(Same(rect.GetRect(), VRect{0, 300, 100, 400}));
    event(-20000, 20000, CPIPreviewADM::kButtonUp);
    EXPECT_EQ(broadcast().size(), 2u);

    // An edge stops at the border too, and at twice the rate in preview pixels.
    rect.SetRate(2.0);
    // The canvas is measured in the rectangle's units, so its border at 400 lies at preview pixel
    // 800; dragging to 5000 leaves the right edge at 400, not at 2500.
    rect.SetRect(VRect{100, 100, 200, 200});
    event(300, 400, CPIPreviewADM::kButtonDown); // the right edge at 400
    EXPECT_EQ(rect.GetZone(), Zone::kRight);
    event(300, 5000, CPIPreviewADM::kDragged);
    event(300, 5000, CPIPreviewADM::kButtonUp);
    EXPECT_TRUE(Same(rect.GetRect(), VRect{100, 100, 200, 400}));
}

TEST_F(RectComponent, TheSpaceBarAndMovesWithoutADragChangeNothing)
{
    // With the space bar held no drag starts and no cursor is set, so the dragged and button up
    // events after it have nothing to act on.
    EXPECT_EQ(event(150, 150, CPIPreviewADM::kButtonDown, CPIPreviewADM::kSpaceKey), 0);
    EXPECT_EQ(go, 1);
    EXPECT_FALSE(rect.IsDragging());
    EXPECT_TRUE(scope.adm.cursors.empty());
    event(150, 150, CPIPreviewADM::kDragged);
    event(150, 150, CPIPreviewADM::kButtonUp);
    // Outside every zone a button down starts nothing.
    event(300, 300, CPIPreviewADM::kButtonDown);
    event(320, 320, CPIPreviewADM::kDragged);
    EXPECT_FALSE(rect.IsDragging());
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_TRUE(Same(rect.GetRect(), VRect{100, 100, 200, 200}));
}

TEST_F(RectComponent, LinesAcrossTheViewAtTheScaledEdges)
{
    RecordingDrawer drawer;
    rect.SetRect(VRect{10, 20, 30, 40});
    rect.SetRate(2.0);
    rect.SetColor(CPIPreviewADM::TRGB16{1, 2, 3});
    const VRect shown{5, 10, 105, 110};
    ASSERT_EQ(rect.Draw(&shown, 2.0, 0, &drawer, nullptr, nullptr), 0);
    ASSERT_EQ(drawer.lines.size(), 4u);
    // Left, right, top, bottom. The rectangle doubled is 20, 40, 60, 80; less the view's origin of
    // (5, 10), its edges are at 30 and 70 across and 15 and 55 down. Each line runs the view's
    // full 100 pixels, not just the rectangle's side.
    const int16_t want[4][4] = {{0, 30, 100, 30}, {0, 70, 100, 70}, {15, 0, 15, 100}, {55, 0, 55, 100}};
    for (int k = 0; k < 4; ++k) {
        const Line& l = drawer.lines[size_t(k)];
        EXPECT_EQ(l.fromV, want[k][0]);
        EXPECT_EQ(l.fromH, want[k][1]);
        EXPECT_EQ(l.toV, want[k][2]);
        EXPECT_EQ(l.toH, want[k][3]);
        EXPECT_EQ(l.width, 1.0f);
        EXPECT_EQ(l.colour.blue, 3);
    }

    // An empty rectangle: drawn only with the keep-drawn flag (set at first).
    drawer.lines.clear();
    rect.SetRect(VRect{10, 20, 10, 20});
    EXPECT_TRUE(rect.GetKeepDrawn());
    rect.Draw(&shown, 2.0, 0, &drawer, nullptr, nullptr);
    EXPECT_EQ(drawer.lines.size(), 4u);
    drawer.lines.clear();
    rect.SetKeepDrawn(false);
    EXPECT_EQ(rect.Draw(&shown, 2.0, 0, &drawer, nullptr, nullptr), 0);
    EXPECT_TRUE(drawer.lines.empty());

    // A new component, since SetColor has already changed the fixture's one.
    CPIRectComponent fresh(&controller);
    EXPECT_EQ(fresh.GetColor().red, 0xFFFF);
    EXPECT_EQ(fresh.GetColor().blue, 0xFFFF);
}

TEST_F(RectComponent, ReceivedMessagesAndRenamedIdentifiers)
{
    VRect r{1, 2, 3, 4};
    VPoint corner{10, 20}, offset{5, -5}, size{30, 40};
    double rate = 2.5;
    uint16_t colour[3] = {7, 8, 9};
    // The corner and offset messages keep the size: corner (10, 20) gives 10 to 110 down and 20 to
    // 120 across. The size message keeps the top left corner. Each case invalidates view -1, and
    // kMsgSetRect is the one that passes flag 1.
    struct Case {
        int32_t message;
        void* data;
        VRect result;
        std::pair<int, int> invalidation;
    } const cases[] = {
        {CPIRectComponent::kMsgSetRect, &r, {1, 2, 3, 4}, {-1, 1}},
        {CPIRectComponent::kMsgSetTopLeft, &corner, {10, 20, 110, 120}, {-1, 0}},
        {CPIRectComponent::kMsgOffset, &offset, {105, 95, 205, 195}, {-1, 0}},
        {CPIRectComponent::kMsgSetSize, &size, {100, 100, 130, 140}, {-1, 0}},
        {CPIRectComponent::kMsgSetRate, &rate, {100, 100, 200, 200}, {-1, 0}},
        {CPIRectComponent::kMsgSetColor, colour, {100, 100, 200, 200}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        rect.SetRect(VRect{100, 100, 200, 200});
        // Emptied after SetRect, so the list holds just what the message causes.
        filter.invalidations.clear();
        rect.ListenToMessage(c.message, c.data);
        EXPECT_TRUE(Same(rect.GetRect(), c.result));
        EXPECT_EQ(filter.invalidations, (std::vector<std::pair<int, int>>{c.invalidation}));
    }
    EXPECT_EQ(rect.GetRate(), 2.5);
    EXPECT_EQ(rect.GetColor().green, 8);

    // The toggle turns the component's entry off and on again.
    rect.ListenToMessage(CPIRectComponent::kMsgToggle, nullptr);
    EXPECT_FALSE(container.IsEnableComponent(&rect));
    rect.ListenToMessage(CPIRectComponent::kMsgToggle, nullptr);
    EXPECT_TRUE(container.IsEnableComponent(&rect));

    // Renamed: the old identifier is no longer heard, the new one is; the
    // change message goes out under its new number.
    rect.ChangeMessage(CPIRectComponent::kMsgSetRect, 5000);
    rect.ChangeMessage(CPIRectComponent::kMsgChanged, 6000);
    // The rectangle is still 100 to 200 from the last case, so taking r by mistake would show.
    rect.ListenToMessage(CPIRectComponent::kMsgSetRect, &r);
    EXPECT_FALSE(Same(rect.GetRect(), r));
    rect.ListenToMessage(5000, &r);
    EXPECT_TRUE(Same(rect.GetRect(), r));
    rect.SetRect(VRect{100, 100, 200, 200});
    // The rate message left 2.5, which would put the rectangle at 250 to 500 in the preview and
    // the button down at (150, 150) outside it.
    rect.SetRate(1.0);
    event(150, 150, CPIPreviewADM::kButtonDown);
    event(150, 160, CPIPreviewADM::kDragged);
    // One message in the whole test, so none of the received ones was broadcast again.
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].message, 6000);
}

} // namespace
} // namespace previewtest
