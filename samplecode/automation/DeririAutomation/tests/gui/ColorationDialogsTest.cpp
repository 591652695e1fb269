// The colorations plug-in's dialogs in the host: the dialog test bundle
// opens each on a coloration of the document's channels (Paper, Red,
// Green, Blue of an RGB document) and the dialog driver plays the user.
#include "DialogDriver.h"
#include "HostFixture.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "qelADMTesting.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <array>
#include <cstdlib>
#include <functional>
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
    std::string messages, look, attributes, otherLocks, origin, path, repeat, comments, events, alerts,
        profile;
    int32_t space = -1;
    int32_t current = -1;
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
        out.attributes = *reply->text(code("Attr"));
        out.otherLocks = *reply->text(code("OthL"));
        out.current = *reply->integer(code("Curr"));
        if (out.current >= 0) {
            out.origin = *reply->text(code("OrgH"));
            out.path = *reply->text(code("Path"));
            out.repeat = *reply->text(code("Rept"));
            out.comments = *reply->text(code("Comm"));
            out.profile = *reply->text(code("GPrf"));
            out.space = *reply->integer(code("GSpc"));
        }
        out.events = *reply->text(code("Evnt"));
        out.alerts = *reply->text(code("Alrt"));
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

// The parts between separators, empty ones included.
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

// One attribute ("Method", "Opacity", "Transparency", "Visible", "LockEdit")
// of each item of the reply.
std::vector<std::string> attributeOf(const Reply& r, int which)
{
    std::vector<std::string> out;
    for (const std::string& item : split(r.attributes, ';'))
        out.push_back(split(item, ',')[size_t(which)]);
    return out;
}
enum { kMethod, kOpacity, kTransparency, kVisible, kLockEdit };

DialogAction enter(int32_t item, const std::string& text)
{
    return {item, DialogAction::Enter, text, 0};
}
DialogAction slide(int32_t item, int32_t value)
{
    return {item, DialogAction::Slide, "", value};
}
DialogAction press(int32_t item, int32_t number = 0)
{
    return {item, DialogAction::Press, "", number};
}
DialogAction click(int32_t item, int32_t keys = 0)
{
    return {item, DialogAction::Click, "", keys};
}
// A check of the open dialog, in the script's order.
DialogAction check(std::function<void(wxDialog&)> test)
{
    return {0, DialogAction::Wait, "", 0, [test](wxDialog& d) {
                test(d);
                return true;
            }};
}

constexpr int32_t kChannelOptions = 16020;

DialogScript channelOptions(std::vector<DialogAction> actions, int32_t press)
{
    DialogScript script;
    script.expectId = kChannelOptions;
    script.actions = std::move(actions);
    script.press = press;
    return script;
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

    // Where the resource places the dialog depends on the display's own
    // timing; what counts is that the stored corner was not taken.
    const Reply threeEdges =
        run(withPosition(Desc().i("PosT", 200).i("PosL", 300).i("PosB", 400)), {hsl({}, 1)});
    EXPECT_NE(threeEdges.savedTop, -32768);
    EXPECT_FALSE(threeEdges.savedTop == 200 && threeEdges.savedLeft == 300);

    const Reply offDisplay =
        run(withPosition(Desc().i("PosT", -5000).i("PosL", -5000).i("PosB", -4800).i("PosR", -4600)),
            {hsl({}, 1)});
    EXPECT_NE(offDisplay.savedTop, -5000);
    EXPECT_NE(offDisplay.savedLeft, -5000);

    const Reply whole =
        run(withPosition(Desc().i("PosT", 200).i("PosL", 300).i("PosB", 400).i("PosR", 700)), {hsl({}, 1)});
    EXPECT_EQ(whole.savedTop, 200);
    EXPECT_EQ(whole.savedLeft, 300);
}

