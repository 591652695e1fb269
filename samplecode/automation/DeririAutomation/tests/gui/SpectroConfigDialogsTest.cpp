// The spectrophotometer configuration dialogs as the preferences dialog
// runs them: each device's entries, the values taken back after OK only.
#include "DialogDriver.h"
#include "HostFixture.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dialog.h>

#include <optional>
#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

constexpr const char* kEvent = "QelProbeColorations_UniqueString";

struct Shown {
    std::vector<std::string> first, second;
    int firstSelected = -1, secondSelected = -1;
    bool hasBox = false;
};

// A null choice gives an empty list, because the loop tests the pointer before it calls GetCount.
// The capture in run relies on this when a dialog lacks the item or has another kind of control
// there.
std::vector<std::string> entries(wxChoice* choice)
{
    std::vector<std::string> out;
    for (unsigned i = 0; choice && i < choice->GetCount(); ++i)
        out.push_back(choice->GetString(i).utf8_string());
    return out;
}

class SpectroConfigDialogs : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        // A fatal failure here also skips the test body, so no test goes on to play the event
        // without its plug-in.
        ASSERT_TRUE(host().bundle("probe_colorations"));
        rgbDocument(16, 12);
    }
    // The end code and the caller's values afterwards.
    std::pair<int32_t, std::string> run(int32_t dialog, std::vector<DialogAction> actions, int32_t press,
                                        Desc params, Shown* shown = nullptr)
    {
        DialogScript script;
        // The driver is told which dialog to expect, so a different one opening does not pass as
        // this one.
        script.expectId = dialog;
        if (shown)
            script.actions.push_back({0, DialogAction::Wait, "", 0, [shown](wxDialog& d) {
                                          // The cast gives null for a missing item as well as for
                                          // one that is not a choice; both end up as an empty list
                                          // and a selection of -1.
                                          auto* first = dynamic_cast<wxChoice*>(d.FindWindow(4));
                                          auto* second = dynamic_cast<wxChoice*>(d.FindWindow(5));
                                          shown->first = entries(first);
                                          shown->second = entries(second);
                                          shown->firstSelected = first ? first->GetSelection() : -1;
                                          shown->secondSelected = second ? second->GetSelection() : -1;
                                          shown->hasBox = d.FindWindow(8) != nullptr;
                                          return true;
                                      }});
        // The caller's actions go after the capture, so shown holds the dialog as it opened,
        // before any of them changes a selection.
        for (const DialogAction& a : actions)
            script.actions.push_back(a);
        script.press = press;
        DialogDriver driver(host());
        // The script has to be queued before the event is played, since the dialog opens and
        // closes inside that call.
        driver.driveQueue({script});
        std::optional<Descriptor> reply;
        EXPECT_EQ(play(kEvent, params.i("Dlog", dialog), 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        // Without a reply there is nothing to dereference below. The -1 also fails the callers'
        // checks of the end code, which expect 1 or 2.
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return {-1, ""};
        }
        return {*reply->integer(code("Rslt")), *reply->text(code("Msgs"))};
    }
};

TEST_F(SpectroConfigDialogs, EachDeviceShowsItsEntriesAndOKTakesTheChoices)
{
    const std::vector<std::string> illuminants = {"A", "B", "C", "D50", "D55", "D65", "D75"};
    const std::vector<std::string> observers = {"2 degrees", "10 degrees"};
    // Both dialogs have the same layout, so one set of expectations serves them; the trace names
    // the one that failed.
    for (int32_t dialog : {16044, 16046}) {
        SCOPED_TRACE(dialog);
        Shown shown;
        // A stored illuminant the SpectroPad refuses is still shown selected.
        const auto [code, values] = run(dialog,
                                        {{4, DialogAction::Press, "", 5},
                                         {5, DialogAction::Press, "", 1},
                                         {8, DialogAction::Press, "", 1}},
                                        1, Desc().i("Ilum", 6).i("Obsv", 0), &shown);
        EXPECT_EQ(shown.first, illuminants);
        EXPECT_EQ(shown.second, observers);
        // Entry 6 is D75, the stored value passed in. The capture ran before the script chose
        // entry 5, so the old selection is seen here.
        EXPECT_EQ(shown.firstSelected, 6);
        EXPECT_EQ(shown.secondSelected, 0);
        EXPECT_TRUE(shown.hasBox);
        EXPECT_EQ(code, 1);
        // The values are illuminant, observer and box: entry 5 is D65, entry 1 is 10 degrees, and
        // the box is on.
        EXPECT_EQ(values, "5,1,1");
    }
    Shown shown;
    const auto [code, values] = run(16045, {{4, DialogAction::Press, "", 2}, {5, DialogAction::Press, "", 6}},
                                    1, Desc().i("Sped", 9600), &shown);
    EXPECT_EQ(shown.first,
              (std::vector<std::string>{"Serial port 1", "Serial port 2", "Serial port 3", "Serial port 4"}));
    EXPECT_EQ(shown.second,
              (std::vector<std::string>{"300", "600", "1200", "2400", "4800", "9600", "19200"}));
    // The stored speed is the number 9600, which the dialog has to find in its list: counting from
    // 0, it is entry 5.
    EXPECT_EQ(shown.secondSelected, 5);
    EXPECT_FALSE(shown.hasBox);
    EXPECT_EQ(code, 1);
    // The port comes back as its entry's index, the speed as the number the entry shows: entry 2
    // stays 2, while entry 6 becomes 19200.
    EXPECT_EQ(values, "2,19200");
}

// A speed not in the list opens on 9600's entry; Cancel and the close box
// leave the caller's values.
TEST_F(SpectroConfigDialogs, CancelKeepsTheCallersValues)
{
    Shown shown;
    // Not const, unlike the results in the test above, because std::tie assigns the second run's
    // results to the same pair.
    auto [code, values] =
        run(16045, {{5, DialogAction::Press, "", 0}}, 2, Desc().i("Port", 1).i("Sped", 1234), &shown);
    EXPECT_EQ(shown.secondSelected, 5);
    EXPECT_EQ(code, 2);
    // The script chose entry 0, 300, before Cancel; neither that nor the 9600 shown at opening
    // replaces the caller's 1234.
    EXPECT_EQ(values, "1,1234");
    std::tie(code, values) = run(16044, {{4, DialogAction::Press, "", 0}, {8, DialogAction::Press, "", 1}}, 2,
                                 Desc().i("Ilum", 4).i("Obsv", 1));
    EXPECT_EQ(code, 2);
    // The last value is the box: it was pressed on before Cancel and still comes back as 0.
    EXPECT_EQ(values, "4,1,0");
}

} // namespace
} // namespace qelhost::testing
