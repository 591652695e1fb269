#include "DialogDriver.h"
#include "HostFixture.h"
#include "MenuChoice.h"
#include "qelADMMessage.h"

#include <functional>

#include <wx/dialog.h>
#include <wx/textctrl.h>

namespace qelhost::testing {
namespace {

class DialogDriving : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
    }

    struct Case {
        int32_t press;
        int16_t result;
    };
    // Plays the bundle's event once per case with the script's actions and
    // the case's press; the script reaches the items listed, and the reply
    // of each play that succeeds is checked.
    void driveEach(const char* event, const std::vector<DialogAction>& actions,
                   const std::vector<int32_t>& reached, std::initializer_list<Case> cases,
                   const std::function<void(const Descriptor&)>& check)
    {
        rgbDocument(4, 4);
        DialogDriver driver(host());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.press);
            DialogScript script;
            script.actions = actions;
            script.press = c.press;
            driver.drive(script);
            std::optional<Descriptor> reply;
            ASSERT_EQ(play(event, Desc(), 1, &reply), c.result);
            EXPECT_TRUE(driver.found());
            EXPECT_FALSE(driver.timedOut());
            EXPECT_EQ(driver.applied(), reached);
            if (c.result != 0)
                continue;
            ASSERT_TRUE(reply);
            EXPECT_EQ(*reply->integer(code("Item")), c.press);
            check(*reply);
        }
    }
};

TEST_F(DialogDriving, TheDriverFillsAndClosesTheDialogAndThePlayAnswersTheItem)
{
    ASSERT_TRUE(host().bundle("probe_wx"));
    // OK, a non-button id ending the loop, and cancel.
    driveEach("QelProbeWx_UniqueString",
              {{3, DialogAction::Text, "halftone", 0},
               {4, DialogAction::Check, "", 1},
               {5, DialogAction::Choice, "", 2},
               {99, DialogAction::Text, "nowhere", 0}},
              {3, 4, 5}, {Case{1, 0}, Case{7, 0}, Case{2, int16_t(kErrCancelled)}},
              [](const Descriptor& reply) {
                  EXPECT_EQ(*reply.text(code("Text")), "halftone");
                  EXPECT_TRUE(*reply.boolean(code("Chck")));
                  EXPECT_EQ(*reply.integer(code("Chce")), 2);
              });
}

// A dialog with custom items written on the dialog manager's wrappers.
TEST_F(DialogDriving, AWrappedDialogIsFilledByIdAndAnswersThePressedItem)
{
    ASSERT_TRUE(host().bundle("probe_adm"));
    // The default button, another button ending through the dialog's notify
    // proc, and the cancel button; item 3 is a custom item, no field.
    driveEach("QelProbeAdm_UniqueString",
              {{4, DialogAction::Text, "Indigo", 0},
               {6, DialogAction::Check, "", 1},
               {5, DialogAction::Choice, "", 2},
               {3, DialogAction::Text, "not a field", 0}},
              {4, 6, 5}, {Case{1, 0}, Case{8, 0}, Case{2, int16_t(kErrCancelled)}},
              [](const Descriptor& reply) {
                  EXPECT_EQ(*reply.text(code("Text")), "Indigo");
                  EXPECT_TRUE(*reply.boolean(code("Chck")));
                  EXPECT_EQ(*reply.integer(code("Chce")), 2);
                  // Both custom items painted through their wrappers before
                  // the end, and the press reached the dialog's proc once.
                  EXPECT_EQ(*reply.integer(code("Pntd")), 2);
                  EXPECT_EQ(*reply.integer(code("Ntfy")), 1);
              });
}

// Plain values reach the items without an event; Enter and Scroll reach the
// dialog's handlers as a user's change does.
TEST_F(DialogDriving, EnterAndScrollNotifyTheDialogAsTheUsersChangesDo)
{
    ASSERT_TRUE(host().bundle("probe_adm"));
    driveEach("QelProbeAdm_UniqueString", {{4, DialogAction::Text, "quiet", 0}, {9, DialogAction::Value, "", 30}},
              {4}, {Case{1, 0}}, [](const Descriptor& reply) {
                  EXPECT_EQ(*reply.text(code("Text")), "quiet");
                  EXPECT_EQ(*reply.integer(code("Fchg")), 0);
                  EXPECT_EQ(*reply.integer(code("Scrl")), -1);
              });
    driveEach("QelProbeAdm_UniqueString",
              {{4, DialogAction::Enter, "Indigo", 0},
               {9, DialogAction::Scroll, "", 40},
               {3, DialogAction::Enter, "not a field", 0},
               {5, DialogAction::Scroll, "", 1}},
              {4, 9}, {Case{1, 0}}, [](const Descriptor& reply) {
                  EXPECT_EQ(*reply.text(code("Text")), "Indigo");
                  EXPECT_EQ(*reply.integer(code("Fchg")), 1);
                  EXPECT_EQ(*reply.integer(code("Scrl")), 40);
              });
}

