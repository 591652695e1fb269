/*
 * Runs the dialog suite against real windows built from a small resource file, which the fixture
 * loads before each test and unloads after it. Procs handed to the suite are plain functions, so
 * they report through globals that each test resets or sets before use. Destroying a dialog only
 * schedules its deletion, and settle() runs the idle rounds that carry it out; several tests check
 * the state on both sides of that step. Tests that type keys or drag use a simulated user and
 * therefore need a display.
 */
#include "ADMTestSupport.h"
#include "TempDir.h"
#include "qelADMDialog.h"
#include "qelADMUtils.h"
#include "qelCustomCtrl.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include <vector>

namespace {

// The first dialog has items 1 to 8 that are controls and a panel, 9, that is none, so lookups and
// walks have something to refuse. The second is found by name and has a cancel button alone, which
// leaves it free of numbered items for tests that create their own.
const char* kXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="16001">
    <title>Sixteen</title>
    <object class="wxButton" name="1"><label>OK</label><pos>10,10</pos></object>
    <object class="wxButton" name="2"><label>Stop</label><pos>10,50</pos></object>
    <object class="wxStaticText" name="3"><label>static</label><pos>10,90</pos></object>
    <object class="wxTextCtrl" name="4"><pos>10,120</pos></object>
    <object class="qelCustomCtrl" name="5"><pos>120,10</pos><size>30,30</size></object>
    <object class="qelTabCtrl" name="6"><pos>120,50</pos><size>30,30</size></object>
    <object class="qelTransparentText" name="7"><style>wxALIGN_RIGHT</style><pos>120,90</pos><size>100,20</size><label>ignored</label></object>
    <object class="qelPopupCtrl" name="8"><pos>120,120</pos></object>
    <object class="wxPanel" name="9"><pos>200,10</pos><size>10,10</size></object>
  </object>
  <object class="wxDialog" name="Named">
    <title>Named</title>
    <object class="wxButton" name="wxID_CANCEL"><label>Cancel</label></object>
  </object>
</resource>
)";

// The number of wxID_OK, which the suite reports as the default item until one is set.
constexpr int kDefaultOk = 5100;

class Dialogs : public ::testing::Test {
protected:
    // The resource object is global and takes ownership of the handlers, so they are added once
    // for all tests and not deleted here. Adding them in SetUp would pile up another set per test.
    static void SetUpTestSuite()
    {
        wxXmlResource* xrc = wxXmlResource::Get();
        xrc->InitAllHandlers();
        xrc->AddHandler(new qelTransparentTextXmlHandler);
        xrc->AddHandler(new qelPopupCtrlXmlHandler);
        xrc->AddHandler(new qelCustomCtrlXmlHandler);
        xrc->AddHandler(new qelTabCtrlXmlHandler);
    }
    // The log and assertion lists are static and shared by all tests, so they are emptied here;
    // otherwise a count such as the single failed expectation for the panel would include those of
    // earlier tests.
    void SetUp() override
    {
        path = dir.write("dialogs.xrc", kXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(path)));
        qeltest::logged().clear();
        qeltest::assertions().clear();
    }
    // Windows go first and the resource they came from after them. The directory is a member and
    // outlives this call.
    void TearDown() override
    {
        settle();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(path));
    }
    // Lets the toolkit delete the windows whose deletion is pending.
    static void settle()
    {
        // Several rounds are run because handling one deletion can queue further events.
        for (int i = 0; i < 3; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
    }

    qeltest::TempDir dir;
    std::string path;
    qelADMDialogSuite5 suite;
    // A made-up handle to compare with and look up by; it points to nothing.
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x41));
};

int gInitCalls = 0;
// Counts the calls so that a test can tell that a failed load does not reach the init proc.
// Returning 0 lets the dialog go on.
int countInit(wxDialog*)
{
    ++gInitCalls;
    return 0;
}

} // namespace

