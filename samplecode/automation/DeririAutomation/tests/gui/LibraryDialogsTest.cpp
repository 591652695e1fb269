// The colour library list's own dialogs in the host, opened by the test
// bundle as the list opens them: the colour sort dialog (16021) with its
// mode's radio, OK and Cancel and its position key, and the stripe count
// dialog (16029) with its ranges by instrument type and its stored count
// and whole-millimetre width.
#include "DialogDriver.h"
#include "HostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <optional>
#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

constexpr const char* kEvent = "QelProbeColorations_UniqueString";
constexpr int32_t kSort = 16021, kStripes = 16029, kViewGrid = 16027;

struct Reply {
    int32_t result = -1;
    std::string messages;
    int32_t savedTop = 0, savedLeft = 0;
};

DialogAction press(int32_t item)
{
    return {item, DialogAction::Press, "", 0};
}

DialogAction enter(int32_t item, const std::string& text)
{
    return {item, DialogAction::Enter, text, 0};
}

class LibraryDialogs : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations"));
        rgbDocument(8, 8);
    }
    Reply run(Desc params, int32_t dialog, std::vector<DialogAction> actions, int32_t end,
              std::function<bool(wxDialog&)> look = {})
    {
        DialogScript script;
        script.expectId = dialog;
        if (look)
            script.actions.push_back({0, DialogAction::Wait, "", 0, look});
        for (const DialogAction& a : actions)
            script.actions.push_back(a);
        script.press = end;
        DialogDriver driver(host());
        driver.driveQueue({script});
        std::optional<Descriptor> reply;
        EXPECT_EQ(play(kEvent, params.i("Dlog", dialog), 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        for (const DialogOutcome& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        Reply out;
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return out;
        }
        out.result = *reply->integer(code("Rslt"));
        out.messages = *reply->text(code("Msgs"));
        out.savedTop = *reply->integer(code("SvTp"));
        out.savedLeft = *reply->integer(code("SvLf"));
        return out;
    }
    std::string prefs(const std::string& name) { return (dir.path() / name).string(); }

    qeltest::TempDir dir;
};

// Which of the four radios are on, as "0010".
std::string radios(wxDialog& dialog)
{
    std::string on;
    for (int id = 3; id <= 6; ++id) {
        auto* radio = dynamic_cast<wxRadioButton*>(dialog.FindWindow(id));
        on += radio && radio->GetValue() ? "1" : "0";
    }
    return on;
}

TEST_F(LibraryDialogs, SortDialogShowsTheModeAndOKGivesTheChosenOne)
{
    std::string shown;
    auto look = [&](wxDialog& d) {
        shown = radios(d);
        return true;
    };
    Reply r = run(Desc().i("Mode", 3), kSort, {}, 1, look);
    EXPECT_EQ(shown, "0010");
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "3");

    r = run(Desc().i("Mode", 1), kSort, {press(6)}, 1, look);
    EXPECT_EQ(shown, "1000");
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "4");

    // A mode outside 1 to 4 is no radio's: OK without a click gives it back
    // unchanged (the toolkit keeps one radio of a group on).
    r = run(Desc().i("Mode", 9), kSort, {}, 1);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "9");
}

// Cancel ends at once, whatever was clicked; the opener keeps its mode
// because it reads the dialog's only after OK.
TEST_F(LibraryDialogs, SortDialogCancelEndsWithTwo)
{
    const Reply r = run(Desc().i("Mode", 1), kSort, {press(4)}, 2);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.messages, "2"); // the dialog's own, which the opener does not read
}

TEST_F(LibraryDialogs, SortDialogStoresItsPlaceAndOpensThere)
{
    const std::string file = prefs("sort.xml");
    const Reply first = run(Desc().s("Pref", file), kSort, {}, 1);
    ASSERT_NE(first.savedTop, -32768);
    const Reply placed =
        run(Desc().s("Pref", prefs("placed.xml")).i("PosT", 200).i("PosL", 300).i("PosB", 430).i("PosR", 600),
            kSort, {}, 1);
    EXPECT_EQ(placed.savedTop, 200);
    EXPECT_EQ(placed.savedLeft, 300);
}

struct StripeLook {
    std::string count, width;
    bool widthEnabled = false;
};

