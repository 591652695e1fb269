// The headless host's dialog scripts: the actions as written read into the
// driver's actions (points, keys, quoted texts with ';'), malformed ones
// refused by name, a script that fills the probe bundle's dialog and
// checks that every queued dialog opened, or reports the one that did not,
// and the bundle's error alert reported and failing the run unless expected.
#include "ScriptDialogs.h"
#include "HostError.h"
#include "HostFixture.h"
#include "Script.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qelhost::testing {
namespace {

TEST(ScriptDialogActions, ActionsReadAsWritten)
{
    const std::vector<DialogAction> a = parseDialogActions(
        "click 5 60,40 double shift; click 37 right; press 9 2; text 3 \"a; b\"; enter 4 x; "
        "check 6 1; choice 7 2; value 8 30; scroll 34 4; slide 95 12");
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(a[0].kind, DialogAction::Click);
    EXPECT_EQ(a[0].item, 5);
    EXPECT_EQ(a[0].x, 60);
    EXPECT_EQ(a[0].y, 40);
    EXPECT_EQ(a[0].number, 17);
    EXPECT_EQ(a[1].x, -1);
    EXPECT_EQ(a[1].y, -1);
    EXPECT_EQ(a[1].number, 32);
    EXPECT_EQ(a[2].kind, DialogAction::Press);
    EXPECT_EQ(a[2].number, 2);
    EXPECT_EQ(a[3].kind, DialogAction::Text);
    EXPECT_EQ(a[3].text, "a; b");
    EXPECT_EQ(a[4].kind, DialogAction::Enter);
    EXPECT_EQ(a[4].text, "x");
    const DialogAction::Kind numbered[] = {DialogAction::Check, DialogAction::Choice, DialogAction::Value,
                                           DialogAction::Scroll, DialogAction::Slide};
    const int32_t values[] = {1, 2, 30, 4, 12};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a[5 + i].kind, numbered[i]);
        EXPECT_EQ(a[5 + i].number, values[i]);
    }
    const std::vector<DialogAction> paused = parseDialogActions("pause 10");
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].kind, DialogAction::Wait);
    EXPECT_TRUE(bool(paused[0].until));
    EXPECT_TRUE(parseDialogActions(" ; ").empty());
}

TEST(ScriptDialogActions, MalformedActionsAreRefusedByName)
{
    struct Case {
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"wave 3", "wave"},           {"click", "item"},  {"click x", "x"},     {"click 5 1,y", "y"},
        {"click 5 triple", "triple"}, {"text 3", "text"}, {"check 4", "check"}, {"pause", "pause"}, {"press 1 2 3", "press"},
        {"text 3 \"open", "quote"}};
    for (const Case& c : cases) {
        try {
            parseDialogActions(c.text);
            ADD_FAILURE() << c.text << " was read";
        } catch (const HostError& e) {
            EXPECT_EQ(e.code(), kErrParam) << c.text;
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.text << ": " << e.what();
        }
    }
}

class ScriptDialogsRun : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
    }
    int run(const std::string& text)
    {
        ScriptRunner runner(host());
        const ScriptDialogs dialogs(host(), runner);
        return runner.run(parseScript(text), err);
    }
    std::ostringstream err;
};

TEST_F(ScriptDialogsRun, AScriptedUserFillsTheDialogAndEveryQueuedDialogOpened)
{
    EXPECT_EQ(run("dialog 16000 press 1 {text 3 \"scripted; text\"; check 4 1; choice 5 2}\n"
                  "play \"QelProbeWx_UniqueString\" display\n"
                  "expect result 0\n"
                  "expect reply 'Text' == \"scripted; text\"\n"
                  "expect reply 'Chck' == true\n"
                  "expect reply 'Chce' == 2\n"
                  "expect dialogs\n"),
              0)
        << err.str();
}

// A dialog still open after its script's press (the button pressed leaves
// it open, as one whose question was cancelled does) is ended by the
// watchdog with the script's cancel id: the play ends, and the
// expectation says the watchdog ended the dialog. Before, the driver
// stopped once it had pressed and the play waited for ever.
TEST_F(ScriptDialogsRun, TheWatchdogEndsADialogThePressLeftOpen)
{
    EXPECT_EQ(run("dialog 16000 press 6 cancel 1 wait 500\n"
                  "play \"QelProbeWx_UniqueString\" display\n"
                  "expect result 0\n"
                  "expect reply 'Item' == 1\n"
                  "expect dialogs\n"),
              1)
        << err.str();
    EXPECT_NE(err.str().find("line 5: expect:"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("was ended by the watchdog"), std::string::npos) << err.str();
}

TEST_F(ScriptDialogsRun, ADialogOfAnotherResourceOrNoneFailsTheExpectation)
{
    EXPECT_EQ(run("dialog 16001 cancel 1\nplay \"QelProbeWx_UniqueString\" display\nexpect dialogs\n"), 1);
    EXPECT_NE(err.str().find("16001"), std::string::npos) << err.str();
    err.str("");
    EXPECT_EQ(run("expect dialogs\n"), 1);
    EXPECT_NE(err.str().find("no dialog"), std::string::npos) << err.str();
    err.str("");
    EXPECT_EQ(run("dialog 16000 sideways\n"), 1);
    EXPECT_NE(err.str().find("sideways"), std::string::npos) << err.str();
}

// A bundle that refuses with the dialog manager's error alert and answers
// 0: the run says what it showed, without the text's marks, and fails,
// unless the script expects the alert.
TEST_F(ScriptDialogsRun, AnErrorAlertOfTheDialogManagerFailsTheRunUnlessExpected)
{
    const std::string play = "play \"QelProbeAdm_UniqueString\" silent {'Alrt': \"Refused here.\"}\n";
    EXPECT_EQ(run(play), 1);
    EXPECT_NE(err.str().find("line 1: play: error alert: Refused here.\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("line 1: play: refused with an error alert"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("\xEF\xBB\xBF"), std::string::npos) << err.str();
    err.str("");
    EXPECT_EQ(run(play + "expect alert \"Refused here.\"\nexpect result 0\n"), 0) << err.str();
    EXPECT_NE(err.str().find("line 1: play: error alert: Refused here.\n"), std::string::npos) << err.str();
}

} // namespace
} // namespace qelhost::testing