// Every edit lands in the coloration at once and is announced; the
// percentages are stored out of 255.
TEST_F(ColorationDialogs, ChannelOptionsEditsLandAtOnce)
{
    struct Case {
        const char* percent;
        const char* stored;
    };
    for (const Case& c : {Case{"50", "128"}, Case{"0", "0"}, Case{"100", "255"}}) {
        SCOPED_TRACE(c.percent);
        const Reply r = run(Desc().i("Dlog", kChannelOptions),
                            {channelOptions({enter(10, c.percent), enter(13, c.percent), press(5)}, 1)});
        EXPECT_EQ(r.result, 1);
        // One preview for each edit at least (a field left by the focus
        // reports its value again).
        const std::vector<std::string> messages = split(r.messages, ' ');
        EXPECT_GE(messages.size(), 3u);
        for (const std::string& m : messages)
            EXPECT_EQ(m, "17123");
        EXPECT_EQ(attributeOf(r, kOpacity)[1], c.stored);
        EXPECT_EQ(attributeOf(r, kTransparency)[1], c.stored);
        // Only this channel's visibility changed.
        EXPECT_EQ(attributeOf(r, kVisible)[1], "N");
        EXPECT_EQ(attributeOf(r, kVisible)[2], "Y");
        EXPECT_EQ(attributeOf(r, kOpacity)[2], "255");
    }
}

// Next and Previous clear the panel's selection and select the new
// channel; at either end its button is disabled.
TEST_F(ColorationDialogs, ChannelOptionsStepsThroughTheChannels)
{
    const auto enabled = [](wxDialog& d, const char* id) { return d.FindWindow(id)->IsEnabled(); };
    Reply r = run(Desc().i("Dlog", kChannelOptions).i("Itm ", 2),
                  {channelOptions({press(60), check([&](wxDialog& d) {
                                       EXPECT_FALSE(enabled(d, "60"));
                                       EXPECT_TRUE(enabled(d, "61"));
                                   }),
                                   press(61), press(61), press(61), check([&](wxDialog& d) {
                                       EXPECT_TRUE(enabled(d, "60"));
                                       EXPECT_FALSE(enabled(d, "61"));
                                   })},
                                  1)});
    // Whether the opening field still had the focus when the first button
    // was pressed (and so reports its value again, 17123) is up to the X
    // server; only the stepping messages are checked here.
    std::string steps;
    for (const std::string& m : split(r.messages, ' '))
        if (m != "17123")
            steps += (steps.empty() ? "" : " ") + m;
    EXPECT_EQ(steps, "17115 17114:3 17115 17114:2 17115 17114:1 17115 17114:0");
    EXPECT_EQ(r.current, 0);
}

// Clearing a for-all box gives every channel back its own value from the
// opening copy and the current one the value chosen.
TEST_F(ColorationDialogs, ChannelOptionsForAllBoxesRestoreWhatTheyChanged)
{
    Reply opening = run(Desc().i("Dlog", kChannelOptions), {channelOptions({}, 2)});
    const std::vector<std::string> methods = attributeOf(opening, kMethod);
    ASSERT_EQ(methods.size(), 4u);

    Reply r = run(Desc().i("Dlog", kChannelOptions),
                  {channelOptions({press(8), press(7, 1), check([](wxDialog&) {}), enter(10, "40"), press(11),
                                   press(11), press(8)},
                                  1)});
    const std::vector<std::string> after = attributeOf(r, kMethod);
    for (size_t p = 0; p < 4; ++p)
        EXPECT_EQ(after[p], p == 1 ? "Add" : methods[p]) << p;
    const std::vector<std::string> opacity = attributeOf(r, kOpacity);
    for (size_t p = 0; p < 4; ++p)
        EXPECT_EQ(opacity[p], p == 1 ? "102" : "255") << p;

    r = run(Desc().i("Dlog", kChannelOptions), {channelOptions({press(8), press(7, 1)}, 1)});
    for (const std::string& m : attributeOf(r, kMethod))
        EXPECT_EQ(m, "Add");
}

// OK with the same-name lock copies the lock to the same-named channel of
// every coloration of the document.
TEST_F(ColorationDialogs, ChannelOptionsSameNameLockReachesEveryColoration)
{
    Reply r = run(Desc().i("Dlog", kChannelOptions).b("Docu", true).i("Itm ", 2),
                  {channelOptions({press(15), press(16)}, 1)});
    EXPECT_EQ(attributeOf(r, kLockEdit)[2], "Y");
    const std::vector<std::string> others = split(r.otherLocks, ',');
    ASSERT_EQ(others.size(), 4u);
    EXPECT_EQ(others[2], "Y");
    EXPECT_NE(others[1], "Y");

    // Without the box the other coloration keeps its lock.
    r = run(Desc().i("Dlog", kChannelOptions).b("Docu", true).i("Itm ", 2), {channelOptions({press(15)}, 1)});
    EXPECT_NE(split(r.otherLocks, ',')[2], "Y");
}

