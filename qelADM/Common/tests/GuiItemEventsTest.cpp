// Item procs: tracking, drawing, notifications through the dialog, menu
// controls, timers, and what goes with a control.
#include "GuiItemSupport.h"
#include "qelADMDrawer.h"
#include "qelADMMessage.h"

#include <wx/button.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>

namespace {

using qeltest::ItemDialog;

// Holds what the track proc saw in one call, copied because the tests read it after the call has
// ended.
struct Tracked {
    int32 action;
    int32 stateWord;
    ADMModifiers modifiers;
};

// Shared by the tests of this file and never reset by itself, so a test clears it before the
// events it counts.
std::vector<Tracked>& tracked()
{
    static std::vector<Tracked> t;
    return t;
}

unsigned char track(wxControl*, qelADMTracker* t)
{
    tracked().push_back({t->action, t->mouseStateWord, t->modifiers});
    return 0;
}

// Counts calls of drawHalves. Tests set it to 0 first, then wait for it to rise or check that it
// stays 0.
int gDraws = 0;

// Red on the left half, blue on the right.
void drawHalves(wxControl*, NDrawer* drawer)
{
    ++gDraws;
    qelADMDrawerSuite5 drawers;
    ADMRect bounds;
    drawers.GetBoundsRect(drawer, &bounds);
    ADMRect left = bounds, right = bounds;
    // Both halves take their shared edge from one value, so they meet without a gap or overlap:
    // bounds from 0 to 81 give 0 to 40 and 40 to 81.
    left.right = right.left = int16((bounds.left + bounds.right) / 2);
    drawers.SetRGBColor(drawer, ADMRGBColor{65535, 0, 0});
    drawers.FillRect(drawer, left);
    drawers.SetRGBColor(drawer, ADMRGBColor{0, 0, 65535});
    drawers.FillRect(drawer, right);
}

void repaint(wxWindow* window)
{
    // Refresh only marks the window as needing paint and Update paints it now; settling then runs
    // what is still pending.
    window->Refresh();
    window->Update();
    qeltest::settle();
}

int gTicks = 0;
int gAborts = 0;
ADMAction gAbortAction = 0;

unsigned char twoTicks(wxControl*, wxTimer*)
{
    // Answers true on the first tick, as 1 < 2, and false on the second, which ends the timer.
    return ++gTicks < 2;
}
unsigned char forever(wxControl*, wxTimer*)
{
    // Never asks to end, so a timer with this proc stops by an abort or with its control.
    return 1;
}
// Keeps the number of calls and the last action, so a test can tell a missing call from a repeated
// one, and how the timer ended.
void aborted(wxControl*, wxTimer*, ADMAction action)
{
    ++gAborts;
    gAbortAction = action;
}

} // namespace

TEST_F(ItemDialog, AClickInACustomControlNotifiesTheDialogThenTheItem)
{
    show();
    auto* custom = item(1);
    dialogs.SetNotifyProc(dialog, qeltest::dialogHeard);
    items.SetNotifyProc(custom, qeltest::itemHeard);
    items.SetTrackProc(custom, track);
    qeltest::settle();
    tracked().clear();
    qeltest::heard().clear();

    qeltest::click(custom);
    const auto about = qeltest::heardAbout(custom);
    ASSERT_EQ(about.size(), 2u);
    EXPECT_EQ(about[0].who, "dialog");
    EXPECT_EQ(about[1].who, "item");
    for (const auto& h : about) {
        EXPECT_EQ(h.item, custom);
        EXPECT_EQ(h.type, "ADM User Changed Notifier");
    }
    ASSERT_EQ(tracked().size(), 2u);
    // The press is recorded as action 2 with state word 1, the release as -2 with state word 2.
    EXPECT_EQ(tracked()[0].action, 2);
    EXPECT_EQ(tracked()[0].stateWord, 1);
    EXPECT_EQ(tracked()[1].action, -2);
    EXPECT_EQ(tracked()[1].stateWord, 2);

    // Released outside: tracked, never notified.
    qeltest::heard().clear();
    tracked().clear();
    // Both events go straight to the control. The release lies outside it, so the pair is still
    // tracked, but nobody is notified.
    qeltest::mouse(custom, wxEVT_LEFT_DOWN, wxPoint(5, 5));
    qeltest::mouse(custom, wxEVT_LEFT_UP, wxPoint(200, 5));
    EXPECT_TRUE(qeltest::heardAbout(custom).empty());
    ASSERT_EQ(tracked().size(), 2u);
    EXPECT_EQ(tracked()[1].action, -2);
    EXPECT_EQ(tracked()[1].stateWord, 2);

    // Right clicks carry the control modifier.
    tracked().clear();
    qeltest::mouse(custom, wxEVT_RIGHT_DOWN, wxPoint(5, 5));
    qeltest::mouse(custom, wxEVT_RIGHT_UP, wxPoint(5, 5));
    ASSERT_EQ(tracked().size(), 2u);
    EXPECT_EQ(tracked()[0].action, 2);
    EXPECT_EQ(tracked()[1].action, -2);
    // The bit must be on the release too, not just on the press.
    EXPECT_TRUE(tracked()[0].modifiers & 0x100);
    EXPECT_TRUE(tracked()[1].modifiers & 0x100);
}

