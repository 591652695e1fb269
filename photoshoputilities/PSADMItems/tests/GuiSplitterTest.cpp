// The splitter bar between two panes over the items of a loaded dialog:
// inflating shares the width, hand drags move the bar and the panes as far
// as side panes that refuse sizes allow, collapsing either side, the grip,
// and the exact lines written to the plug-in's log.
#include "SlashVPane.h"

#include "CStLogMessages.h"
#include "GuiItemSupport.h"
#include "PaneRecorder.h"
#include "qelADMBasic.h"
#include "qelADMTesting.h"

#include <qelsdk/PIUSupport.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The log's lines as written.
class RecordingLog : public CLogMessages {
public:
    // A line may arrive in several pieces. They are joined here and reach the list only when a
    // piece is flagged as the line's end, so text without that flag does not show up in the
    // comparison.
    int16_t AddMessage(const char* text, bool lineEnd) override
    {
        _line += text;
        if (lineEnd) {
            lines.push_back(_line);
            _line.clear();
        }
        return 0;
    }
    std::vector<std::string> lines;

private:
    std::string _line;
};

// A side pane that takes no width below its minimum (answering 0).
class Side : public ItemADMPane {
public:
    Side(qelADMItemSuite& suite, IADMItem item, int minimum = 0) : ItemADMPane(suite, item), _minimum(minimum)
    {
    }
    // The width is passed by pointer and answered in place: 0 means the side refuses it. With a
    // minimum of 60, an offer of 50 comes back as 0 and an offer of 60 is kept. The width is
    // recorded before the refusal, so the tests see what was offered and not what was answered.
    void AdjustSize(int* width, int*, int, int) override
    {
        offered.push_back(*width);
        if (*width < _minimum)
            *width = 0;
    }
    std::vector<int> offered;

private:
    int _minimum;
};

// Routes the plug-in's log into a recorder for the length of each test and builds the row of left
// side, bar and right side. The bar gets plain pointers to the sides while the fixture owns all
// three, so a test that builds twice releases the bar first.
class Splitter : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
        previousLog = CStLogMessages::SetTemporaryLogMessages(&log);
    }
    void TearDown() override
    {
        CStLogMessages::RestoreTemporaryLogMessages();
        ItemDialog::TearDown();
    }
    wxControl* userItem(int id, ADMRect r)
    {
        return dialogs.CreateItem(dialog, id, "ADM User Type", &r, nullptr, nullptr, 0);
    }
    // Gives top, left, bottom, right. For the bar's pane this is the whole area it divides, not
    // the narrow item between the sides.
    std::array<int, 4> bounds(ItemPane& pane)
    {
        Rect r;
        pane.GetBounds(&r);
        return {r.top, r.left, r.bottom, r.right};
    }
    void track(wxControl* item, int32 action, short h)
    {
        // The item's left edge is read anew for every event because a drag moves the bar: position
        // 132 is 22 inside a bar at 110, and 142 is then 12 inside the bar at 130.
        ADMRect r{};
        items.GetBoundsRect(item, &r);
        qeladm::TrackerEvent event;
        event.action = action;
        event.point = ADMPoint{5, short(h - r.left)}; // in the item, from a dialog position
        qeladm::SendTrackerEvent(items, item, event);
    }
    // Left pane 100 wide, the bar 6, the right pane 100, all 50 high.
    void build(int leftMinimum = 0, int rightMinimum = 0)
    {
        left = std::make_unique<Side>(items, userItem(40, ADMRect{100, 10, 150, 110}), leftMinimum);
        barItem = userItem(41, ADMRect{100, 110, 150, 116});
        right = std::make_unique<Side>(items, userItem(42, ADMRect{100, 116, 150, 216}), rightMinimum);
        bar = std::make_unique<SlashVPane>(items, barItem, left.get(), right.get());
    }
    RecordingLog log;
    CLogMessages* previousLog = nullptr;
    std::unique_ptr<Side> left, right;
    std::unique_ptr<SlashVPane> bar;
    wxControl* barItem = nullptr;
};