TEST_F(LibraryDialogs, StripeDialogFollowsTheInstrumentType)
{
    StripeLook shown;
    auto look = [&](wxDialog& d) {
        auto* count = dynamic_cast<wxTextCtrl*>(d.FindWindow(3));
        auto* width = dynamic_cast<wxTextCtrl*>(d.FindWindow(4));
        shown.count = count ? count->GetValue().utf8_string() : "";
        shown.width = width ? width->GetValue().utf8_string() : "";
        shown.widthEnabled = width && width->IsEnabled();
        return true;
    };
    // The i1: at most 64 patches, so OK with 120 keeps the dialog open; no width.
    Reply r = run(Desc().s("Pref", prefs("i1.xml")).i("SpTy", 3), kStripes,
                  {enter(3, "120"), press(1), enter(3, "64")}, 1, look);
    EXPECT_EQ(shown.count, "16");
    EXPECT_FALSE(shown.widthEnabled);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "64,15.00;64,15");

    // SpectroBridge: up to 99 patches and a width of 1 to 600 mm.
    r = run(Desc().s("Pref", prefs("bridge.xml")).i("SpTy", 7), kStripes, {enter(3, "100"), press(1), enter(3, "99")},
            1, look);
    EXPECT_TRUE(shown.widthEnabled);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "99,15.00;99,15");
    r = run(Desc().s("Pref", prefs("bridge.xml")).i("SpTy", 7), kStripes, {enter(4, "601"), press(1), enter(4, "600")},
            1);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "99,600.00;99,600");

    // Without an instrument the count has no limit.
    r = run(Desc().s("Pref", prefs("none.xml")), kStripes, {enter(3, "500")}, 1, look);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages.substr(0, 4), "500,");
}

// The width is stored in whole millimetres and shows so the next time;
// Cancel ends at once and stores nothing.
TEST_F(LibraryDialogs, StripeDialogStoresWholeMillimetresAndCancelStoresNothing)
{
    const std::string file = prefs("width.xml");
    Reply r = run(Desc().s("Pref", file).i("SpTy", 7), kStripes, {enter(3, "12"), enter(4, "15.7")}, 1);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "12,15.70;12,15");

    std::string width;
    r = run(Desc().s("Pref", file).i("SpTy", 7), kStripes, {}, 2, [&](wxDialog& d) {
        auto* item = dynamic_cast<wxTextCtrl*>(d.FindWindow(4));
        width = item ? item->GetValue().utf8_string() : "";
        return true;
    });
    EXPECT_EQ(width, "15");
    EXPECT_EQ(r.result, 2);

    r = run(Desc().s("Pref", prefs("cancel.xml")).i("SpTy", 7), kStripes, {enter(3, "40")}, 2);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.messages, "16,15.00;-1,-1");
}

// The view grid dialog offers only the grids that fit the panel, at most 8
// each way: OK with more keeps it open; it opens on the values given.
TEST_F(LibraryDialogs, ViewGridDialogOffersOnlyGridsThatFit)
{
    std::string columns, rows;
    auto look = [&](wxDialog& d) {
        auto* c = dynamic_cast<wxTextCtrl*>(d.FindWindow(3));
        auto* r = dynamic_cast<wxTextCtrl*>(d.FindWindow(4));
        columns = c ? c->GetValue().utf8_string() : "";
        rows = r ? r->GetValue().utf8_string() : "";
        return true;
    };
    // 100 wide with no library open: 11 columns by the formula, so 8; 500
    // high: 3 rows of 150.
    Reply r = run(Desc().i("Cols", 2).i("Rows", 1).i("MaxW", 100).i("MaxH", 500), kViewGrid,
                  {enter(4, "4"), press(1), enter(4, "3"), enter(3, "9"), press(1), enter(3, "8")}, 1, look);
    EXPECT_EQ(columns, "2");
    EXPECT_EQ(rows, "1");
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "8,3;8,3");

    // 1500 high still allows only 8 rows; Cancel ends at once.
    r = run(Desc().i("MaxW", 2000).i("MaxH", 1500).i("MinW", 300), kViewGrid, {enter(3, "9")}, 2);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.messages.substr(r.messages.find(';')), ";6,8");
}

} // namespace
} // namespace qelhost::testing
