/*
 * Runs the window helpers, the tracker and notifier suites and the display resolution query
 * against real wx windows, so it needs a started application and a display. The fixture gives each
 * test a shown frame holding one panel and takes the frame down afterwards. Most checks write
 * through one helper and read back through another or through wx itself, which ties the records
 * (top, left, bottom, right, and vertical before horizontal) to wx's x, y, width and height.
 */
#include "ADMTestSupport.h"
#include "GuiItemSupport.h"
#include "qelADMPlatform.h"
#include "qelADMTesting.h"
#include "qelADMTracker.h"
#include "qelADMUtils.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace {

class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "utils", wxPoint(50, 60), wxSize(400, 300));
        child = new wxPanel(frame, wxID_ANY, wxPoint(5, 5), wxSize(10, 10));
        frame->Show();
        // The window manager may still move the frame after it is shown;
        // screen coordinates are only stable once it has been placed.
        qeltest::waitUntilPlaced(frame);
    }
    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion; the idle pass carries it out, and
        // the panel goes with its parent. Without it the old frame could still be there when the
        // next test starts.
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxFrame* frame = nullptr;
    wxPanel* child = nullptr;
};

} // namespace

TEST_F(Windows, GeometryAndStateGoThroughTheRecords)
{
    // The record runs top, left, bottom, right: {10, 20, 40, 70} is a panel at x 20, y 10, 50 wide
    // and 30 high. The local rectangle has the same size with its corner at zero, hence {0, 0, 30,
    // 50}.
    qelADMUtils::SetBoundsRect(child, ADMRect{10, 20, 40, 70});
    ADMRect r;
    qelADMUtils::GetBoundsRect(child, &r);
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{10, 20, 40, 70}));
    qelADMUtils::GetLocalRect(child, &r);
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 0, 30, 50}));
    // Setting the local rectangle resizes and leaves the position alone: 12 high and 34 wide from
    // top 10, left 20 gives bottom 22 and right 54.
    qelADMUtils::SetLocalRect(child, ADMRect{0, 0, 12, 34});
    qelADMUtils::GetBoundsRect(child, &r);
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{10, 20, 22, 54}));
    qelADMUtils::Move(child, 1, 2);
    qelADMUtils::Size(child, 8, 9);
    EXPECT_EQ(child->GetRect(), wxRect(1, 2, 8, 9));
    qelADMUtils::SetMinWidth(child, 7);
    qelADMUtils::SetMinHeight(child, 6);
    EXPECT_EQ(qelADMUtils::GetMinWidth(child), 7);
    EXPECT_EQ(qelADMUtils::GetMinHeight(child), 6);

    qelADMUtils::Enable(frame, 0);
    EXPECT_FALSE(qelADMUtils::IsEnabled(frame));
    EXPECT_TRUE(qelADMUtils::IsEnabled(child)) << "its own flag, not the parent's";
    qelADMUtils::Enable(frame, 1);
    qelADMUtils::Show(child, 0);
    EXPECT_FALSE(qelADMUtils::IsVisible(child));
    qelADMUtils::Show(child, 1);
    EXPECT_TRUE(qelADMUtils::IsVisible(child));

    ADMPoint p{3, 4};
    qelADMUtils::LocalToScreenPoint(child, &p);
    // A point record holds v before h, so {3, 4} is x 4, y 3 in wx order.
    const wxPoint screen = child->ClientToScreen(wxPoint(4, 3));
    EXPECT_EQ(p.h, screen.x);
    EXPECT_EQ(p.v, screen.y);
    qelADMUtils::ScreenToLocalPoint(child, &p);
    EXPECT_EQ(p.h, 4);
    EXPECT_EQ(p.v, 3);
    ADMRect rr{1, 2, 3, 4};
    qelADMUtils::LocalToScreenRect(child, &rr);
    qelADMUtils::ScreenToLocalRect(child, &rr);
    EXPECT_EQ((std::vector<int>{rr.top, rr.left, rr.bottom, rr.right}), (std::vector<int>{1, 2, 3, 4}));

    auto* label = new wxStaticText(frame, wxID_ANY, "x");
    EXPECT_TRUE(qelADMUtils::IsCustomCtrl(label));
    EXPECT_FALSE(qelADMUtils::IsCustomCtrl(child));
}