// Cancel after edits on several channels, and the close box, leave the
// coloration equal to its opening copy.
TEST_F(ColorationDialogs, ChannelOptionsCancelRestoresTheOpeningColoration)
{
    Reply r =
        run(Desc().i("Dlog", kChannelOptions),
            {channelOptions({enter(10, "30"), press(7, 0), press(60), press(5), enter(56, "note")}, 2)});
    EXPECT_EQ(r.result, 2);
    EXPECT_TRUE(r.same);
    DialogScript closed = channelOptions({enter(13, "70"), press(6)}, 1);
    closed.closeBox = true;
    r = run(Desc().i("Dlog", kChannelOptions), {closed});
    EXPECT_EQ(r.result, 2);
    EXPECT_TRUE(r.same);
}

// Origins read back in their units: a metre origin shows in millimetres
// and is written so when next edited; percents are hundredths of the
// document's size; a switch of units converts the number shown only.
TEST_F(ColorationDialogs, ChannelOptionsOriginUnitsRoundTrip)
{
    const auto shown = [](const char* expected) {
        return check([expected](wxDialog& d) {
            auto* field = dynamic_cast<wxTextCtrl*>(d.FindWindow("41"));
            ASSERT_TRUE(field);
            EXPECT_EQ(field->GetValue().ToStdString(), expected);
        });
    };
    Reply r = run(Desc().i("Dlog", kChannelOptions).s("Txtr", "/nowhere/silk.tif").s("OrgH", "0.002 meter"),
                  {channelOptions({shown("2"), press(44, 3), shown("2")}, 1)});
    EXPECT_EQ(r.origin, "0.002 meter"); // no edit, no change
    r = run(Desc().i("Dlog", kChannelOptions).s("Txtr", "/nowhere/silk.tif").s("OrgH", "0.002 meter"),
            {channelOptions({enter(41, "2.5")}, 1)});
    EXPECT_EQ(r.origin, "2.5 millimeter");

    // 100 pixels of an 800-pixel width are 12.5 %, and back.
    r = run(
        Desc()
            .i("Dlog", kChannelOptions)
            .i("Wdth", 800)
            .s("Txtr", "/nowhere/silk.tif")
            .s("OrgH", "100 pixels"),
        {channelOptions(
            {press(44, 6), shown("12.5"), press(44, 0), shown("100"), press(44, 6), enter(41, "25")}, 1)});
    EXPECT_EQ(r.origin, "25 %");
}

// Comments longer than 255 bytes are cut before the character that would
// not fit whole.
TEST_F(ColorationDialogs, ChannelOptionsCommentsAreCutAtACharacterBoundary)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "\xC3\xA9"; // é
    const Reply r = run(Desc().i("Dlog", kChannelOptions), {channelOptions({enter(56, text)}, 1)});
    EXPECT_EQ(r.comments.size(), 254u);
    EXPECT_EQ(r.comments, text.substr(0, 254));
}

// With a ready spectrophotometer the dialog polls it on its own timer and
// pauses the library panel's polling until it closes.
TEST_F(ColorationDialogs, ChannelOptionsPausesTheLibraryPanelsPolling)
{
    Reply r = run(Desc().i("Dlog", kChannelOptions).b("Spec", true).b("LibT", true), {channelOptions({}, 1)});
    EXPECT_EQ(r.events, "library-stop spectro-start spectro-end library-start");
    r = run(Desc().i("Dlog", kChannelOptions).b("LibT", true), {channelOptions({}, 1)});
    EXPECT_EQ(r.events, "");
}

constexpr Colour kCyan{0, 255, 255};

// A plain click on the swatch opens the picker: its live colours reach the
// channel at once, and the colour it answers is the channel's, at full
// opacity. A cancelled pick leaves everything as it was.
TEST_F(ColorationDialogs, TheSwatchPicksWithLiveColoursAndCancelRestores)
{
    Reply r = run(Desc().i("Dlog", kChannelOptions).s("Live", "0 1 0;0 0 1").s("Pick", "1 0 0"),
                  {channelOptions({enter(10, "40"), click(26)}, 1)});
    EXPECT_EQ(r.events, "pick");
    ASSERT_EQ(r.colours.size(), 4u);
    EXPECT_TRUE(near(r.colours[1], (Colour{255, 0, 0})));
    EXPECT_EQ(attributeOf(r, kOpacity)[1], "255");
    // The opacity edit, two live colours and the answer.
    EXPECT_GE(split(r.messages, ' ').size(), 4u);

    r = run(Desc().i("Dlog", kChannelOptions).s("Live", "0 1 0;0 0 1"), {channelOptions({click(26)}, 1)});
    EXPECT_EQ(r.events, "pick");
    EXPECT_TRUE(r.same);
    EXPECT_TRUE(near(r.colours[1], kCyan));
}

