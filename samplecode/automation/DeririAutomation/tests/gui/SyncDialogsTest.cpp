// The synchronisation review dialogs in the host, opened by the dialog test
// bundle over the document's coloration and a synchronised copy of it: one
// row an item with the library name and, by colour, the difference labelled
// by method; the row states of locked, disabled and not-found items; a
// toggle announced to the other listeners but not the opener's; the preview
// switch; OK keeping what is shown; the dialog grown by the rows; at most
// 56 rows and a 32-bit not-found mask.
#include "DialogDriver.h"
#include "HostFixture.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

constexpr const char* kEvent = "QelProbeColorations_UniqueString";
constexpr int32_t kByName = 16004, kByColour = 16005;

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> out(1);
    for (char c : text)
        if (c == separator)
            out.emplace_back();
        else
            out.back() += c;
    return out;
}

std::map<std::string, std::string> pairs(const std::string& text)
{
    std::map<std::string, std::string> out;
    for (const std::string& part : split(text, ';'))
        if (const size_t eq = part.find('='); eq != std::string::npos)
            out[part.substr(0, eq)] = part.substr(eq + 1);
    return out;
}

std::string names(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? ";L" : "L") + std::to_string(i);
    return out;
}

struct Reply {
    int32_t result = 0;
    std::map<std::string, std::string> state;
    std::vector<std::string> rows() const { return split(state.at("Texts"), '/'); }
    std::string states() const { return state.at("States"); }
    std::string edited() const { return state.at("Edited"); }
};

class SyncDialogs : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations"));
        rgbDocument(8, 8);
    }
    Reply run(int32_t dialog, Desc params, std::vector<DialogAction> actions, int32_t pressed)
    {
        params.i("Dlog", dialog);
        DialogScript script;
        script.expectId = dialog;
        script.actions = std::move(actions);
        script.press = pressed;
        DialogDriver driver(host());
        driver.driveQueue({script});
        std::optional<Descriptor> reply;
        Reply out;
        EXPECT_EQ(play(kEvent, params, 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return out;
        }
        out.result = *reply->integer(code("Rslt"));
        out.state = pairs(*reply->text(code("Opts")));
        return out;
    }
};

DialogAction press(int32_t item) { return {item, DialogAction::Press, "", 0}; }
DialogAction check(std::function<void(wxDialog&)> test)
{
    return {0, DialogAction::Wait, "", 0, [test](wxDialog& d) {
                test(d);
                return true;
            }};
}
bool enabled(wxDialog& d, long id)
{
    wxWindow* w = d.FindWindow(std::to_string(id));
    return w && w->IsEnabled();
}

TEST_F(SyncDialogs, ByColourEveryRowTakesTheLibraryWithItsLabelledDifference)
{
    Reply r = run(kByColour, Desc().s("SyNm", names(8)).i("SyMt", 1), {}, 1);
    EXPECT_EQ(r.result, 1);
    const int rows = std::stoi(r.state.at("Rows"));
    ASSERT_GE(rows, 2);
    EXPECT_EQ(r.state.at("First"), "11");
    // Row 0 is the paper, a "Disable" channel: it keeps its prior item.
    const std::vector<std::string> states = split(r.states(), ',');
    ASSERT_EQ(int(states.size()), rows);
    EXPECT_EQ(states[0], "0");
    for (int i = 1; i < rows; ++i)
        EXPECT_EQ(states[size_t(i)], "1") << i;
    const std::vector<std::string> texts = r.rows();
    ASSERT_EQ(int(texts.size()), rows);
    const std::regex difference(R"(\d+\.\d\d CMC1)");
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string> row = split(texts[size_t(i)], '|');
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(row[1], "L" + std::to_string(i));
        EXPECT_TRUE(std::regex_match(row[2], difference)) << row[2];
    }
    // The last item kept its colour: no difference.
    EXPECT_EQ(split(texts.back(), '|')[2], "0.00 CMC1");
    // The resource's height less one row, and one row for every item.
    // The resource's height (150) less one row, and one row height (16 at
    // scale 1) for every item.
    EXPECT_EQ(std::stoi(r.state.at("Height")), 150 - 16 + 16 * rows);
    EXPECT_EQ(r.state.at("RowStep"), "16");
    // At scale 1.5 a row is 24 high.
    const Reply scaled = run(kByColour, Desc().s("SyNm", names(8)).i("Scal", 150), {}, 1);
    EXPECT_EQ(scaled.state.at("RowStep"), "24");
    const std::vector<std::string> edited = split(r.edited(), ',');
    ASSERT_EQ(int(edited.size()), rows);
    for (int i = 0; i < rows; ++i)
        EXPECT_EQ(edited[size_t(i)], i == 0 ? "0" : "1") << i;
    // The opening's announcement reached the other listener only.
    EXPECT_EQ(split(r.state.at("Heard"), ',')[0], "0");
    EXPECT_NE(split(r.state.at("Heard"), ',')[1], "0");
}