// The toolkit refuses a negative extent and reads -1 as "keep the current
// one": an item asked for less than nothing gets an empty window, its bounds
// answer the size as asked, and growing it by the same amount restores it,
// whichever call sized it.
TEST_F(Windows, ASizeBelowNothingShowsNothingAndGrowingBackRestoresIt)
{
    // Puts the three sizing calls behind one signature, so the same steps and expectations run for
    // each of them.
    struct Case {
        const char* how;
        void (*size)(wxWindow*, int width, int height);
    };
    const Case cases[] = {
        {"Size", [](wxWindow* w, int width, int height) { qelADMUtils::Size(w, width, height); }},
        {"SetLocalRect",
         [](wxWindow* w, int width, int height) {
             qelADMUtils::SetLocalRect(w, ADMRect{0, 0, int16(height), int16(width)});
         }},
        {"SetBoundsRect",
         [](wxWindow* w, int width, int height) {
             // This call sets the position too, so it repeats top 6 and left 4 from the starting
             // bounds; other values would break the shared expectations below.
             qelADMUtils::SetBoundsRect(w, ADMRect{6, 4, int16(6 + height), int16(4 + width)});
         }},
    };
    const auto bounds = [this] {
        ADMRect r;
        qelADMUtils::GetBoundsRect(child, &r);
        return std::vector<int>{r.top, r.left, r.bottom, r.right};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Each way of sizing starts again from a 10 by 10 panel at x 4, y 6, whatever size the
        // previous one left behind.
        qelADMUtils::SetBoundsRect(child, ADMRect{6, 4, 16, 14});
        for (const int width : {-6, -1}) {
            c.size(child, width, 9);
            EXPECT_EQ(child->GetSize(), wxSize(0, 9)) << width;
            // The bounds keep the size as asked while the wx window is 0 wide: width -6 answers
            // right = 4 - 6 = -2, and bottom = 6 + 9 = 15.
            EXPECT_EQ(bounds(), (std::vector<int>{6, 4, 15, 4 + width}));
            ADMRect local;
            qelADMUtils::GetLocalRect(child, &local);
            EXPECT_EQ(local.right, width);
        }
        qelADMUtils::Move(child, 4, 6);
        // The last width asked for was -1, so growing by 11 must give 10 and a right edge of 14.
        // Growing from the window's real width of 0 would give 11 instead.
        c.size(child, -1 + 11, 9);
        EXPECT_EQ(child->GetRect(), wxRect(4, 6, 10, 9));
        EXPECT_EQ(bounds(), (std::vector<int>{6, 4, 15, 14}));
    }
    // Sized by the toolkit since, the window's own size holds.
    qelADMUtils::Size(child, -3, 5);
    // The size asked for before, -3 by 5, must not outlive a resize made by wx: the bounds become
    // 6 + 7 = 13 and 4 + 20 = 24.
    child->SetSize(20, 7);
    EXPECT_EQ(bounds(), (std::vector<int>{6, 4, 13, 24}));
}