// Which clicks count and what they open: a double click or one with the
// Control key does nothing; with a ready device a plain click picks and an
// Option-click measures and moves to the next channel.
TEST_F(ColorationDialogs, TheSwatchChoosesPickerOrMeasurementByModifiers)
{
    struct Case {
        const char* name;
        bool ready;
        int32_t keys;
        const char* events;
        int32_t current;
    };
    const Case cases[] = {
        {"double click", false, 16, "", 1},
        {"control", false, 8, "", 1},
        {"plain, device ready", true, 0,
         "library-stop spectro-start spectro-end pick spectro-start spectro-end library-start", 1},
        {"option, device ready", true, 4, "library-stop spectro-start measure spectro-end library-start", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply r = run(Desc().i("Dlog", kChannelOptions).b("Spec", c.ready).b("LibT", c.ready),
                            {channelOptions({click(26, c.keys)}, 1)});
        EXPECT_EQ(r.events, c.events);
        EXPECT_EQ(r.current, c.current);
        if (std::string(c.events).empty()) {
            EXPECT_TRUE(r.same);
        }
    }
}

// Picking a colour for a texture channel makes it a colour channel again,
// unless the method is set for all channels.
TEST_F(ColorationDialogs, PickingAColourEndsATextureMethodUnlessItIsForAll)
{
    Reply r = run(Desc().i("Dlog", kChannelOptions).s("Pick", "1 0 0"),
                  {channelOptions({press(7, 5), click(26)}, 1)});
    EXPECT_EQ(attributeOf(r, kMethod)[1], "Multiply");
    r = run(Desc().i("Dlog", kChannelOptions).s("Pick", "1 0 0"),
            {channelOptions({press(8), press(7, 5), click(26)}, 1)});
    EXPECT_EQ(attributeOf(r, kMethod)[1], "Texture");
}

// Texture files: an RGB TIFF is taken as the channel's texture and makes it
// a texture channel; a palette PNG is refused with the alert and changes
// nothing. ImageMagick writes both.
TEST_F(ColorationDialogs, TheTextureItemTakesAnRGBTiffAndRefusesAPalettePNG)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const std::string tiff = (dir.path() / "silk.tif").string();
    const std::string png = (dir.path() / "palette.png").string();
    ASSERT_TRUE(
        qeltest::RunProgram({convert, "-size", "16x16", "xc:red", "-type", "TrueColor", "-depth", "8", tiff})
            .ok());
    ASSERT_TRUE(qeltest::RunProgram({convert, "-size", "16x16", "xc:red", "xc:blue", "+append", "-type",
                                     "Palette", "png8:" + png})
                    .ok());

    Reply r = run(Desc().i("Dlog", kChannelOptions).s("File", tiff), {channelOptions({click(38)}, 1)});
    EXPECT_EQ(r.path, tiff);
    EXPECT_EQ(attributeOf(r, kMethod)[1], "Texture");
    EXPECT_EQ(r.alerts, "");

    r = run(Desc().i("Dlog", kChannelOptions).s("File", png), {channelOptions({click(38)}, 1)});
    EXPECT_EQ(r.path, "");
    EXPECT_NE(r.alerts.find("The texture cannot be used"), std::string::npos) << r.alerts;
    EXPECT_TRUE(r.same);
}

// The quick colour change answers 0 only after a change: a cancelled pick
// after live colours, and the colour the channel already has, change
// nothing and answer otherwise.
TEST_F(ColorationDialogs, TheQuickColourChangeAnswersZeroOnlyAfterAChange)
{
    Reply r = run(Desc().i("Dlog", 1).s("Pick", "1 0 0"), {});
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(near(r.colours[1], (Colour{255, 0, 0})));
    EXPECT_EQ(r.messages, "17123");

    r = run(Desc().i("Dlog", 1).s("Live", "0 1 0;1 1 0"), {});
    EXPECT_NE(r.result, 0);
    EXPECT_TRUE(r.same);

    r = run(Desc().i("Dlog", 1).s("Pick", "0 1 1"), {});
    EXPECT_NE(r.result, 0);
    EXPECT_TRUE(r.same);
    EXPECT_EQ(r.messages, "");
}