// A toggle chooses the prior item and is announced; with the preview off the
// edited coloration is the prior one, and OK keeps what it shows.
TEST_F(SyncDialogs, TogglesAndThePreviewSwitchDecideWhatOKKeeps)
{
    Reply r = run(kByColour, Desc().s("SyNm", names(8)), {press(11 + 4)}, 1);
    std::vector<std::string> edited = split(r.edited(), ',');
    ASSERT_GE(edited.size(), 3u);
    EXPECT_EQ(edited[0], "0"); // the paper
    EXPECT_EQ(edited[1], "0");
    EXPECT_EQ(edited[2], "1");
    ASSERT_GE(split(r.states(), ',').size(), 2u);
    EXPECT_EQ(split(r.states(), ',')[1], "0");
    EXPECT_EQ(split(r.state.at("Heard"), ','), (std::vector<std::string>{"0", "2"}));

    r = run(kByColour, Desc().s("SyNm", names(8)), {press(3)}, 1);
    for (const std::string& e : split(r.edited(), ','))
        EXPECT_EQ(e, "0");

    // A locked coloration: every row keeps the prior item, no box can change it.
    bool boxesOff = true;
    r = run(kByColour, Desc().s("SyNm", names(8)).b("CLck", true), {check([&](wxDialog& d) {
                for (long id = 11; d.FindWindow(std::to_string(id)); id += 4)
                    boxesOff = boxesOff && !enabled(d, id);
            })},
            1);
    EXPECT_TRUE(boxesOff);
    for (const std::string& e : split(r.edited(), ','))
        EXPECT_EQ(e, "0");
}

// By name: a channel without a record, or without a name, shows the
// not-found text and is disabled; a "Disable" channel keeps its prior item.
TEST_F(SyncDialogs, ByNameRowsWithoutARecordShowNotFoundAndAreDisabled)
{
    // Rows: 0 the paper (a "Disable" channel), 1 Red, 2 Green, 3 Blue.
    bool rowOneOff = false, rowThreeOn = false;
    const Reply r = run(kByName, Desc().s("SyNm", "L0;L1;;L3").i("SyMk", 2),
                        {check([&](wxDialog& d) {
                            rowOneOff = !enabled(d, 10 + 3) && !enabled(d, 10 + 3 + 1) && !enabled(d, 10 + 3 + 2);
                            rowThreeOn = enabled(d, 10 + 9) && enabled(d, 10 + 9 + 1);
                        })},
                        1);
    EXPECT_EQ(r.state.at("First"), "10");
    EXPECT_TRUE(rowOneOff);
    EXPECT_TRUE(rowThreeOn);
    const std::vector<std::string> states = split(r.states(), ',');
    ASSERT_GE(states.size(), 4u);
    ASSERT_GE(r.rows().size(), 4u);
    EXPECT_EQ(states[0], "0");
    EXPECT_EQ(states[1], "0");
    EXPECT_EQ(states[2], "0");
    EXPECT_EQ(states[3], "1");
    const std::vector<std::string> texts = r.rows();
    EXPECT_EQ(split(texts[0], '|')[1], "L0");
    EXPECT_EQ(split(texts[1], '|')[1], "Not found");
    EXPECT_EQ(split(texts[2], '|')[1], "Not found");
    EXPECT_EQ(split(texts[3], '|')[1], "L3");
    const std::vector<std::string> edited = split(r.edited(), ',');
    ASSERT_GE(edited.size(), 4u);
    EXPECT_EQ(edited[0], "0");
    EXPECT_EQ(edited[1], "0");
    EXPECT_EQ(edited[3], "1");
}

// At most 56 rows: further items keep the synchronisation's result; items
// from the 33rd on are never marked by the 32-bit mask.
TEST_F(SyncDialogs, FiftySixRowsAtMostAndAThirtyTwoBitMask)
{
    const Reply r = run(kByName, Desc().s("SyNm", names(64)).i("SyMk", -1).i("Xtra", 60), {}, 1);
    EXPECT_EQ(r.state.at("Rows"), "56");
    const std::vector<std::string> states = split(r.states(), ',');
    ASSERT_EQ(states.size(), 56u);
    for (size_t i = 0; i < 56; ++i)
        EXPECT_EQ(states[i], i < 32 ? "0" : "1") << i; // row 0, the paper, has bit 0 too
    const std::vector<std::string> edited = split(r.edited(), ',');
    ASSERT_GT(edited.size(), 56u);
    for (size_t i = 56; i < edited.size(); ++i)
        EXPECT_EQ(edited[i], "1") << i;
}

} // namespace
} // namespace qelhost::testing