TEST_F(Splitter, InflatingSharesTheWidthWithTheOddPixelToTheRight)
{
    build();
    EXPECT_EQ(bounds(*bar), (std::array<int, 4>{100, 10, 150, 216}));
    // The 31 extra pixels split into 15 for the left side (110 to 125) and 16 for the right, which
    // ends up 116 wide, from 131 to 247. The bar keeps its width of 6, and all three grow by 10 in
    // height.
    int16_t grow[2] = {10, 31}; // vertical, horizontal
    bar->ListenToMessage(18102, grow);
    EXPECT_EQ(bounds(*left), (std::array<int, 4>{100, 10, 160, 125}));
    ADMRect r{};
    items.GetBoundsRect(barItem, &r);
    EXPECT_EQ((std::array<int, 4>{r.top, r.left, r.bottom, r.right}),
              (std::array<int, 4>{100, 125, 160, 131}));
    EXPECT_EQ(bounds(*right), (std::array<int, 4>{100, 131, 160, 247}));
    int16_t move[2] = {-5, 3};
    bar->ListenToMessage(18101, move);
    EXPECT_EQ(bounds(*bar), (std::array<int, 4>{95, 13, 155, 250}));
}

TEST_F(Splitter, AHandDragMovesTheBarAndThePanesAndLogsItsSteps)
{
    // The plug-in's bundle holds the cursor's picture.
    const std::filesystem::path resources = dir.path() / "Bar.plugin" / "Contents" / "Resources";
    std::filesystem::create_directories(resources);
    std::ofstream(resources / "Cursor_Move_GuideV.png", std::ios::binary)
        << qeltest::pngBytes(16, 16, 0, 0, 0, 1);
    std::ofstream(resources / "Localizable.strings") << "\"1\" = \"one\";\n";
    SPPlatformFileSpecification spec{};
    ASSERT_EQ(SPFileSpecFromPath((dir.path() / "Bar.plugin").c_str(), &spec), 0);
    ASSERT_EQ(qelADMBasicSuite4::SetPluginFileSpec(plugin, spec), 0);
    build();
    // By the log lines below, action 2 is the button going down, 1 a move while it is down and -2
    // its release.
    track(barItem, 2, 112);
    track(barItem, 1, 112); // vertical only: nothing moves
    track(barItem, 1, 132);
    track(barItem, 1, 142);
    track(barItem, -2, 142);
    EXPECT_EQ(bounds(*left), (std::array<int, 4>{100, 10, 150, 140}));
    EXPECT_EQ(bounds(*right), (std::array<int, 4>{100, 146, 150, 216}));
    ADMRect r{};
    items.GetBoundsRect(barItem, &r);
    EXPECT_EQ(r.left, 140);
    EXPECT_TRUE(barItem->GetCursor().IsOk());
    // These maps are static and outlive the test, so the entries for this plug-in are taken out
    // again.
    qelADMBasicSuite4::m_pluginFileSpec.erase(plugin);
    qelADMBasicSuite4::m_pluginString.erase(plugin);
    // The offset is counted from the previous event and not from the start of the drag: 132 gives
    // 20, then 142 gives 10. An offset of 0 does not reach DoHand. The logged rectangles run left,
    // top, right, bottom, unlike the arrays compared above.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "SlashVPane Track DidButtonGoDown ptTracker.h = 112",
                             "SlashVPane Track DidMouseMoveWhileDown ptTracker.h = 112 /  ptOffset.h = 0",
                             "SlashVPane Track DidMouseMoveWhileDown ptTracker.h = 132 /  ptOffset.h = 20",
                             "SlashVPane::DoHand",
                             " mItemLeft: 10, 100, 130, 150",
                             " mItemRight: 136, 100, 216, 150",
                             "SlashVPane Track DidMouseMoveWhileDown ptTracker.h = 142 /  ptOffset.h = 10",
                             "SlashVPane::DoHand",
                             " mItemLeft: 10, 100, 140, 150",
                             " mItemRight: 146, 100, 216, 150",
                             "SlashVPane Track DidButtonGoUp ",
                         }));
}