TEST_F(ItemDialog, MouseActionsAndDoubleClicksThatBeganElsewhere)
{
    show();
    auto* first = item(1);
    auto* second = item(2);
    items.SetTrackProc(first, track);
    items.SetTrackProc(second, track);
    tracked().clear();
    struct Case {
        wxEventType type;
        int32 action;
    } cases[] = {{wxEVT_MOTION, 0}, {wxEVT_ENTER_WINDOW, 11}, {wxEVT_LEAVE_WINDOW, -11},
                 {wxEVT_MIDDLE_DOWN, 2}, {wxEVT_MIDDLE_UP, -2}, {wxEVT_LEFT_DCLICK, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        // Cleared for each case, so the single record belongs to this event type.
        tracked().clear();
        qeltest::mouse(first, c.type, wxPoint(3, 3));
        ASSERT_EQ(tracked().size(), 1u);
        EXPECT_EQ(tracked()[0].action, c.action);
    }
    // The first release of a double click went to the first control: the
    // second control drops the double click's release.
    qeltest::mouse(first, wxEVT_LEFT_UP, wxPoint(3, 3));
    tracked().clear();
    // The last argument is the click count. Since the first control took the earlier release, the
    // second one must ignore this one, while the first still hears it.
    qeltest::mouse(second, wxEVT_LEFT_UP, wxPoint(3, 3), 2);
    EXPECT_TRUE(tracked().empty());
    qeltest::mouse(first, wxEVT_LEFT_UP, wxPoint(3, 3), 2);
    EXPECT_EQ(tracked().size(), 1u);

    // Wheel events over a tracked item are dropped.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(first);
    // A true answer means that the event was handled and goes no further, for instance to the
    // parent.
    EXPECT_TRUE(first->GetEventHandler()->ProcessEvent(wheel));
}

TEST_F(ItemDialog, DrawProcsPaintTheControlOnScreen)
{
    show();
    auto* custom = item(1);
    gDraws = 0;
    items.SetDrawProc(custom, drawHalves);
    // One refresh may not lead to a paint at once, so the control is repainted until the draw proc
    // has run.
    qeltest::repaintUntil(custom, [] { return gDraws > 0; });
    EXPECT_GT(gDraws, 0);
    // The screenshot is read in screen coordinates, so points in the control are moved by its
    // origin on screen.
    const wxPoint origin = custom->ClientToScreen(wxPoint(0, 0));
    const wxSize size = custom->GetClientSize();
    qeltest::Screenshot screen(dir);
    ASSERT_TRUE(screen.ok());
    // The samples lie a few pixels inside two opposite corners, away from the control's edges and
    // from the line where the colours meet.
    EXPECT_TRUE(qeltest::near(screen.at(origin + wxPoint(2, 2)), {255, 0, 0}));
    EXPECT_TRUE(qeltest::near(screen.at(origin + wxPoint(size.x - 3, size.y - 3)), {0, 0, 255}));

    // A text field gets no paint handler.
    gDraws = 0;
    items.SetDrawProc(item(3), drawHalves);
    repaint(item(3));
    EXPECT_EQ(gDraws, 0);
}

TEST_F(ItemDialog, DefaultDrawAsksForTheControlsOwnPainting)
{
    qelADMImageSuite2 images;
    ADMOffscreenRef image = images.Create(4, 4, 0);
    NDrawer* drawer = images.BeginADMDrawer(image);
    // The drawer's user data points at this byte. DefaultDraw paints nothing itself here; it sets
    // the byte to 1 as a request.
    unsigned char request = 0;
    drawer->SetUserData(&request);
    items.DefaultDraw(item(1), drawer);
    EXPECT_EQ(request, 1);
    // Without a byte to set, the next call must do nothing rather than write through null.
    // Detaching it also keeps the drawer from pointing at a local.
    drawer->SetUserData(nullptr);
    items.DefaultDraw(item(1), drawer); // no request byte: nothing
    images.EndADMDrawer(image);
    images.Destroy(image);
}

TEST_F(ItemDialog, DrawingOutsideAPaintShowsAtTheNextPaint)
{
    show();
    auto* custom = item(2);
    qelADMDrawerSuite5 drawers;
    void* view = items.GetWindowRef(custom);
    // A null view has no port.
    EXPECT_EQ(drawers.GetADMWindowPort(nullptr), nullptr);
    void* port = drawers.GetADMWindowPort(view);
    ASSERT_NE(port, nullptr);
    const wxSize size = custom->GetClientSize();
    // The rectangle is top, left, bottom, right, so the height comes before the width.
    ADMDrawerRef drawer = drawers.Create(port, ADMRect{0, 0, int16(size.y), int16(size.x)}, 0);
    drawers.SetRGBColor(drawer, ADMRGBColor{0, 65535, 0});
    drawers.FillRect(drawer, ADMRect{0, 0, int16(size.y), int16(size.x)});
    // The drawer works on the port, so it is destroyed before the port is released.
    drawers.Destroy(drawer);
    drawers.ReleaseADMWindowPort(view, port);
    qeltest::settle();
    // The test never calls Refresh. Update paints only what is already marked, so the green must
    // come from the drawing made through the port.
    custom->Update();
    qeltest::settle();
    qeltest::Screenshot screen(dir);
    ASSERT_TRUE(screen.ok());
    EXPECT_TRUE(qeltest::near(screen.at(custom->ClientToScreen(wxPoint(3, 3))), {0, 255, 0}));
}

TEST_F(ItemDialog, AMenuControlNotifiesOnlyWhenAnEntryIsChosen)
{
    show();
    auto* button = item(7);
    auto* menu = dynamic_cast<qelADMListMenu*>(items.GetList(button));
    // The cast gives null when the item's list is of another type, and the rest of the test needs
    // the menu.
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 3; ++i)
        menu->InsertEntry(i)->SetText(("entry " + std::to_string(i)).c_str());
    dialogs.SetNotifyProc(dialog, qeltest::dialogHeard);
    items.SetNotifyProc(button, qeltest::itemHeard);
    items.SetTrackProc(button, track);

    // wxID_NONE stands for a menu closed without a choice.
    int answer = wxID_NONE;
    int shown = 0;
    // The responder answers in place of a user, so no real menu waits for input. It refers to
    // locals of this test, which is why the previous one is put back at the end.
    auto previous = qeladm::SetMenuResponder([&](wxMenu& m) {
        ++shown;
        EXPECT_EQ(&m, menu->GetMenu());
        return answer;
    });
    qeltest::mouse(button, wxEVT_LEFT_DOWN, wxPoint(3, 3));
    qeltest::settle();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(qeltest::heardAbout(button).empty());
    // A dismissed menu notifies nobody and makes no entry active.
    EXPECT_EQ(menu->GetActiveEntry(), nullptr);

    answer = 3; // the third item's id
    qeltest::mouse(button, wxEVT_LEFT_DOWN, wxPoint(3, 3));
    qeltest::settle();
    const auto about = qeltest::heardAbout(button);
    ASSERT_EQ(about.size(), 2u);
    EXPECT_EQ(about[0].who, "dialog");
    EXPECT_EQ(about[0].type, "ADM User Changed Notifier");
    EXPECT_EQ(about[1].who, "item");
    ASSERT_NE(menu->GetActiveEntry(), nullptr);
    // Item ids count from 1 and entries from 0, so the answer 3 is the entry with index 2.
    EXPECT_EQ(menu->GetActiveEntry()->GetIndex(), 2);
    // The button's own command events do not notify a menu control.
    qeltest::heard().clear();
    wxCommandEvent pressed(wxEVT_BUTTON, button->GetId());
    pressed.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(pressed);
    EXPECT_TRUE(qeltest::heardAbout(button).empty());
    qeladm::SetMenuResponder(previous);
}