// A Wait holds the rest of the script and the press while the dialog stays
// open with the actions before it applied; a check that never answers yes
// meets the watchdog, whose limit runs from the dialog's opening.
TEST_F(DialogDriving, AWaitHoldsTheRestOfTheScriptWhileTheDialogStaysOpen)
{
    ASSERT_TRUE(host().bundle("probe_adm"));
    rgbDocument(4, 4);
    DialogDriver driver(host());
    int asked = 0;
    std::vector<std::string> seen;
    DialogAction wait{0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                          EXPECT_TRUE(d.IsModal() && d.IsShown());
                          if (auto* t = dynamic_cast<wxTextCtrl*>(d.FindWindow("4")))
                              seen.push_back(t->GetValue().ToStdString());
                          return ++asked == 3;
                      }};
    DialogScript script;
    script.actions = {{4, DialogAction::Text, "Indigo", 0}, wait, {4, DialogAction::Text, "Silk", 0}};
    driver.drive(script);
    std::optional<Descriptor> reply;
    ASSERT_EQ(play("QelProbeAdm_UniqueString", Desc(), 1, &reply), 0);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(asked, 3);
    // Asked with the first text in, the second not yet.
    EXPECT_EQ(seen, (std::vector<std::string>(3, "Indigo")));
    EXPECT_EQ(driver.applied(), (std::vector<int32_t>{4, 4}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply->integer(code("Item")), 1);
    EXPECT_EQ(*reply->text(code("Text")), "Silk");

    // A limit shorter than any dialog takes to open: it counts from the
    // opening, so the dialog is met and then ended, never left open.
    wait.until = [](wxDialog&) { return false; };
    script.actions = {wait};
    script.timeoutMs = 1;
    driver.drive(script);
    EXPECT_EQ(play("QelProbeAdm_UniqueString", Desc(), 1, &reply), int16_t(kErrCancelled));
    EXPECT_TRUE(driver.found());
    EXPECT_TRUE(driver.timedOut());
}

// A queue drives the dialogs of one run in the order they open: the outer
// script clicks the button that opens the nested dialog, the next script
// fills and ends that one, and the outer script goes on afterwards.
TEST_F(DialogDriving, AQueueDrivesANestedDialogWhileTheOuterScriptWaits)
{
    ASSERT_TRUE(host().bundle("probe_adm"));
    rgbDocument(4, 4);
    DialogDriver driver(host());
    DialogScript outer;
    outer.expectId = 16200;
    outer.actions = {{4, DialogAction::Text, "before", 0},
                     {10, DialogAction::Press, "", 0},
                     {4, DialogAction::Text, "after", 0}};
    DialogScript inner;
    inner.expectId = 16201;
    inner.actions = {{4, DialogAction::Text, "inner", 0}};
    inner.press = 2;
    driver.driveQueue({outer, inner});
    std::optional<Descriptor> reply;
    ASSERT_EQ(play("QelProbeAdm_UniqueString", Desc(), 1, &reply), 0);
    EXPECT_EQ(driver.failure(), "");
    ASSERT_EQ(driver.outcomes().size(), 2u);
    EXPECT_EQ(driver.outcomes()[0].resourceId, 16200);
    EXPECT_EQ(driver.outcomes()[1].resourceId, 16201);
    EXPECT_EQ(driver.outcomes()[0].applied, (std::vector<int32_t>{4, 10, 4}));
    EXPECT_EQ(driver.outcomes()[1].applied, (std::vector<int32_t>{4}));
    EXPECT_FALSE(driver.outcomes()[0].timedOut || driver.outcomes()[1].timedOut);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply->integer(code("Item")), 1);
    EXPECT_EQ(*reply->integer(code("Nest")), 2);
    EXPECT_EQ(*reply->text(code("NTxt")), "inner");
    EXPECT_EQ(*reply->text(code("Text")), "after");
}

