/*
 * Covers the answers that stand in for a user: queues for alerts, popups and file dialogs, timers,
 * and the mouse, colour and clock settings. The first tests fill a Responders object directly. The
 * last sets the same fields through script commands run on a host, then reads them back from the
 * host's responders.
 */
#include "HostFixture.h"

#include "Script.h"

#include <sstream>

namespace qelhost::testing {
namespace {

TEST(Responders, QueuesAnswerInTurnThenTheHeadlessDefault)
{
    Responders r;
    r.alertButtons = {2, 1};
    EXPECT_EQ(r.alert(1), 2);
    EXPECT_EQ(r.alert(1), 1);
    // With the queue empty an alert answers with its own argument: 1 gave 2 and then 1 from the
    // queue, 7 gives 7.
    EXPECT_EQ(r.alert(7), 7);
    r.popupChoices = {3};
    EXPECT_EQ(r.popup(), 3);
    EXPECT_EQ(r.popup(), -1);
    r.fileAnswers = {std::string("/tmp/a.pub"), std::nullopt};
    EXPECT_EQ(r.fileDialog("x.pub"), "/tmp/a.pub");
    EXPECT_EQ(r.fileDialog("y.pub"), std::nullopt);
    // The second answer was a queued cancel, the third an empty queue. Both give nullopt, so the
    // proposed paths are what show that three dialogs asked.
    EXPECT_EQ(r.fileDialog("z.pub"), std::nullopt);
    EXPECT_EQ(r.proposedPaths, (std::vector<std::string>{"x.pub", "y.pub", "z.pub"}));
    EXPECT_FALSE(r.track());
    EXPECT_EQ(r.displays.size(), 2u);
    EXPECT_THROW(modifierBit("hyper"), HostError);
}

TEST(Responders, TimersFireOnlyWhenAskedAndMayRemoveOneAnother)
{
    Responders r;
    int a = 0, b = 0;
    int32_t second = 0;
    // The callback holds second by reference because the number is only assigned after this timer
    // is added. Once fired, it removes the other timer in the middle of the round, so one timer
    // runs and b stays 0.
    r.addTimer([&] {
        ++a;
        r.removeTimer(second);
    });
    second = r.addTimer([&] { ++b; });
    EXPECT_EQ(a, 0);
    EXPECT_EQ(r.fireTimers(), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

class ScriptedResponders : public HostFixture {};

TEST_F(ScriptedResponders, ScriptsSetEveryAnswer)
{
    const std::string script = "alert 2 1 ; popup 4 ; file /tmp/out.pub cancel ; modifiers shift command\n"
                               "track 10,20,down 30,40,up ; picker 255 0 10 ; clock 600 ; abort yes\n"
                               "expect beeps 0\n";
    // No dialog asks for the file answers queued: the run says so, and
    // every answer stays set.
    std::ostringstream err;
    ASSERT_EQ(ScriptRunner(host()).run(parseScript(script), err), 1) << err.str();
    EXPECT_EQ(err.str(), "line 1: file: the answer \"/tmp/out.pub\" was never asked for by a file dialog; a name "
                         "with blanks is written in double quotes\n");
    Responders& r = host().responders();
    EXPECT_EQ(r.alertButtons, (std::deque<int32_t>{2, 1}));
    EXPECT_EQ(r.popupChoices, (std::deque<int32_t>{4}));
    ASSERT_EQ(r.fileAnswers.size(), 2u);
    EXPECT_EQ(r.fileAnswers[0], "/tmp/out.pub");
    EXPECT_EQ(r.fileAnswers[1], std::nullopt);
    // 9 is 8 + 1, the bits of the two named keys combined.
    EXPECT_EQ(r.modifiers, 9u);
    ASSERT_EQ(r.tracker.size(), 2u);
    EXPECT_EQ(r.tracker[0].where.h, 10);
    EXPECT_EQ(r.tracker[0].where.v, 20);
    EXPECT_TRUE(r.tracker[0].down);
    EXPECT_FALSE(r.tracker[1].down);
    EXPECT_EQ(*r.pickedColor, (std::array<uint8_t, 3>{255, 0, 10}));
    EXPECT_EQ(host().ticks, 600u);
    EXPECT_EQ(host().abortScript, std::vector<bool>{true});
    EXPECT_EQ(r.pickedSpace, 0);
    // The answer's space named before its components; CMYK has a fourth.
    std::ostringstream named;
    // The file answers left queued by the first run do not fail this one.
    ASSERT_EQ(ScriptRunner(host()).run(parseScript("picker cmyk 1 2 3 4"), named), 0) << named.str();
    EXPECT_EQ(*r.pickedColor, (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(r.pickedSpace, 2);
    // The picked colour holds three components, so the fourth is kept apart.
    EXPECT_EQ(r.pickedBlack, 4);
    ASSERT_EQ(ScriptRunner(host()).run(parseScript("picker lab 128 138 108"), named), 0) << named.str();
    EXPECT_EQ(r.pickedSpace, 3);
    EXPECT_EQ(*r.pickedColor, (std::array<uint8_t, 3>{128, 138, 108}));
    // Each is run alone, so one refusal cannot hide another. They cover a missing button state,
    // unknown words, a component over 255, too few or too many components, and a beep count that
    // is not met.
    for (const char* bad : {"track 10,20", "modifiers hyper", "picker 256 0 0", "picker cmyk 1 2 3", "picker lab 1 2",
                            "picker 1 2 3 4", "abort maybe", "expect beeps 2"}) {
        std::ostringstream e;
        EXPECT_EQ(ScriptRunner(host()).run(parseScript(bad), e), 1) << bad;
    }
}

} // namespace
} // namespace qelhost::testing