TEST_F(ItemDialog, TimersEndByTheirProcByAbortAndWithTheirControl)
{
    auto* custom = item(1);
    gTicks = gAborts = 0;
    wxTimer* t = items.CreateTimer(custom, 0, 0, twoTicks, aborted);
    // A period of 0 is raised to 1.
    EXPECT_EQ(t->GetInterval(), 1);
    qeltest::runUntil([] { return gAborts > 0; });
    EXPECT_EQ(gTicks, 2);
    // Ending through its own proc also calls the abort proc, once, with the action 0x7FFFFFFF.
    EXPECT_EQ(gAborts, 1);
    EXPECT_EQ(gAbortAction, 0x7FFFFFFF);
    // The timer has ended, so the test just asks whether the pointer is still known and does not
    // use it.
    EXPECT_FALSE(qelADMItemTimer::IsTimerOf(custom, t));

    gAborts = 0;
    // The period is far longer than the test, so no tick interferes with the abort.
    wxTimer* endless = items.CreateTimer(custom, 1000000, 0, forever, aborted);
    items.AbortTimer(custom, endless);
    // A second abort of the same timer must do nothing; the count stays at 1.
    items.AbortTimer(custom, endless);
    EXPECT_EQ(gAborts, 1);

    // A control going away ends its timers once and forgets its entries.
    gAborts = 0;
    items.CreateTimer(custom, 1000000, 0, forever, aborted);
    items.CreateTimer(custom, 1000000, 0, forever, aborted);
    int data = 0;
    items.SetUserData(custom, &data);
    items.SetNotifyProc(custom, qeltest::itemHeard);
    items.SetTrackProc(custom, track);
    items.SetItemLimits(custom, {1, 2});
    items.SetDialogItem(dialog, custom);
    // From here the old pointer serves only as a key for the lookups below. Entries left behind
    // could pass to a new control created at the same address.
    delete custom;
    // Two timers were running, and each is aborted once.
    EXPECT_EQ(gAborts, 2);
    EXPECT_EQ(items.GetUserData(custom), nullptr);
    EXPECT_EQ(items.GetNotifyProc(custom), nullptr);
    EXPECT_EQ(items.GetTrackProc(custom), nullptr);
    // -1, -1 is the answer for a control without limits.
    EXPECT_EQ(items.GetItemLimits(custom), qelADMItemSuite::Limits(-1.0f, -1.0f));
    EXPECT_EQ(items.GetDialogItem(dialog), nullptr);
}

