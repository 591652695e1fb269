// The contrast and automatic separation dialogs in the host, driven as the
// user drives them through a test bundle that opens them from a play: the
// contrast applied live on every change and announced once a change, the
// slider's drag moving only the number, the spot box disabling the values,
// Cancel keeping what was applied; the automatic options with the palette
// rule, the method's disabled items, the paired sliders and numbers, the
// keyboard order, OK copying and Cancel leaving the record.
#include "DialogDriver.h"
#include "HostFixture.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <functional>
#include <optional>

namespace {

// Packs a four-letter key with its first letter in the top byte, so "Dlog" gives 0x446C6F67. The
// array bound of 5 counts the closing zero, so a literal of another length does not compile. The
// step through uint8_t keeps a negative char from spreading sign bits over the other letters.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

const char* const kEvent = "QelProbeVaricompDialogs_UniqueString";

using qelhost::DialogAction;

// The helpers return plain values, so a check can copy the state of the dialog's items while it is
// open and the test can compare the copies after run() has returned. Lambdas may therefore capture
// the test's locals by reference.
class VaricompDialogs : public qelhost::testing::HostFixture {
protected:
    // Plays the probe on the dialog with the parameters and the script.
    qelhost::Descriptor run(int32_t dialog, std::vector<std::pair<uint32_t, int32_t>> values,
                            qelhost::DialogScript script)
    {
        // The values travel as integer parameters under their keys. A key left out takes the
        // default of the probe bundle, for example 0 for Extd and 2 for MinS.
        qelhost::Descriptor in;
        in.put(K("Dlog"), qelhost::Item::integer(dialog));
        for (auto [key, value] : values)
            in.put(key, qelhost::Item::integer(value));
        // Changes only the copy taken by value, so a test can hand the same script to a second
        // run.
        script.expectId = dialog;
        qelhost::DialogDriver driver(host());
        // The script has to be in place before play(), because the bundle builds its reply only
        // after the dialog's Run() has returned.
        driver.drive(script);
        std::optional<qelhost::Descriptor> reply;
        EXPECT_EQ(play(kEvent, in, 1, &reply), 0);
        EXPECT_TRUE(driver.found());
        EXPECT_TRUE(driver.failure().empty()) << driver.failure();
        // With no reply an empty descriptor goes back, so the tests' value_or fallbacks, such as
        // -999, fail the comparisons instead of an empty optional being read.
        return reply ? *reply : qelhost::Descriptor();
    }
    // Wraps a test as an action that names item 0 and presses nothing. Placed between two user
    // actions, it sees the dialog as the earlier one left it.
    static DialogAction check(std::function<bool(wxDialog&)> test)
    {
        return {0, DialogAction::Wait, "", 0, std::move(test)};
    }
    // An item that does not exist gives false, the same answer as a disabled one.
    static bool enabled(wxDialog& d, int id) { return d.FindWindow(id) && d.FindWindow(id)->IsEnabled(); }
    static std::string text(wxDialog& d, int id)
    {
        auto* field = dynamic_cast<wxTextCtrl*>(d.FindWindow(id));
        return field ? field->GetValue().utf8_string() : "";
    }
    // Gives -1 for a missing item or one of another class, a value none of the tests expects.
    static int slider(wxDialog& d, int id)
    {
        auto* s = dynamic_cast<wxSlider*>(d.FindWindow(id));
        return s ? s->GetValue() : -1;
    }
};

TEST_F(VaricompDialogs, TheContrastFollowsTheSliderOnReleaseAndAnnouncesOnce)
{
    std::string numberAtOpen;
    int sliderAtOpen = -1;
    std::string numberAfterDrag;
    qelhost::DialogScript script;
    script.actions.push_back(check([&](wxDialog& d) {
        numberAtOpen = text(d, 4);
        sliderAtOpen = slider(d, 3);
        return true;
    }));
    // Item 3 is the slider and item 4 its number. The following check shows the number already at
    // 50, while the message list read at the end shows a single announcement for the whole
    // gesture.
    script.actions.push_back({3, DialogAction::Slide, "", 50});
    script.actions.push_back(check([&](wxDialog& d) {
        numberAfterDrag = text(d, 4);
        return true;
    }));
    script.press = 1;
    const qelhost::Descriptor reply = run(16011, {{K("Cntr"), 0}}, script);
    EXPECT_EQ(numberAtOpen, "100") << "contrast 0 shows as 100";
    EXPECT_EQ(sliderAtOpen, 100);
    EXPECT_EQ(numberAfterDrag, "50");
    EXPECT_EQ(reply.integer(K("Rslt")).value_or(-999), 1);
    // The shown value runs against the stored one: 50 x 2.55 is 127.5, adding 0.5 gives 128, and
    // 255 - 128 leaves 127.
    EXPECT_EQ(reply.integer(K("Cntr")).value_or(-999), 127) << "255 - trunc(50 x 2.55 + 0.5)";
    EXPECT_EQ(reply.text(K("Msgs")).value_or("?"), "16123:127,0;") << "applied and announced once, on release";
    EXPECT_EQ(reply.text(K("Echo")).value_or("?"), "") << "the announcer does not hear itself";
}

TEST_F(VaricompDialogs, TheSpotBoxDisablesTheValuesAndCancelKeepsWhatWasApplied)
{
    // Both flags start at the opposite of what is expected, so a check that never ran would fail
    // the test.
    bool valuesOff = true, valuesOffAfterSpot = false;
    qelhost::DialogScript script;
    // Typing 1 stores 252: 1 x 2.55 + 0.5 is 3.05, cut to 3, and 255 - 3 is 252. The first
    // announcement carries that with spot 0, the second the same contrast with spot 1.
    script.actions.push_back({4, DialogAction::Enter, "1", 0});
    script.actions.push_back(check([&](wxDialog& d) {
        valuesOff = !enabled(d, 3) || !enabled(d, 4);
        return true;
    }));
    script.actions.push_back({7, DialogAction::Press, "", 0});
    script.actions.push_back(check([&](wxDialog& d) {
        valuesOffAfterSpot = !enabled(d, 3) && !enabled(d, 4);
        // The disabled slider must still stand at 1, so ticking the spot box does not reset the
        // contrast.
        return slider(d, 3) == 1;
    }));
    script.press = 2;
    const qelhost::Descriptor reply = run(16011, {{K("Cntr"), 0}}, script);
    EXPECT_FALSE(valuesOff);
    EXPECT_TRUE(valuesOffAfterSpot);
    EXPECT_EQ(reply.integer(K("Rslt")).value_or(-999), 2);
    EXPECT_EQ(reply.text(K("Msgs")).value_or("?"), "16123:252,0;16123:252,1;") << "every user change is applied at once";
    EXPECT_EQ(reply.integer(K("Cntr")).value_or(-999), 252) << "undoing is the caller's";
    EXPECT_EQ(reply.integer(K("Spot")).value_or(-999), 1);
}

TEST_F(VaricompDialogs, ASpotSeparationOpensWithItsValuesDisabled)
{
    bool valuesOff = false;
    qelhost::DialogScript script;
    script.actions.push_back(check([&](wxDialog& d) {
        valuesOff = !enabled(d, 3) && !enabled(d, 4);
        return true;
    }));
    script.press = 2;
    const qelhost::Descriptor reply = run(16011, {{K("Cntr"), 128}, {K("Spot"), 1}}, script);
    EXPECT_TRUE(valuesOff);
    // Setting up the items from a spot separation is not a user change, so opening and cancelling
    // announce nothing.
    EXPECT_EQ(reply.text(K("Msgs")).value_or("?"), "");
}

TEST_F(VaricompDialogs, ThePaletteMethodDisablesTheSearchAndOkCopiesTheRecord)
{
    int subGroupsAtOpen = -1;
    std::string subGroupsNumber;
    bool paletteOffered = false, searchOff = false;
    qelhost::DialogScript script;
    script.actions.push_back(check([&](wxDialog& d) {
        subGroupsAtOpen = slider(d, 5);
        subGroupsNumber = text(d, 11);
        paletteOffered = enabled(d, 3);
        return true;
    }));
    script.actions.push_back({3, DialogAction::Press, "", 0});
    script.actions.push_back(check([&](wxDialog& d) {
        searchOff = true;
        // One enabled item is enough to turn the result false. Items 5 and 11 are the slider and
        // number of the sub-group maximum, 10 and 9 those of the minimum share.
        for (int id : {5, 11, 6, 9, 10})
            searchOff = searchOff && !enabled(d, id);
        return true;
    }));
    script.press = 1;
    const qelhost::Descriptor reply =
        run(16040, {{K("Meth"), 1}, {K("MaxS"), 0}, {K("PalC"), 32}, {K("MinS"), 5}, {K("Rsvd"), 7}}, script);
    EXPECT_EQ(subGroupsAtOpen, 1) << "a maximum of 0 opens as 1";
    EXPECT_EQ(subGroupsNumber, "1");
    EXPECT_TRUE(paletteOffered) << "32 colours leave the choice free";
    EXPECT_TRUE(searchOff);
    EXPECT_EQ(reply.integer(K("Rslt")).value_or(-999), 1);
    EXPECT_EQ(reply.integer(K("Meth")).value_or(-999), 0);
    EXPECT_EQ(reply.integer(K("MaxS")).value_or(-999), 1) << "copied; the caller replaces it for the palette method";
    EXPECT_EQ(reply.integer(K("MinS")).value_or(-999), 5);
    EXPECT_EQ(reply.integer(K("Rsvd")).value_or(-999), 7) << "carried through";
    // Only the two number fields are in the keyboard order, the sub-group maximum before the
    // minimum share.
    EXPECT_EQ(reply.text(K("TabO")).value_or("?"), "11,9");
}

TEST_F(VaricompDialogs, TheSlidersAndNumbersFollowEachOtherAndCancelLeavesTheRecord)
{
    std::string shareNumber;
    int subGroupsSlider = -1;
    bool paletteOffered = true, searchChosen = false;
    qelhost::DialogScript script;
    script.actions.push_back(check([&](wxDialog& d) {
        paletteOffered = enabled(d, 3);
        auto* search = dynamic_cast<wxRadioButton*>(d.FindWindow(4));
        searchChosen = search && search->GetValue();
        return true;
    }));
    // The pairs are driven from opposite ends: the share's slider must move its number to 7, and
    // the typed sub-group number must move its slider to 3.
    script.actions.push_back({10, DialogAction::Slide, "", 7});
    script.actions.push_back({11, DialogAction::Enter, "3", 0});
    // Items 6 and 7 are pressed once each, and the run ended by OK finds both flags turned over:
    // Extd from its default 0 to 1, Ligh from 1 to 0.
    script.actions.push_back({6, DialogAction::Press, "", 0});
    script.actions.push_back({7, DialogAction::Press, "", 0});
    script.actions.push_back(check([&](wxDialog& d) {
        shareNumber = text(d, 9);
        subGroupsSlider = slider(d, 5);
        return true;
    }));
    script.press = 2;
    const std::vector<std::pair<uint32_t, int32_t>> record = {
        {K("Meth"), 0}, {K("MaxS"), 2}, {K("PalC"), 33}, {K("MinS"), 2}, {K("Ligh"), 1}};
    const qelhost::Descriptor cancelled = run(16040, record, script);
    EXPECT_FALSE(paletteOffered) << "33 colours: no palette method";
    EXPECT_TRUE(searchChosen);
    EXPECT_EQ(shareNumber, "7");
    EXPECT_EQ(subGroupsSlider, 3);
    EXPECT_EQ(cancelled.integer(K("Rslt")).value_or(-999), 2);
    EXPECT_EQ(cancelled.integer(K("Meth")).value_or(-999), 0) << "the record is untouched";
    EXPECT_EQ(cancelled.integer(K("MinS")).value_or(-999), 2);
    EXPECT_EQ(cancelled.integer(K("MaxS")).value_or(-999), 2);

    // Only the closing button changes. The bundle builds a new record for each play, so this run
    // starts from the same values and the differences come from OK alone.
    script.press = 1;
    const qelhost::Descriptor taken = run(16040, record, script);
    EXPECT_EQ(taken.integer(K("Meth")).value_or(-999), 1);
    EXPECT_EQ(taken.integer(K("MinS")).value_or(-999), 7);
    EXPECT_EQ(taken.integer(K("MaxS")).value_or(-999), 3);
    EXPECT_EQ(taken.integer(K("Extd")).value_or(-999), 1);
    EXPECT_EQ(taken.integer(K("Ligh")).value_or(-999), 0);
}

} // namespace