TEST_F(Splitter, SidesThatRefuseNarrowWidthsCollapse)
{
    struct Case {
        const char* name;
        int leftMinimum, rightMinimum, dx;
        bool leftShown, rightShown;
        int barLeft;
    };
    // Both sides start 100 wide. Moving by -50 offers the left side 50: a minimum of 60 refuses it
    // and the bar goes to the area's left edge, 10, while a minimum of 40 accepts it and the bar
    // stops at 10 + 50 = 60. A refusal on the right puts the bar at 216 - 6 = 210.
    const std::vector<Case> cases = {
        {"left below its minimum", 60, 0, -50, false, true, 10},
        {"left above its minimum", 40, 0, -50, true, true, 60},
        {"right below its minimum", 0, 60, 50, true, false, 210},
        {"free sides", 0, 0, 30, true, true, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.leftMinimum, c.rightMinimum);
        EXPECT_TRUE(bar->DoHand(c.dx, 0));
        EXPECT_EQ(left->Visible(), c.leftShown);
        EXPECT_EQ(right->Visible(), c.rightShown);
        ADMRect r{};
        items.GetBoundsRect(barItem, &r);
        EXPECT_EQ(r.left, c.barLeft);
        // The whole area stays covered: left edge 10, right edge 216.
        EXPECT_EQ(bounds(*left)[1], 10);
        EXPECT_EQ(bounds(*right)[3], 216);
        // The bar goes before the sides it points to. Without these resets the next build would
        // replace the left side while the old bar still referred to it.
        bar.reset();
        left.reset();
        right.reset();
    }
}

TEST_F(Splitter, CollapsingOfferedTheSideNoWidthAndHidesIt)
{
    build();
    bar->DoCollapseRight();
    EXPECT_FALSE(right->Visible());
    // The first width the side ever hears is this 0, so building the bar offered it none.
    EXPECT_EQ(right->offered.front(), 0);
    EXPECT_EQ(bounds(*left), (std::array<int, 4>{100, 10, 150, 210}));
    ADMRect r{};
    items.GetBoundsRect(barItem, &r);
    EXPECT_EQ(r.left, 210);
    bar.reset();
    left.reset();
    right.reset();

    build();
    bar->DoCollapseLeft();
    EXPECT_FALSE(left->Visible());
    EXPECT_TRUE(right->Visible());
    items.GetBoundsRect(barItem, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(bounds(*right), (std::array<int, 4>{100, 16, 150, 216}));
}

TEST_F(Splitter, WithOnlyALeftPaneTheLeftPaneFillsTheArea)
{
    auto only = std::make_unique<Side>(items, userItem(40, ADMRect{100, 10, 150, 110}));
    barItem = userItem(41, ADMRect{100, 110, 150, 116});
    // Without a right side there is nothing to share with: the left side takes the whole area, 10
    // to 116, including the bar's own 6 pixels, whatever distance is dragged.
    SlashVPane lonely(items, barItem, only.get(), nullptr);
    lonely.DoHand(-40, 0);
    EXPECT_EQ(bounds(*only), (std::array<int, 4>{100, 10, 150, 116}));
    std::unique_ptr<ItemPane> copy(lonely.Clone());
    auto* clone = dynamic_cast<SlashVPane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    // The clone does not take over the side panes, so whoever uses it has to expect null here.
    EXPECT_EQ(clone->LeftPane(), nullptr);
    EXPECT_TRUE(clone->Enabled());
    EXPECT_TRUE(clone->Live());
}

TEST_F(Splitter, TheGripIsFourDotPairsAtTheCentre)
{
    build();
    // The picture is as large as the bar item, 6 by 50, and its pixels read as alpha, red, green,
    // blue. The first dot lies 8 above the centre row, 25 - 8 = 17, and the black ones follow at
    // 21, 25 and 29, each with its white partner one pixel right and one down.
    panetest::Drawn drawn(items, barItem, 6, 50);
    // cx = 3, cy = 25: black at (2, 17 + 4k), white at (3, 18 + 4k).
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(drawn.at(2, 17 + 4 * k), (std::array<int, 4>{255, 0, 0, 0})) << k;
        EXPECT_EQ(drawn.at(3, 18 + 4 * k), (std::array<int, 4>{255, 255, 255, 255})) << k;
    }
    // Alpha 0 right below a black dot: the pane paints the dots alone and no background of its own
    // there.
    EXPECT_EQ(drawn.at(2, 18)[0], 0);
}

} // namespace