TEST_F(ItemDialog, SendNotifyCallsOnlyTheItemsProcWithItsDialog)
{
    auto* custom = item(2);
    dialogs.SetNotifyProc(dialog, qeltest::dialogHeard);
    // Without an item proc the call does not fall back on the dialog's proc, though one is set.
    items.SendNotify(custom, "ADM User Changed Notifier"); // no proc: nothing
    EXPECT_TRUE(qeltest::heard().empty());
    items.SetNotifyProc(custom, qeltest::itemHeard);
    // The type need not be one of the known notifiers; it reaches the proc unchanged.
    items.SendNotify(custom, "custom type");
    ASSERT_EQ(qeltest::heard().size(), 1u);
    EXPECT_EQ(qeltest::heard()[0].who, "item");
    EXPECT_EQ(qeltest::heard()[0].type, "custom type");
    EXPECT_EQ(items.GetDialog(custom), dialog);
    EXPECT_EQ(items.GetPluginRef(custom), plugin);
}

TEST_F(ItemDialog, AControlGoingWhileItHoldsThePointerGivesItBack)
{
    show();
    auto* first = item(1);
    auto* second = item(2);
    items.SetTrackProc(first, track);
    items.SetTrackProc(second, track);
    qeltest::mouse(first, wxEVT_LEFT_DOWN, wxPoint(3, 3));
    // The press makes the control capture the pointer, and the capture lasts until the release,
    // which never comes here.
    EXPECT_EQ(wxWindow::GetCapture(), first);
    // The toolkit must not be left with a capture held by a destroyed window, so the control gives
    // it up as it goes.
    delete first;
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    tracked().clear();
    // A full press and release on another control shows that no state of the deleted one is left
    // in the way.
    qeltest::click(second);
    ASSERT_EQ(tracked().size(), 2u);
    EXPECT_EQ(tracked()[0].stateWord, 1);
    EXPECT_EQ(tracked()[1].stateWord, 2);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}