TEST_F(Dialogs, LoadByNameOrIdAndRefuseMissingOrOverlongNames)
{
    gInitCalls = 0;
    int data = 0;
    // With no name the number is used as the resource's name, so 16001 finds the dialog titled
    // "Sixteen".
    wxDialog* byId = suite.Create(plugin, nullptr, 16001, 0, countInit, nullptr, &data, 0);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->GetTitle(), "Sixteen");
    EXPECT_EQ(gInitCalls, 1);
    EXPECT_EQ(suite.GetUserData(byId), &data);
    EXPECT_EQ(suite.GetPluginRef(byId), plugin);
    wxPanel* hidden = suite.GetHiddenPanel(byId);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetName(), "qelADM_hidden_panel");
    EXPECT_EQ(hidden->GetSize(), wxSize(0, 0));
    // A name goes before the number: 16001 is passed here too, yet the dialog titled "Named" is
    // loaded.
    wxDialog* named = suite.Create(plugin, "Named", 16001, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetTitle(), "Named");
    suite.Destroy(byId);
    suite.Destroy(named);
    settle();

    // Counted after settle(), so the two dialogs above are gone and a window left behind by a
    // failed load would show as a difference.
    const size_t windows = wxTopLevelWindows.GetCount();
    // A name that does not exist and one of 256 characters have to fail alike: null, a logged
    // message and no init call.
    for (const std::string& name : {std::string("Missing"), std::string(256, 'N')}) {
        qeltest::logged().clear();
        EXPECT_EQ(suite.Create(plugin, name.c_str(), 1, 0, countInit, nullptr, &data, 0), nullptr);
        ASSERT_FALSE(qeltest::logged().empty());
        EXPECT_EQ(qeltest::logged().back(), "Error loading dialog");
        // A failed modal run answers -1 and shows nothing.
        EXPECT_EQ(suite.Modal(plugin, name.c_str(), 1, 0, countInit, nullptr, &data, 0), -1);
    }
    // Still 1 from the first dialog: none of the four failed attempts called countInit.
    EXPECT_EQ(gInitCalls, 1);
    settle();
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windows);
}

