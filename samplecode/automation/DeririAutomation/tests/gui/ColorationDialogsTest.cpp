// The colorations plug-in's dialogs in the host: the dialog test bundle
// opens each on a coloration of the document's channels (Paper, Red,
// Green, Blue of an RGB document) and the dialog driver plays the user.
#include "DialogDriver.h"
#include "HostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

using Colour = std::array<int, 3>;
constexpr Colour kBlack{0, 0, 0};
constexpr const char* kEvent = "QelProbeColorations_UniqueString";
constexpr int32_t kHSL = 16025;

std::vector<Colour> colours(const std::string& text)
{
    std::vector<Colour> out;
    std::stringstream s(text);
    for (std::string part; std::getline(s, part, ';');) {
        Colour c{};
        std::stringstream(part) >> c[0] >> c[1] >> c[2];
        out.push_back(c);
    }
    return out;
}

bool near(const Colour& a, const Colour& b)
{
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > 2)
            return false;
    return true;
}

struct Reply {
    int32_t result = 0;
    std::string messages, look;
    std::vector<Colour> colours;
    bool same = false;
    int32_t savedTop = 0, savedLeft = 0;
};

class ColorationDialogs : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations"));
        rgbDocument(8, 8);
    }

    // Plays the bundle with the parameters and one script a dialog.
    Reply run(Desc params, std::vector<DialogScript> scripts)
    {
        DialogDriver driver(host());
        driver.driveQueue(std::move(scripts));
        std::optional<Descriptor> reply;
        Reply out;
        EXPECT_EQ(play(kEvent, params, 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        for (const DialogOutcome& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return out;
        }
        out.result = *reply->integer(code("Rslt"));
        out.messages = *reply->text(code("Msgs"));
        out.look = *reply->text(code("Look"));
        out.colours = colours(*reply->text(code("Cols")));
        out.same = *reply->boolean(code("Same"));
        out.savedTop = *reply->integer(code("SvTp"));
        out.savedLeft = *reply->integer(code("SvLf"));
        return out;
    }

    static DialogScript hsl(std::vector<DialogAction> actions, int32_t press)
    {
        DialogScript script;
        script.expectId = kHSL;
        script.actions = std::move(actions);
        script.press = press;
        return script;
    }
};

DialogAction enter(int32_t item, const std::string& text)
{
    return {item, DialogAction::Enter, text, 0};
}
DialogAction slide(int32_t item, int32_t value)
{
    return {item, DialogAction::Slide, "", value};
}
DialogAction press(int32_t item)
{
    return {item, DialogAction::Press, "", 0};
}

// The shift lands on every item, the one given item whatever the
// selection says, or the selected items.
TEST_F(ColorationDialogs, TheHSLShiftReachesItsTargets)
{
    struct Case {
        const char* name;
        Desc params;
        std::vector<int> black;
    };
    const Case cases[] = {
        {"all", Desc().i("Dlog", kHSL).b("All ", true), {0, 1, 2, 3}},
        {"one item", Desc().i("Dlog", kHSL).b("All ", false).i("Itm ", 2).s("Sel ", "1"), {2}},
        {"selection", Desc().i("Dlog", kHSL).b("All ", false).s("Sel ", "1,3"), {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply r = run(c.params, {hsl({enter(8, "-100")}, 1)});
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.messages, "17123");
        ASSERT_EQ(r.colours.size(), 4u);
        for (int p = 0; p < 4; ++p) {
            const bool black = std::find(c.black.begin(), c.black.end(), p) != c.black.end();
            EXPECT_EQ(near(r.colours[size_t(p)], kBlack), black) << p;
        }
    }
}

// A slider acts when released; the repeated value of its changed event
// and a typed value equal to the stored one send nothing; every preview
// starts again from the opening copy, so 180, 90 and 180 again is 180 once.
TEST_F(ColorationDialogs, HSLSlidersActOnReleaseAndPreviewsStartFromTheOpeningCopy)
{
    Reply r = run(Desc().i("Dlog", kHSL), {hsl({slide(3, 180), enter(6, "180")}, 2)});
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.messages, "17123 17123"); // the release, then Cancel's restore
    EXPECT_TRUE(r.same);

    r = run(Desc().i("Dlog", kHSL), {hsl({slide(3, 180), slide(3, 90), slide(3, 180)}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "17123 17123 17123");
    ASSERT_EQ(r.colours.size(), 4u);
    EXPECT_TRUE(near(r.colours[1], (Colour{255, 0, 0}))) << r.colours[1][0] << " " << r.colours[1][1];
    EXPECT_TRUE(near(r.colours[0], (Colour{255, 255, 255})));
}

// Switching the preview off puts every item back at once; OK then keeps
// the coloration as it opened.
TEST_F(ColorationDialogs, HSLPreviewOffRestoresAndOKKeepsTheOpeningColoration)
{
    const Reply r = run(Desc().i("Dlog", kHSL), {hsl({enter(8, "-100"), press(16)}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "17123 17123");
    EXPECT_TRUE(r.same);
}

// Three further items share the last channel's number with colours of
// their own: Cancel and the close box put each back from its own
// position's copy.
TEST_F(ColorationDialogs, HSLCancelAndTheCloseBoxRestoreEveryItemByPosition)
{
    Reply r = run(Desc().i("Dlog", kHSL).i("Xtra", 3), {hsl({enter(8, "-100"), enter(7, "50")}, 2)});
    EXPECT_EQ(r.result, 2);
    EXPECT_TRUE(r.same);
    ASSERT_EQ(r.colours.size(), 7u);
    EXPECT_FALSE(near(r.colours[4], r.colours[5]));

    DialogScript close = hsl({enter(8, "-100")}, 1);
    close.closeBox = true;
    r = run(Desc().i("Dlog", kHSL).i("Xtra", 3), {close});
    EXPECT_EQ(r.result, 2);
    EXPECT_TRUE(r.same);
}

// The selection has 56 places: selected positions beyond them take no part.
TEST_F(ColorationDialogs, HSLItemsBeyondTheFiftySixthPlaceStayUnchanged)
{
    const Desc base = Desc().i("Dlog", kHSL).i("Xtra", 60).b("All ", false).s("Sel ", "1,55,57,60");
    const Reply opening = run(base, {hsl({}, 2)});
    const Reply r = run(base, {hsl({enter(8, "-100")}, 1)});
    ASSERT_EQ(r.colours.size(), 64u);
    ASSERT_EQ(opening.colours.size(), 64u);
    for (size_t p = 0; p < 64; ++p) {
        SCOPED_TRACE(p);
        if (p == 1 || p == 55)
            EXPECT_TRUE(near(r.colours[p], kBlack));
        else
            EXPECT_EQ(r.colours[p], opening.colours[p]);
    }
}

// Every item but the text edits takes the skin's colours.
TEST_F(ColorationDialogs, TheFrameGivesEveryItemButTheEditsTheSkinsColours)
{
    const Reply r = run(Desc().i("Dlog", kHSL), {hsl({}, 1)});
    EXPECT_EQ(r.look, "6 7 8");
}

// A stored position is used only with all four edges and on a display;
// the dialog's place is written back when it closes.
TEST_F(ColorationDialogs, TheFrameRestoresAWholePositionOnADisplayOnly)
{
    qeltest::TempDir dir;
    int file = 0;
    const auto withPosition = [&](Desc params) {
        return params.i("Dlog", kHSL)
            .s("Pref", (dir.path() / ("prefs" + std::to_string(++file) + ".xml")).string());
    };
    const Reply plain = run(withPosition(Desc()), {hsl({}, 1)});
    ASSERT_NE(plain.savedTop, -32768);

    const Reply threeEdges =
        run(withPosition(Desc().i("PosT", 200).i("PosL", 300).i("PosB", 400)), {hsl({}, 1)});
    EXPECT_EQ(threeEdges.savedTop, plain.savedTop);
    EXPECT_EQ(threeEdges.savedLeft, plain.savedLeft);

    const Reply offDisplay =
        run(withPosition(Desc().i("PosT", -5000).i("PosL", -5000).i("PosB", -4800).i("PosR", -4600)),
            {hsl({}, 1)});
    EXPECT_EQ(offDisplay.savedTop, plain.savedTop);
    EXPECT_EQ(offDisplay.savedLeft, plain.savedLeft);

    const Reply whole =
        run(withPosition(Desc().i("PosT", 200).i("PosL", 300).i("PosB", 400).i("PosR", 700)), {hsl({}, 1)});
    EXPECT_EQ(whole.savedTop, 200);
    EXPECT_EQ(whole.savedLeft, 300);
}

} // namespace
} // namespace qelhost::testing