// A new texture for a channel whose path was relative is stored relative
// to the document; a channel without one takes the path as chosen.
TEST_F(ColorationDialogs, TheQuickTextureChangeKeepsARelativePathRelative)
{
    qeltest::TempDir dir;
    const std::string folder = dir.path().string();
    const std::string chosen = folder + "/fabrics/wool.tif";
    Reply r = run(
        Desc().i("Dlog", 2).b("Docu", true).s("Fold", folder).s("Txtr", "fabrics/silk.tif").s("File", chosen),
        {});
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.path, "fabrics/wool.tif");

    r = run(Desc().i("Dlog", 2).b("Docu", true).s("Fold", folder).s("File", chosen), {});
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.path, chosen);

    r = run(Desc().i("Dlog", 2).s("File", "-"), {});
    EXPECT_NE(r.result, 0);
    EXPECT_TRUE(r.same);
}

// The device's button, polled on the dialog's timer, measures into the
// current channel and moves on to the next one.
TEST_F(ColorationDialogs, TheDevicesButtonMeasuresAndMovesToTheNextChannel)
{
    const DialogAction onGreen{0, DialogAction::Wait, "", 0, [](wxDialog& d) {
                                   auto* name = dynamic_cast<wxControl*>(d.FindWindow("4"));
                                   return name && name->GetLabel() == "Green";
                               }};
    const Reply r =
        run(Desc().i("Dlog", kChannelOptions).b("Spec", true).i("Keys", 1), {channelOptions({onGreen}, 1)});
    EXPECT_EQ(r.events, "spectro-start measure spectro-end");
    EXPECT_EQ(r.current, 2);
    ASSERT_EQ(r.colours.size(), 4u);
    EXPECT_FALSE(near(r.colours[1], kCyan));
}

// A measurement that fails on the timer's poll stops the polling: the
// dialog's timer ends, the device is let go, the channel stays where it was
// and unchanged, and the dialog goes on.
TEST_F(ColorationDialogs, AFailedMeasurementOnTheTimerStopsIt)
{
    // The dialog starts its polling as it is made, before it is shown, and a
    // loaded machine can run the first poll before the driver's first tick:
    // the test waits only for the polling to end, which it never does when
    // a failed measurement leaves the timer running.
    const DialogAction timerStopped{0, DialogAction::Wait, "", 0,
                                    [](wxDialog& d) { return qeladm::DialogTimers(&d).empty(); }};
    const Reply r = run(Desc().i("Dlog", kChannelOptions).b("Spec", true).i("Keys", 1).b("MErr", true),
                        {channelOptions({timerStopped}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.events, "spectro-start measure spectro-end");
    EXPECT_EQ(r.current, 1);
    EXPECT_TRUE(r.same);
}

// The HSL button opens the hue, saturation and lightness dialog over the
// channel options dialog on the current channel alone; its previews reach
// the panel through the channel options dialog.
TEST_F(ColorationDialogs, ChannelOptionsOpensTheHSLDialogOnItsChannel)
{
    DialogScript inner = hsl({enter(8, "-100")}, 1);
    const Reply r = run(Desc().i("Dlog", kChannelOptions), {channelOptions({press(3)}, 1), inner});
    EXPECT_EQ(r.result, 1);
    // The relayed preview (and a field's report when the focus comes back).
    for (const std::string& m : split(r.messages, ' '))
        EXPECT_EQ(m, "17123");
    ASSERT_EQ(r.colours.size(), 4u);
    for (size_t p = 0; p < 4; ++p)
        EXPECT_EQ(near(r.colours[p], kBlack), p == 1) << p;
}

// The relative-path box rewrites the texture's path against the
// colorations document's folder, and back; the repeat popup writes its mode.
TEST_F(ColorationDialogs, ChannelOptionsTexturePathAndRepeatMode)
{
    qeltest::TempDir dir;
    const std::string folder = dir.path().string();
    const std::string absolute = folder + "/fabrics/silk.tif";
    const Desc params =
        Desc().i("Dlog", kChannelOptions).b("Docu", true).s("Fold", folder).s("Txtr", absolute);
    Reply r = run(params, {channelOptions({press(54), press(40, 2)}, 1)});
    EXPECT_EQ(r.path, "fabrics/silk.tif");
    EXPECT_EQ(r.repeat, "Fullrapport");
    r = run(params, {channelOptions({press(54), press(54)}, 1)});
    EXPECT_EQ(r.path, absolute);
}

} // namespace
} // namespace qelhost::testing
