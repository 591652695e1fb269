/*
 * Exercises the frame that the preview draws around one repeat tile, with recording doubles in
 * place of the screen, the mouse and the listeners. The fixture joins a container, the frame, a
 * layer filter and a listener, so a test can feed one mouse event or message and look at what came
 * out. Drawing is checked as four recorded lines in view coordinates. Dragging is checked as a
 * chain: a press inside the tile starts it, each later event changes the offset in image pixels,
 * and the new offset goes to the listener and a redraw request to the filter. Messages from
 * outside change the same record without being broadcast again.
 */
#include "PreviewDoubles.h"

#include "CNewDataController.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPIRapportComponent.h"

namespace previewtest {
namespace {

// The arguments put vertical before horizontal, as VRect does: Tile(100, 200, 40, 30) is 100 high,
// 200 wide, 40 down and 30 across. The rectangle itself starts at (0, 0), so the position comes
// from the offsets alone, and fields not named here stay zero.
qelTypes::TVRapportInfo Tile(int32_t height, int32_t width, int32_t offsetV, int32_t offsetH)
{
    qelTypes::TVRapportInfo t{};
    t.rapportRect = VRect{0, 0, height, width};
    t.offsetVertical = offsetV;
    t.offsetHorizontal = offsetH;
    return t;
}

class RapportComponent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parent item set on the container is the control that the drag test later finds in
        // the recorded cursor, although the frame itself is only given the container.
        container.SetParentItem(&control);
        container.AddComponent(&frame, 1, 1);
        frame.SetLayerFilter(&filter);
        frame.AddListener(&listener);
        listener.dataSize = sizeof(VPoint);
    }

    // One event at a scaled image point; the view starts at (10, 20).
    int32_t event(int32_t v, int32_t h, int32_t action, double zoom = 1.0, uint32_t modifiers = 0)
    {
        // The tracker reports points relative to the view, so the view's corner is taken off
        // first: the scaled image point (30, 20) is handed over as (20, 0).
        tracker.at(int16_t(v - view.top), int16_t(h - view.left), action, modifiers);
        // Both flags are cleared before each event, so a 1 seen afterwards was set by this call to
        // Track and not by an earlier one.
        go = 0;
        cursor = 0;
        return frame.Track(&view, zoom, 3, &go, &cursor, &tracker, nullptr, nullptr);
    }
    std::vector<VPoint> offsets() const
    {
        std::vector<VPoint> out;
        for (size_t i = 0; i < listener.heard.size(); ++i)
            out.push_back(listener.as<VPoint>(i));
        return out;
    }

    // The order of these members matters: the frame's initialiser takes the addresses of the
    // controller and the tile, so both stand before it. The scope is built first and destroyed
    // last.
    ADMScope scope;
    CNewDataController controller;
    int control = 0;
    qelTypes::TVRapportInfo tile = Tile(100, 200, 40, 30);
    CPIPreviewComponentCTNR container{&controller};
    CPIRapportComponent frame{&controller, &tile};
    PreviewFilter filter{nullptr, &controller};
    RecordingListener listener{&controller};
    ScriptedTracker tracker;
    const VRect view{10, 20, 510, 620};
    unsigned char go = 0, cursor = 0;
};

