// The colorations plug-in's message, channel enabling, information and
// page setup dialogs in the host: the card dialogs' test bundle opens each
// (on colorations of the document's channels Paper, Red, Green and Blue
// where it needs one) and the dialog driver plays the user.
#include "DialogDriver.h"
#include "HostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

constexpr const char* kEvent = "QelProbeColorationsCards_UniqueString";
constexpr int32_t kMessage = 16012;
constexpr int32_t kEnable = 16009;

struct Reply {
    int32_t result = 0, stored = -1, height = 0;
    std::string messages, marks;
};

DialogAction press(int32_t item)
{
    return {item, DialogAction::Press, "", 0};
}
DialogAction check(std::function<void(wxDialog&)> test)
{
    return {0, DialogAction::Wait, "", 0, [test](wxDialog& d) {
                test(d);
                return true;
            }};
}
DialogScript script(int32_t id, std::vector<DialogAction> actions, int32_t pressed)
{
    DialogScript s;
    s.expectId = id;
    s.actions = std::move(actions);
    s.press = pressed;
    return s;
}
bool ticked(wxDialog& d, int32_t id)
{
    auto* box = dynamic_cast<wxCheckBox*>(d.FindWindow(std::to_string(id)));
    EXPECT_TRUE(box) << id;
    return box && box->GetValue();
}

class CardDialogs : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations_cards"));
        rgbDocument(8, 8);
    }

    Reply run(Desc params, std::vector<DialogScript> scripts)
    {
        DialogDriver driver(host());
        driver.driveQueue(std::move(scripts));
        std::optional<Descriptor> reply;
        Reply out;
        EXPECT_EQ(play(kEvent, params.s("Pref", (_dir.path() / "prefs.xml").string()), 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        for (const DialogOutcome& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return out;
        }
        out.result = *reply->integer(code("Rslt"));
        out.stored = *reply->integer(code("Stor"));
        out.height = *reply->integer(code("Hght"));
        out.messages = *reply->text(code("Msgs"));
        out.marks = *reply->text(code("Mrks"));
        return out;
    }

    qeltest::TempDir _dir;
};

Desc message()
{
    return Desc().i("Dlog", kMessage).i("Titl", 16047).i("Mesg", 16048).s("Key ", "Interface.AutoUpdateData");
}

// Only OK with the box ticked stores the flag; once stored, the question
// answers OK without showing anything.
TEST_F(CardDialogs, TheMessageIsSkippedOnlyAfterOKWithTheBoxTicked)
{
    const auto texts = check([](wxDialog& d) {
        EXPECT_EQ(dynamic_cast<wxControl*>(d.FindWindow("4"))->GetLabel(), "Automatic data update");
        EXPECT_FALSE(ticked(d, 3));
    });
    Reply r = run(message(), {script(kMessage, {texts, press(3)}, 2)});
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.stored, -1);
    r = run(message(), {script(kMessage, {}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.stored, -1);
    r = run(message(), {script(kMessage, {press(3)}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.stored, 1);
    // No dialog opens now: one would be beyond the driver's empty queue.
    r = run(message(), {});
    EXPECT_EQ(r.result, 1);
}

// A string id of 0 leaves its text empty.
TEST_F(CardDialogs, TheMessageWithoutATitleShowsNone)
{
    const auto empty = check([](wxDialog& d) {
        EXPECT_EQ(dynamic_cast<wxControl*>(d.FindWindow("4"))->GetLabel(), "");
        EXPECT_NE(dynamic_cast<wxControl*>(d.FindWindow("5"))->GetLabel(), "");
    });
    EXPECT_EQ(run(message().i("Titl", 0), {script(kMessage, {empty}, 2)}).result, 2);
}

// Rows of the document's four items start at id 10: swatch, name, design
// box, layout box. A click changes only its own bit of the shown
// coloration's item and is announced at once.
TEST_F(CardDialogs, EnablingTogglesOneBitOfTheShownColorationLive)
{
    const auto boxes = check([](wxDialog& d) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_TRUE(ticked(d, 12 + 4 * r));
            EXPECT_TRUE(ticked(d, 13 + 4 * r));
        }
        EXPECT_EQ(dynamic_cast<wxControl*>(d.FindWindow("15"))->GetLabel(), "Red");
    });
    Reply r = run(Desc().i("Dlog", kEnable).i("Mark", 0x1001), {script(kEnable, {boxes, press(16), press(21)}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "16009 16009");
    EXPECT_EQ(r.marks, "4097 4353 4609 4097;4097 4097 4097 4097");

    // Both bits set show two empty boxes; ticking one clears its bit.
    const auto off = check([](wxDialog& d) {
        EXPECT_FALSE(ticked(d, 12));
        EXPECT_FALSE(ticked(d, 13));
    });
    r = run(Desc().i("Dlog", kEnable).i("Mark", 0x300), {script(kEnable, {off, press(13)}, 1)});
    EXPECT_EQ(r.marks, "256 768 768 768;768 768 768 768");
}

// With the all-colorations box the rows reach every coloration; Cancel
// puts every mark back; the box keeps its state for the next opening, which
// applies the rows to all at once.
TEST_F(CardDialogs, EnablingForAllColorationsRestoresOnCancelAndKeepsTheBox)
{
    Reply r = run(Desc().i("Dlog", kEnable), {script(kEnable, {press(3), press(12)}, 2)});
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.messages, "16009 16009 16009");
    EXPECT_EQ(r.marks, "0 0 0 0;0 0 0 0");

    r = run(Desc().i("Dlog", kEnable), {script(kEnable, {check([](wxDialog& d) { EXPECT_TRUE(ticked(d, 3)); }),
                                                         press(13)},
                                                1)});
    EXPECT_EQ(r.marks, "512 0 0 0;512 0 0 0");

    // Switched off, the other colorations go back to their marks and the
    // rows stay on the shown one.
    r = run(Desc().i("Dlog", kEnable), {script(kEnable, {press(17), press(3)}, 1)});
    EXPECT_EQ(r.messages, "16009 16009");
    EXPECT_EQ(r.marks, "0 512 0 0;0 0 0 0");
    r = run(Desc().i("Dlog", kEnable), {script(kEnable, {check([](wxDialog& d) { EXPECT_FALSE(ticked(d, 3)); })}, 1)});
    EXPECT_EQ(r.messages, "");
}

// The dialog grows a row's height for every item; it holds 56 rows, and
// the items past them keep their marks.
TEST_F(CardDialogs, EnablingGrowsPerRowUpToFiftySixRows)
{
    const Reply four = run(Desc().i("Dlog", kEnable), {script(kEnable, {}, 1)});
    const Reply ten = run(Desc().i("Dlog", kEnable).i("Xtra", 6), {script(kEnable, {}, 1)});
    EXPECT_EQ(ten.height - four.height, 6 * 16);

    const auto rows = check([](wxDialog& d) {
        EXPECT_TRUE(d.FindWindow(std::to_string(10 + 4 * 55 + 3)));
        EXPECT_FALSE(d.FindWindow(std::to_string(10 + 4 * 56)));
    });
    const Reply many =
        run(Desc().i("Dlog", kEnable).i("Ncol", 1).i("Xtra", 56).i("Mark", 0x100), {script(kEnable, {rows, press(3), press(12)}, 1)});
    std::string expected = "0";
    for (int j = 1; j < 60; ++j)
        expected += " 256";
    EXPECT_EQ(many.marks, expected);
}

} // namespace
} // namespace qelhost::testing