// A dialog of another resource than the script expects, or one beyond the
// queue, is not filled: it ends at once with the cancel id and the driver
// says which dialog it met.
TEST_F(DialogDriving, AnUnexpectedDialogEndsAtOnceAndIsReported)
{
    ASSERT_TRUE(host().bundle("probe_adm"));
    rgbDocument(4, 4);
    DialogDriver driver(host());
    DialogScript wrong;
    wrong.expectId = 16201;
    wrong.actions = {{4, DialogAction::Text, "never", 0}};
    driver.drive(wrong);
    std::optional<Descriptor> reply;
    EXPECT_EQ(play("QelProbeAdm_UniqueString", Desc(), 1, &reply), int16_t(kErrCancelled));
    EXPECT_EQ(driver.failure(), "dialog 1 of the run: expected resource 16201, met 16200");
    EXPECT_TRUE(driver.found());
    EXPECT_TRUE(driver.applied().empty());

    DialogScript outer;
    outer.actions = {{10, DialogAction::Press, "", 0}};
    driver.drive(outer);
    ASSERT_EQ(play("QelProbeAdm_UniqueString", Desc(), 1, &reply), 0);
    EXPECT_EQ(driver.failure(), "dialog 2 of the run (resource 16201) has no script");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply->integer(code("Nest")), 2);
    EXPECT_EQ(*reply->integer(code("Item")), 1);
}

// The window's close box ends the dialog with its cancel item's id.
TEST_F(DialogDriving, TheCloseBoxEndsTheDialogWithItsCancelId)
{
    ASSERT_TRUE(host().bundle("probe_adm"));
    rgbDocument(4, 4);
    DialogDriver driver(host());
    DialogScript script;
    script.closeBox = true;
    driver.drive(script);
    std::optional<Descriptor> reply;
    EXPECT_EQ(play("QelProbeAdm_UniqueString", Desc(), 1, &reply), int16_t(kErrCancelled));
    EXPECT_TRUE(driver.found());
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(driver.failure(), "");
}

// A Menu action presses a picture menu button and answers the popup it
// opens with the entry at the position given, as the user's choice; an
// entry that cannot be chosen (a separator, a disabled one, one beyond the
// menu), a press that opens no menu and a driver without menu arming fail
// the run, the menu dismissed and the script going on.
TEST_F(DialogDriving, AMenuActionChoosesAnEntryOfThePopupThePressOpens)
{
    ASSERT_TRUE(host().bundle("probe_adm"));
    rgbDocument(4, 4);
    struct Case {
        int32_t item;
        int32_t entry;
        bool armed;
        std::string chosen;  // 'Menu' of the reply
        std::string failure; // the end of the driver's report; empty for none
    };
    const Case cases[] = {
        {11, 0, true, "Warp", ""},
        {11, 3, true, "Selvedge", ""},
        {11, 1, true, "", ": entry 1 cannot be chosen"},
        {11, 2, true, "", ": entry 2 cannot be chosen"},
        {11, 4, true, "", ": entry 4 cannot be chosen"},
        {3, 0, true, "", ": the press opened no menu"},
        {11, 0, false, "", ": no menu arming"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.item << " " << c.entry << " " << c.armed);
        DialogDriver driver(host());
        if (c.armed)
            armDialogManagerMenus(driver);
        DialogScript script;
        script.actions = {{c.item, DialogAction::Menu, "", c.entry}, {4, DialogAction::Text, "after", 0}};
        driver.drive(script);
        std::optional<Descriptor> reply;
        ASSERT_EQ(play("QelProbeAdm_UniqueString", Desc(), 1, &reply), 0);
        EXPECT_FALSE(driver.timedOut());
        EXPECT_EQ(driver.applied(), (std::vector<int32_t>{c.item, 4}));
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply->text(code("Menu")), c.chosen);
        EXPECT_EQ(*reply->text(code("Text")), "after");
        if (c.failure.empty()) {
            EXPECT_EQ(driver.failure(), "");
        } else {
            EXPECT_EQ(driver.failure(),
                      "dialog 1 of the run, menu of item " + std::to_string(c.item) + c.failure);
        }
    }
    // The former answer of the dialog manager's menus is back.
    int asked = 0;
    auto former = qeladm::SetMenuResponder([&asked](wxMenu&) {
        ++asked;
        return int(wxID_NONE);
    });
    {
        DialogDriver driver(host());
        armDialogManagerMenus(driver);
        DialogScript script;
        script.actions = {{11, DialogAction::Menu, "", 0}, {11, DialogAction::Click, "", 0}};
        driver.drive(script);
        std::optional<Descriptor> reply;
        ASSERT_EQ(play("QelProbeAdm_UniqueString", Desc(), 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        EXPECT_EQ(*reply->text(code("Menu")), "Warp");
    }
    qeladm::SetMenuResponder(former);
    EXPECT_EQ(asked, 1); // the plain click after the Menu action
}

} // namespace
} // namespace qelhost::testing