TEST_F(RapportComponent, FourLinesAcrossTheViewAtTheScaledTileEdgesInTheLineColour)
{
    struct Case {
        VRect view;
        double zoom;
        int16_t left, top, right, bottom;
    } const cases[] = {
        // Offset (40, 30), tile 100 x 200: edges at h 30 and 230, v 40 and 140.
        {{0, 0, 300, 400}, 1.0, 30, 40, 230, 140},
        // A scrolled view moves the lines with the image.
        {{10, 20, 310, 420}, 1.0, 10, 30, 210, 130},
        // Half size: edges at h 15 and 115, v 20 and 70.
        {{0, 0, 300, 400}, 0.5, 15, 20, 115, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        RecordingDrawer drawer;
        ASSERT_EQ(frame.Draw(&c.view, c.zoom, 0, &drawer, nullptr, nullptr), 0);
        const int16_t height = int16_t(c.view.bottom - c.view.top), width = int16_t(c.view.right - c.view.left);
        ASSERT_EQ(drawer.lines.size(), 4u);
        // The lines are expected in the order left, top, right, bottom, each as (v, h) pairs
        // running from 0 to the full view height or width. In the scrolled case the left line is
        // at 30 - 20 = 10 and the top one at 40 - 10 = 30.
        const int16_t want[4][4] = {
            {0, c.left, height, c.left}, {c.top, 0, c.top, width}, {0, c.right, height, c.right},
            {c.bottom, 0, c.bottom, width}};
        for (int i = 0; i < 4; ++i) {
            const Line& l = drawer.lines[size_t(i)];
            EXPECT_EQ((std::vector<int16_t>{l.fromV, l.fromH, l.toV, l.toH}),
                      (std::vector<int16_t>{want[i][0], want[i][1], want[i][2], want[i][3]}));
            EXPECT_EQ(l.width, 1.0f);
            EXPECT_EQ(l.flags, 0);
            EXPECT_EQ(l.colour.red, 0xFFFF);
        }
    }
    // A zero offset with the view at the image origin: the first line at the left edge.
    qelTypes::TVRapportInfo origin = Tile(10, 10, 0, 0);
    frame.SetRapportInfo(&origin);
    RecordingDrawer drawer;
    const VRect atOrigin{0, 0, 50, 50};
    frame.Draw(&atOrigin, 1.0, 0, &drawer, nullptr, nullptr);
    EXPECT_EQ(drawer.lines[0].fromH, 0);
}

TEST_F(RapportComponent, ADragMovesTheOffsetByTheUnscaledDistanceAndBroadcastsIt)
{
    // At zoom 0.5 the tile covers v 20..70, h 15..115 in scaled pixels.
    EXPECT_EQ(event(30, 20, CPIPreviewADM::kButtonDown, 0.5), 1);
    // The press at scaled (30, 20) is image point (60, 40), inside the tile. It claims the event
    // (result 1, go 0) and sets the cursor, but sends no offset yet.
    EXPECT_TRUE(frame.IsDragging());
    EXPECT_EQ(go, 0);
    EXPECT_EQ(cursor, 1);
    ASSERT_EQ(scope.adm.cursors.size(), 1u);
    EXPECT_EQ(scope.adm.cursors[0].name, "Cursor_Offset");
    EXPECT_EQ(scope.adm.cursors[0].type, "png");
    EXPECT_EQ(scope.adm.cursors[0].hotX, 8);
    EXPECT_EQ(scope.adm.cursors[0].hotY, 8);
    EXPECT_EQ(scope.adm.cursors[0].control, &control);
    EXPECT_TRUE(listener.heard.empty());

    // 3 screen pixels to the right at zoom 0.5: 6 image pixels.
    EXPECT_EQ(event(30, 23, CPIPreviewADM::kDragged, 0.5), 1);
    // The drag goes on outside the tile, unlimited.
    EXPECT_EQ(event(-500, 23, CPIPreviewADM::kButtonUp, 0.5), 1);
    EXPECT_FALSE(frame.IsDragging());
    // Each message carries the whole new offset, not the step. Horizontally 20 / 0.5 = 40 becomes
    // 23 / 0.5 = 46, so 30 + 6 = 36. Vertically 60 becomes -1000, so 40 - 1060 = -1020. The
    // button-up counts as a last move.
    const std::vector<VPoint> sent = offsets();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].v, 40);
    EXPECT_EQ(sent[0].h, 36);
    EXPECT_EQ(sent[1].v, 40 - 1060);
    EXPECT_EQ(sent[1].h, 36);
    EXPECT_EQ(listener.heard[0].message, CPIRapportComponent::kMsgOffset);
    EXPECT_EQ(frame.GetRapportInfo()->offsetVertical, -1020);
    // One redraw request for each of the two offset changes and none for the press. The 3 is the
    // number event() passes to Track.
    EXPECT_EQ(filter.invalidations, (std::vector<std::pair<int, int>>{{3, 0}, {3, 0}}));
}