TEST_F(Windows, MouseStateBecomesTheModifierWord)
{
    // The right button and the control key share the bit 0x0100, as 0x0104 and 0x0140 show, and
    // the rows with a button down also carry 0x0004.
    struct Case {
        const char* name;
        bool left, right, shift, control, alt;
        int clicks;
        ADMModifiers word;
    } cases[] = {
        {"right", false, true, false, false, false, 1, 0x0104},
        {"left double shift", true, false, true, false, false, 2, 0x0824},
        {"triple", true, false, false, false, false, 3, 0x2004},
        {"control", false, false, false, true, false, 0, 0x0140},
        {"alt", false, false, false, false, true, 0, 0x0080},
        {"nothing", false, false, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        wxMouseEvent e(wxEVT_MOTION);
        e.SetLeftDown(c.left);
        e.SetRightDown(c.right);
        e.SetShiftDown(c.shift);
        e.SetControlDown(c.control);
        // On macOS wx keeps the raw Control key apart from ControlDown, while elsewhere both
        // setters write one flag. Setting both describes the same key state on each platform.
        e.SetRawControlDown(c.control);
        e.SetAltDown(c.alt);
        e.m_clickCount = c.clicks;
        EXPECT_EQ(qelADMUtils::GetModifiers(e), c.word) << c.name;
    }
}

TEST_F(Windows, KeysATestHoldsJoinTheModifierWord)
{
    wxMouseEvent e(wxEVT_MOTION);
    e.SetLeftDown(true);
    // Only the keys the keyboard reports by itself are taken; shift is the event's own.
    qeladm::SetHeldKeys(kADMSpaceKeyModifier | kADMShiftKeyModifier);
    EXPECT_EQ(qelADMUtils::GetModifiers(e), ADMModifiers(kADMMouseDownModifier | kADMSpaceKeyModifier));
    // The held keys live outside the event and stay until they are set again, so leaving them
    // would add the space bit to the words later tests read. The same event now answers the mouse
    // bit alone.
    qeladm::SetHeldKeys(0);
    EXPECT_EQ(qelADMUtils::GetModifiers(e), ADMModifiers(kADMMouseDownModifier));
}

TEST_F(Windows, TrackersAndNotifiersAnswerTheirFields)
{
    wxMouseState mouse;
    mouse.SetPosition(wxPoint(70000, 12));
    qelADMTracker tracker(frame, &mouse);
    qelADMTrackerSuite t;
    // A tracker whose action has not been set answers the largest int32, not zero.
    EXPECT_EQ(t.GetAction(&tracker), 2147483647);
    EXPECT_EQ(t.GetModifiers(&tracker), 0u);
    EXPECT_EQ(t.GetVirtualKey(&tracker), 0);
    EXPECT_EQ(t.GetCharacter(&tracker), 0);
    ADMPoint p;
    t.GetPoint(&tracker, &p);
    // Point fields are 16 bits wide, so an x of 70000 wraps to 70000 - 65536 = 4464.
    EXPECT_EQ(p.h, int16(70000 - 65536));
    EXPECT_EQ(p.v, 12);
    tracker.modifiers = 0x0020;
    // One shared bit is enough: 0x0020 matches the mask 0x0820 although 0x0800 is not set.
    EXPECT_TRUE(t.TestModifier(&tracker, 0x0820));
    EXPECT_FALSE(t.TestModifier(&tracker, 0x0800));
    tracker.action = 5;
    EXPECT_TRUE(t.TestAction(&tracker, 5));
    // With no tracker the point is the current mouse position in screen coordinates.
    t.GetPoint(nullptr, &p);
    const wxPoint pointer = wxGetMousePosition();
    EXPECT_EQ(p.h, pointer.x);
    EXPECT_EQ(p.v, pointer.y);

    qelADMNotifier n{nullptr, nullptr, "ADM User Changed Notifier"};
    qelADMNotifierSuite2 s;
    EXPECT_TRUE(s.IsNotifierType(&n, "ADM User Changed Notifier"));
    EXPECT_FALSE(s.IsNotifierType(&n, "ADM User Changed"));
    char buffer[27];
    std::memset(buffer, 'x', sizeof buffer);
    // The type is 25 characters long, so a length of 25 leaves no room for a terminator and the
    // next byte keeps its 'x'. A caller who wants a terminated string has to pass at least 26.
    s.GetNotifierType(&n, buffer, 25);
    EXPECT_EQ(std::string(buffer, 26), "ADM User Changed Notifierx");
    s.GetNotifierType(&n, buffer, 26);
    EXPECT_EQ(std::string(buffer), "ADM User Changed Notifier");
}

TEST_F(Windows, TheDisplayResolutionIsTheVirtualScreens)
{
    // The test display is 1280 pixels wide at 96 dots per inch.
    EXPECT_NEAR(GetDisplayMainResolutionCocoa(), 96.0f, 1.0f);
}