TEST_F(Dialogs, ItemsByNumericIdAndTheCustomControls)
{
    wxDialog* d = suite.Create(plugin, nullptr, 16001, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(d, nullptr);
    // custom is what IsCustomCtrl answers, and it does not follow the class names: a plain static
    // text counts as custom, while the popup control of the resource is made as an ordinary
    // wxChoice and does not.
    struct Case {
        long id;
        const wxClassInfo* kind; // null: no item
        bool custom;
    } cases[] = {
        {1, wxCLASSINFO(wxButton), false},          {3, wxClassInfo::FindClass("wxStaticText"), true},
        {4, wxCLASSINFO(wxTextCtrl), false},        {5, wxCLASSINFO(qelCustomCtrl), true},
        {6, wxCLASSINFO(qelTabCtrl), true},         {7, wxCLASSINFO(qelTransparentText), true},
        {8, wxCLASSINFO(wxChoice), false},          {99, nullptr, false},
    };
    for (const Case& c : cases) {
        wxControl* item = suite.GetItem(d, c.id);
        if (!c.kind) {
            EXPECT_EQ(item, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_TRUE(item->IsKindOf(c.kind)) << c.id;
        EXPECT_EQ(qelADMUtils::IsCustomCtrl(item), c.custom) << c.id;
    }
    // A panel is no control: no item, and an expectation fails.
    EXPECT_EQ(suite.GetItem(d, 9), nullptr);
    // Exactly one: the panel raised it. Asking for 99 in the loop, an id with no window at all,
    // answers null without complaint.
    EXPECT_EQ(qeltest::assertions().size(), 1u);

    auto* custom = suite.GetItem(d, 5);
    EXPECT_TRUE(custom->GetWindowStyleFlag() & wxBORDER_NONE);
    EXPECT_EQ(static_cast<wxChoice*>(suite.GetItem(d, 8))->GetCount(), 0u);
    auto* text = static_cast<qelTransparentText*>(suite.GetItem(d, 7));
    // The label in the resource is not taken over by this control's handler, so a text has to be
    // set in code.
    EXPECT_EQ(text->GetLabel(), "");
    text->SetLabel("label");
    // Right alignment leaves one pixel at the edge. With a client width of 100 and a text 30 wide,
    // the label would start at 100 - 30 - 1 = 69.
    EXPECT_EQ(text->LabelX(), text->GetClientSize().x - text->GetTextExtent("label").x - 1);
    suite.Destroy(d);
}

// A walk of the items starts at the first without an item, passes over
// windows that are no items (the panel) and ends after the last; back the
// same way.
TEST_F(Dialogs, TheItemWalkStartsAtTheFirstAndPassesOverWindowsThatAreNoItems)
{
    wxDialog* d = suite.Create(plugin, nullptr, 16001, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(d, nullptr);
    std::vector<long> forward, back;
    // Null asks for the first item, and each item found is passed back to get the one after it,
    // until null ends the walk.
    for (wxControl* item = suite.GetNextItem(d, nullptr); item; item = suite.GetNextItem(d, item))
        forward.push_back(item->GetId());
    for (wxControl* item = suite.GetPreviousItem(d, nullptr); item; item = suite.GetPreviousItem(d, item))
        back.push_back(item->GetId());
    EXPECT_EQ(forward, (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(back, (std::vector<long>{8, 7, 6, 5, 4, 3, 2, 1}));
    suite.Destroy(d);
}

TEST_F(Dialogs, CreateItemMakesEachType)
{
    wxDialog* d = suite.Create(plugin, "Named", 0, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(d, nullptr);
    // The order is top, left, bottom, right, so the item's position is x 20, y 10, the reverse of
    // how the numbers stand here.
    const ADMRect r{10, 20, 40, 120};
    int data = 0;
    // Static text and picture button are both expected as the generic static text, the class drawn
    // by the toolkit itself.
    struct Case {
        const char* type;
        const wxClassInfo* kind;
    } cases[] = {
        {kADMUserType, wxCLASSINFO(qelCustomCtrl)},       {kADMTextStaticType, wxCLASSINFO(wxGenericStaticText)},
        {kADMPicturePushButtonType, wxCLASSINFO(wxGenericStaticText)},
        {kADMTextEditType, wxCLASSINFO(wxTextCtrl)},      {kADMTextCheckBoxType, wxCLASSINFO(wxCheckBox)},
        {kADMScrollbarType, wxCLASSINFO(wxScrollBar)},    {kADMSliderType, wxCLASSINFO(wxSlider)},
        {kADMPopupMenuType, wxCLASSINFO(wxChoice)},
    };
    // Raised before each use, so the rows get 301 to 308 in order. The slider looked up below as
    // 307 is the seventh row; a row added before it shifts that number.
    long id = 300;
    for (const Case& c : cases) {
        wxControl* item = suite.CreateItem(d, ++id, c.type, &r, nullptr, &data, 0);
        ASSERT_NE(item, nullptr) << c.type;
        EXPECT_TRUE(item->IsKindOf(c.kind)) << c.type;
        EXPECT_EQ(item->GetName(), std::to_string(id));
        EXPECT_EQ(item->GetId(), id);
        EXPECT_EQ(item->GetPosition(), wxPoint(20, 10));
        // The pointer given to CreateItem is kept as the control's client data, so that slot is
        // not free for other uses.
        EXPECT_EQ(item->GetClientData(), &data);
        EXPECT_EQ(suite.GetItem(d, id), item) << c.type;
    }
    auto* slider = static_cast<wxSlider*>(suite.GetItem(d, 307));
    EXPECT_EQ(slider->GetMin(), 0);
    EXPECT_EQ(slider->GetMax(), 100);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_TRUE(slider->GetWindowStyleFlag() & wxSL_HORIZONTAL);
    // An unknown type makes no control and fails one expectation, which would also reveal any
    // raised by the rows above.
    EXPECT_EQ(suite.CreateItem(d, 400, "ADM Unknown Type", &r, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(qeltest::assertions(), std::vector<std::string>{"Unknown item type"});
    suite.Destroy(d);
}

TEST_F(Dialogs, DefaultAndCancelItemIds)
{
    wxDialog* d = suite.Create(plugin, nullptr, 16001, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(suite.GetDefaultItemID(d), kDefaultOk);
    // -1 stands for a cancel item that was never set, which differs from 0, set to none. The modal
    // test below depends on that difference.
    EXPECT_EQ(suite.GetCancelItemID(d), -1);
    EXPECT_TRUE(suite.SetDefaultItemID(d, 1));
    EXPECT_EQ(suite.GetDefaultItemID(d), 1);
    EXPECT_EQ(d->GetDefaultItem(), suite.GetItem(d, 1));
    // Item 3 is a static text and cannot be a default button, so the call answers false. The id is
    // stored all the same and read back as 3.
    EXPECT_FALSE(suite.SetDefaultItemID(d, 3));
    EXPECT_EQ(suite.GetDefaultItemID(d), 3);
    // Zero means no default item: the dialog then has no affirmative id either.
    suite.SetDefaultItemID(d, 0);
    EXPECT_EQ(suite.GetDefaultItemID(d), 0);
    EXPECT_EQ(d->GetAffirmativeId(), wxID_NONE);
    suite.SetCancelItemID(d, 2);
    EXPECT_EQ(suite.GetCancelItemID(d), 2);
    suite.SetCancelItemID(d, 0);
    EXPECT_EQ(suite.GetCancelItemID(d), 0);
    suite.Destroy(d);
}

namespace {

// How a test dialog is closed from inside its modal loop: the Escape key
// typed as a user types it (the window manager beside the virtual screen
// gives the modal dialog the keyboard), or an end by the suite with
// wxID_CANCEL.
long gCancelId = 0;
bool gPressEscape = true;
qelADMDialogSuite5* gSuite = nullptr;

// Closes the dialog from a timer because Modal does not return until somebody does. Each tick that
// comes too early answers 1 to be called again; the tick that closes the dialog answers 0, which
// ends the timer.
unsigned char closeOnceModal(wxDialog* dialog, wxTimer*)
{
    if (!dialog->IsModal())
        return 1;
    if (gPressEscape) {
        // The key goes to whichever window has the keyboard: wait until it
        // is the dialog.
        if (!dialog->IsActive())
            return 1;
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
    } else {
        gSuite->EndModal(dialog, wxID_CANCEL, 1);
    }
    return 0;
}

// The init proc of the modal test, run before the loop starts. It leaves the cancel item untouched
// for -1, so that the case of a dialog that never set one can be told from one set to 0.
int setUpModal(wxDialog* dialog)
{
    if (gCancelId != -1)
        gSuite->SetCancelItemID(dialog, gCancelId);
    gSuite->CreateTimer(dialog, 5, 0, closeOnceModal, nullptr, 0);
    return 0;
}

} // namespace

TEST_F(Dialogs, TheModalResultFollowsTheCancelItem)
{
    // The procs have no way to capture the test's suite, so it is passed through this global,
    // which must be set before the first Modal call.
    gSuite = &suite;
    // In the last row 5101 is the number of wxID_CANCEL: with the cancel item set to none, the
    // result passed to EndModal comes back unchanged. In the first row the same kind of ending is
    // answered with the cancel item's own id, 2.
    struct Case {
        const char* name;
        long cancelId; // -1: never set
        bool escape;
        long result;
    } cases[] = {
        {nullptr, 2, true, 2},       // Escape presses the cancel item
        {"Named", -1, true, -1},     // never set: wxWidgets' cancel button, answered as the escape id
        {"Named", 0, false, 5101},   // none: the cancel result stays
    };
    for (const Case& c : cases) {
        gCancelId = c.cancelId;
        gPressEscape = c.escape;
        EXPECT_EQ(suite.Modal(plugin, c.name, 16001, 0, setUpModal, nullptr, nullptr, 0), c.result) << c.cancelId;
        settle();
    }
}

namespace {

int gTicks = 0;
int gAborts = 0;
ADMAction gAbortAction = 0;

// Answers true for the first and second tick and false for the third, so a timer that uses it ends
// with gTicks at 3.
unsigned char threeTicks(wxDialog*, wxTimer*)
{
    return ++gTicks < 3;
}
unsigned char forever(wxDialog*, wxTimer*)
{
    ++gTicks;
    return 1;
}
// Called once when a timer ends, for whatever reason, and keeps the action it was told.
void aborted(wxDialog*, wxTimer*, ADMAction action)
{
    ++gAborts;
    gAbortAction = action;
}

// Runs the event loop until the condition holds (or many rounds passed).
template <class F> void runUntil(F done)
{
    for (int i = 0; i < 20000 && !done(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
}

} // namespace

TEST_F(Dialogs, TimersEndByTheirProcByAbortAndWithTheirWindow)
{
    wxDialog* d = suite.Create(plugin, "Named", 0, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(d, nullptr);
    gTicks = gAborts = 0;
    wxTimer* t = suite.CreateTimer(d, 0, 0, threeTicks, aborted, 0);
    // A period of 0 is raised to an interval of one millisecond.
    EXPECT_EQ(t->GetInterval(), 1);
    // Waits for the abort proc and not for the third tick, because the abort call comes last and
    // the timer is finished only then.
    runUntil([] { return gAborts > 0; });
    EXPECT_EQ(gTicks, 3);
    EXPECT_EQ(gAborts, 1);
    EXPECT_EQ(gAbortAction, 0x7FFFFFFF);
    // After its end the timer's pointer may be used for this lookup but no longer to call the
    // timer.
    EXPECT_FALSE(qelADMDialogTimer::IsTimerOf(d, t));

    gTicks = gAborts = 0;
    // The period is far longer than the test, so no tick interferes and the abort call is the only
    // way this timer ends.
    wxTimer* endless = suite.CreateTimer(d, 1000000, 0, forever, aborted, 0);
    suite.AbortTimer(d, endless);
    suite.AbortTimer(d, endless); // already ended: nothing more
    EXPECT_EQ(gAborts, 1);

    // Running timers end with their window.
    gAborts = 0;
    suite.CreateTimer(d, 1000000, 0, forever, aborted, 0);
    suite.CreateTimer(d, 1000000, 0, forever, aborted, 0);
    suite.Destroy(d);
    // Destroy does not end the timers itself. They run until the window is deleted in settle(),
    // and then each of the two calls its abort proc once.
    EXPECT_EQ(gAborts, 0) << "the window is not deleted yet";
    settle();
    EXPECT_EQ(gAborts, 2);
}

namespace {

int gNotified = 0;
std::string gNotifierType;
// Copies the type's text, as the notifier need not outlive the call. A notification sent to the
// dialog itself names no control.
void notify(wxDialog*, qelADMNotifier* n)
{
    ++gNotified;
    gNotifierType = n->type;
    EXPECT_EQ(n->control, nullptr);
}
unsigned char track(wxDialog*, qelADMTracker*)
{
    return 1;
}
int gDestroyed = 0;
void destroyed(wxDialog*)
{
    ++gDestroyed;
}

} // namespace

TEST_F(Dialogs, EntriesStayUntilTheWindowIsReallyDeleted)
{
    int data = 0;
    gDestroyed = 0;
    wxDialog* d = suite.Create(plugin, "Named", 0, 0, nullptr, destroyed, &data, 0);
    ASSERT_NE(d, nullptr);
    suite.SetNotifyProc(d, notify);
    suite.SetTrackProc(d, track);
    const int order[] = {3, 1, 2};
    // The array is copied into the suite's entry for the dialog; GetTabOrder gives it back in the
    // order passed, not sorted.
    suite.SetTabOrder(d, order, 3);
    EXPECT_EQ(suite.GetTabOrder(d), (std::vector<int32>{3, 1, 2}));
    suite.SendNotify(d, "ADM User Changed Notifier");
    EXPECT_EQ(gNotified, 1);
    EXPECT_EQ(gNotifierType, "ADM User Changed Notifier");

    suite.Destroy(d);
    // The destroy proc runs inside Destroy, while the window still exists, and not at its later
    // deletion.
    EXPECT_EQ(gDestroyed, 1);
    // Entries go in two steps. User data, plug-in reference and hidden panel are dropped by
    // Destroy at once, whereas the notify and track procs stay, because the window can still send
    // events until it is deleted.
    EXPECT_EQ(suite.GetUserData(d), nullptr);
    EXPECT_EQ(suite.GetPluginRef(d), nullptr);
    EXPECT_EQ(suite.GetHiddenPanel(d), nullptr);
    EXPECT_EQ(suite.GetNotifyProc(d), notify);
    EXPECT_EQ(suite.GetTrackProc(d), track);
    // From here on d points to a deleted window. It is passed on as a key for lookups and must not
    // be used as a dialog.
    settle();
    // Gone with the window: a dialog at a recycled address starts clean.
    EXPECT_EQ(suite.GetNotifyProc(d), nullptr);
    EXPECT_EQ(suite.GetTrackProc(d), nullptr);
    EXPECT_TRUE(suite.GetTabOrder(d).empty());
    EXPECT_EQ(suite.GetDestroyProc(d), nullptr);

    // An entry set on a handle before Create does not carry into the dialog.
    wxDialog* again = suite.Create(plugin, "Named", 0, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(again, nullptr);
    // Null here means that the new dialog did not inherit the notify proc set for the earlier one,
    // even if it got the same address.
    EXPECT_EQ(suite.GetNotifyProc(again), nullptr);
    suite.Destroy(again);
}

TEST_F(Dialogs, WindowMembersMapToTheToolkit)
{
    wxDialog* d = suite.Create(plugin, "Named", 0, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(d, nullptr);
    // The byte 8E is the e with acute accent in Mac Roman, the encoding assumed for text without a
    // byte order mark.
    suite.SetText(d, "Caf\x8E");
    char title[16];
    suite.GetText(d, title, sizeof title);
    // Text comes back as UTF-8 behind a byte order mark: three bytes for it, three letters, two
    // bytes for the accented one and the NUL make 9. The length below counts characters, so it is
    // 4.
    EXPECT_EQ(qeltest::terminated(title, sizeof title), std::string("\xEF\xBB\xBF" "Caf\xC3\xA9\0", 9));
    EXPECT_EQ(suite.GetTextLength(d), 4);
    EXPECT_STREQ(suite.GetDialogName(d), d->GetName().utf8_str().data());
    suite.SetDialogBackgroundColour(d, ADMRGBColor{0x1234, 0xFF00, 0x00FF});
    const ADMRGBColor c = suite.GetDialogBackgroundColour(d);
    EXPECT_EQ(c.red, 0x12 * 257);
    EXPECT_EQ(c.green, 0xFF * 257);
    EXPECT_EQ(c.blue, 0);
    // -1 is the toolkit's "no limit". Setting the greatest width leaves the greatest height at -1,
    // so each limit is kept on its own.
    EXPECT_EQ(suite.GetMaxWidth(d), -1);
    suite.SetMaxWidth(d, 500);
    suite.SetMinHeight(d, 50);
    EXPECT_EQ(suite.GetMaxWidth(d), 500);
    EXPECT_EQ(suite.GetMaxHeight(d), -1);
    EXPECT_EQ(suite.GetMinHeight(d), 50);
    // Top 30, left 40, bottom 230, right 340: the width is 340 - 40 = 300 and the height 230 - 30
    // = 200.
    suite.SetBoundsRect(d, ADMRect{30, 40, 230, 340});
    ADMRect bounds;
    suite.GetBoundsRect(d, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 300);
    EXPECT_EQ(bounds.bottom - bounds.top, 200);
    suite.Show(d, 1);
    EXPECT_TRUE(suite.IsVisible(d));
    suite.Show(d, 0);
    EXPECT_FALSE(suite.IsVisible(d));
    // The dialog was shown modeless, so there is no modal one to report.
    EXPECT_EQ(suite.PopupModal(), 0);
    EXPECT_EQ(suite.GetDrawProc(d), nullptr);
    suite.Destroy(d);
}

// The bounds a dialog is at are the ones the dialog manager gave it, for
// every plug-in's suite, whatever the toolkit reports of its own placing;
// a move the user drags (the left button held) is taken.
TEST_F(Dialogs, TheBoundsAreTheOnesGivenOrDraggedTo)
{
    wxDialog* d = suite.Create(plugin, "Named", 0, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(d, nullptr);
    // Takes the suite as an argument so that the same dialog can be asked through two of them. The
    // text is top, left, bottom, right, the order in ADMRect.
    const auto bounds = [&](qelADMDialogSuite5& s) {
        ADMRect r{};
        s.GetBoundsRect(d, &r);
        return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
               std::to_string(r.right);
    };
    const wxRect own = d->GetRect();
    EXPECT_EQ(bounds(suite), std::to_string(own.y) + "," + std::to_string(own.x) + "," +
                                 std::to_string(own.y + own.height) + "," + std::to_string(own.x + own.width))
        << "a dialog not yet placed is where the toolkit has it";

    suite.SetBoundsRect(d, ADMRect{30, 40, 230, 340});
    // No mouse button is down, so this move does not count and the reported bounds stay at the
    // ones given above.
    d->Move(500, 400); // the toolkit's own placing, no user's
    EXPECT_EQ(bounds(suite), "30,40,230,340");
    // Takes left before top and keeps the size: top 70 and left 60 with a height of 200 and a
    // width of 300 give bottom 270 and right 360.
    suite.Move(d, 60, 70);
    EXPECT_EQ(bounds(suite), "70,60,270,360");
    // A suite that never saw this dialog gives the same answer, so the bounds are shared between
    // suites and not kept in each.
    qelADMDialogSuite5 another;
    EXPECT_EQ(bounds(another), "70,60,270,360") << "another plug-in's suite";

    wxUIActionSimulator user;
    ASSERT_TRUE(user.MouseMove(5, 5));
    ASSERT_TRUE(user.MouseDown());
    // The press has to be processed before the move below, or the move would look like the
    // toolkit's own and be ignored.
    wxYield();
    d->Move(90, 80);
    ASSERT_TRUE(user.MouseUp());
    wxYield();
    // x 90 and y 80 are now the corner, and the size is still 300 by 200: 80 + 200 = 280 and 90 +
    // 300 = 390.
    EXPECT_EQ(bounds(suite), "80,90,280,390") << "a drag";
    // The button is up again, yet the size is taken, unlike a position: 80 + 250 = 330 and 90 +
    // 400 = 490.
    d->SetSize(400, 250); // by its border, or by the toolkit: the items follow that size
    EXPECT_EQ(bounds(suite), "80,90,330,490") << "a resize keeps the corner and takes the size";
    suite.Destroy(d);
}