TEST_F(RapportComponent, AMoveTooSmallToChangeTheUnscaledPointBroadcastsNothing)
{
    // At zoom 4 the tile covers v 160..560, h 120..920.
    event(200, 200, CPIPreviewADM::kButtonDown, 4.0);
    event(200, 201, CPIPreviewADM::kDragged, 4.0); // 50.25 -> 50
    EXPECT_TRUE(listener.heard.empty());
    event(200, 203, CPIPreviewADM::kDragged, 4.0); // 50.75 -> 51
    // The comparison is made on rounded image points, so the step that was too small is not lost:
    // the press was at 50, the pointer is now at 51, and the offset goes from 30 to 31.
    ASSERT_EQ(offsets().size(), 1u);
    EXPECT_EQ(offsets()[0].h, 31);
}

TEST_F(RapportComponent, OutsideTheTileOrWithTheSpaceBarTheEventGoesOn)
{
    EXPECT_EQ(event(300, 400, CPIPreviewADM::kButtonDown), 0);
    EXPECT_EQ(go, 1);
    EXPECT_FALSE(frame.IsDragging());
    // A drag event whose press was refused has no start point to measure from, so it must leave
    // the offset alone.
    event(310, 410, CPIPreviewADM::kDragged);
    EXPECT_TRUE(listener.heard.empty());

    // The point (50, 50) is inside the tile, which leaves the space key as the only reason for the
    // refusal.
    EXPECT_EQ(event(50, 50, CPIPreviewADM::kButtonDown, 1.0, CPIPreviewADM::kSpaceKey), 0);
    EXPECT_EQ(go, 1);
    EXPECT_EQ(cursor, 0);
    EXPECT_FALSE(frame.IsDragging());
    EXPECT_TRUE(scope.adm.cursors.empty());
    // The tile's far edges are outside it.
    EXPECT_EQ(event(140, 100, CPIPreviewADM::kMoved), 0);
    EXPECT_EQ(event(100, 230, CPIPreviewADM::kMoved), 0);
    EXPECT_EQ(event(139, 229, CPIPreviewADM::kMoved), 1);
}

TEST_F(RapportComponent, MessagesReplaceTheRecordOffsetOrColourAndAskTheirRedraw)
{
    qelTypes::TVRapportInfo other = Tile(10, 20, 1, 2);
    frame.ListenToMessage(17100, &other);
    EXPECT_EQ(frame.GetRapportInfo()->rapportRect.right, 20);
    VPoint offset{7, 9};
    frame.ListenToMessage(17102, &offset);
    EXPECT_EQ(frame.GetRapportInfo()->offsetVertical, 7);
    EXPECT_EQ(frame.GetRapportInfo()->offsetHorizontal, 9);
    const uint16_t colour[3] = {1, 2, 3};
    frame.ListenToMessage(18042, const_cast<uint16_t*>(colour));
    EXPECT_EQ(frame.GetColor().blue, 3);
    frame.ListenToMessage(18100, &offset);
    // Four messages give three requests: the whole record asks with 1, the offset and the colour
    // with 0. Message 18100 carries the same offset pointer and asks for nothing.
    EXPECT_EQ(filter.invalidations, (std::vector<std::pair<int, int>>{{-1, 1}, {-1, 0}, {-1, 0}}));
    // Nothing heard reaches the component's own listeners.
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(RapportComponent, ChangeMessageRenamesOnlyTheCurrentDragMessage)
{
    // The first number must equal the message in use. That is 17102, so a request to rename 17101
    // changes nothing and the next one takes effect.
    frame.ChangeMessage(17101, 17200);
    EXPECT_EQ(frame.Message(), 17102);
    frame.ChangeMessage(17102, 17200);
    event(50, 50, CPIPreviewADM::kButtonDown);
    event(50, 52, CPIPreviewADM::kDragged);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].message, 17200);
    // Init puts it back as constructed.
    const uint16_t colour[3] = {1, 2, 3};
    frame.ListenToMessage(18042, const_cast<uint16_t*>(colour));
    EXPECT_EQ(frame.InitRapportComponent(&tile), 0);
    EXPECT_EQ(frame.Message(), 17102);
    EXPECT_EQ(frame.GetColor().red, 0xFFFF);
    // The drag moved the frame's offset by 2, yet the fixture's tile still gives 30 here. The
    // frame works on its own copy of the record.
    EXPECT_EQ(frame.GetRapportInfo()->offsetHorizontal, 30);
}

} // namespace
} // namespace previewtest
