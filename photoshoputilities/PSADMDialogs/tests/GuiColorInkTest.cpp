// The ink dialog run modally on its test resource: its size by ink count
// (also counts an ink-set file may carry beyond the 32 rows), levels shown
// in percent and on the 0-255 scale both ways, the units switched by a
// unit label and kept on OK only, the mixed colour and its messages, the
// picker button, the source swatch.
#include "ColorDialogScript.h"
#include "ColorInkDialog.h"
#include "ColorPickerResource.h"
#include "ColorSampleSupport.h"

#include "CProfileInfo.h"
#include "CStPrefFileXML.h"
#include "ColorPixel.h"
#include "GlobalsADMItem.h"
#include "ItemPane.h"
#include "NPath.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelCustomCtrl.h"

#include <wx/xrc/xmlres.h>

#include <cmath>

namespace {

using colortest::change;
using colortest::Step;
using I = ColorInkDialog;

// Records the message numbers in the order they arrive. For 18302 the record itself is copied too,
// but that copy holds only a pointer to the colour, so the four colour bytes are taken out during
// the call and the tests compare those.
struct Heard : CListener {
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        if (message == 18302) {
            pixel = *static_cast<const TPixel*>(data);
            std::memcpy(bytes, pixel.colour, 4);
        }
    }
    std::vector<int32_t> messages;
    TPixel pixel{};
    unsigned char bytes[4] = {};
};

class Inks : public ::testing::Test {
protected:
    // The XML resource object is one global for the whole process, so the handlers are added once
    // for the suite and not for each test. It takes ownership of the handler given to it.
    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    // Each test gets its own directory and so a preferences file of its own: a unit kept by one
    // test can't reach the next. If the resource does not load, the fatal check ends the set-up
    // and the test body is not run.
    void SetUp() override
    {
        path = dir.write("inks.xrc", colortest::inkXrc());
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(path)));
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir.path() / "prefs.xml")));
        inks(4);
    }
    // The resource is unloaded under the very path it was loaded from, as the next test loads its
    // own copy from another directory. The preferences go first, while the directory is still
    // there.
    void TearDown() override
    {
        prefs.reset();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(path));
    }
    // n RGB inks: cyan, magenta, yellow, then greys; all levels 0.
    void inks(int n)
    {
        std::memset(&colors, 0, sizeof colors);
        std::memset(&levels, 0, sizeof levels);
        // The count is stored as given, also 40 or -3, while the loop below fills at most 32
        // entries and none for a negative count. This is how a count that doesn't match the rows
        // reaches the dialog.
        colors.count = int16_t(n);
        levels.count = int16_t(n);
        colors.colorSpace = 0;
        const uint8_t rgb[4][3] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {128, 128, 128}};
        for (int i = 0; i < std::min(n, 32); ++i) {
            colors.ids[i] = uint8_t(i + 1);
            levels.ids[i] = uint8_t(i + 1);
            // Four bytes are just enough for the longest name: "I31" takes three characters and
            // the terminator.
            std::snprintf(colors.shortNames[i], 4, "I%d", i);
            // Inks from the fourth on share the last entry, grey.
            std::memcpy(colors.colors[i], rgb[std::min(i, 3)], 3);
            colors.positions[i] = uint8_t(i);
        }
    }
    // Run is modal, so the script has to exist before it starts and stay alive until it returns.
    // The result is the id of the item that closed the dialog: 1, 2 or 3 in these tests.
    long run(I& dialog, std::vector<Step> steps)
    {
        colortest::Script script(I::DialogSuite(), std::move(steps));
        return dialog.Run(plugin);
    }
    wxControl* item(wxDialog& d, long id) { return I::DialogSuite().GetItem(&d, id); }
    std::string text(wxDialog& d, long id)
    {
        return colortest::text(I::ItemSuite(), d, I::DialogSuite(), id);
    }
    float shown(wxDialog& d, long id) { return colortest::shown(I::ItemSuite(), d, I::DialogSuite(), id); }
    // A null text presses the item instead of typing into it, as with the buttons 1, 2 and 3.
    void type(wxDialog& d, long id, const char* t) { change(I::DialogSuite(), I::ItemSuite(), d, id, t); }

    qeltest::TempDir dir;
    std::string path;
    std::unique_ptr<CStPrefFileXML> prefs;
    colortest::ProofConverter converter;
    colortest::RGBDraw painter;
    Heard heard;
    qelTypes::TRipInkColors colors{};
    // The dialog works on this object through a pointer: a typed level can be read here at once,
    // and a second dialog opens on what the first one left.
    qelTypes::TRipInkLevels levels{};
    unsigned char white[4] = {255, 255, 255, 0};
    short rgb = 0;
    // An arbitrary non-null value that is only handed on to Run; the tests never look behind it.
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x89));
};

TEST_F(Inks, TheDialogGrowsByRowsAndColumnsAndMakesAtMost32Rows)
{
    const float sx = GlobalsADMItem::ScaleX();
    // The expected height grows by 23 for each row above four and stops at twelve rows: 5 rows
    // give 23, 12 give 8 * 23 = 184. The width follows 90 * (rows / 12) in whole numbers, so 12
    // and 13 rows both give 90 and 32 rows give 180. A negative count makes no rows and leaves the
    // size alone.
    const struct {
        int inks, rows, wider, taller;
    } cases[] = {{4, 4, 0, 0},      {5, 5, 0, 23},      {12, 12, 90, 184},
                 {13, 13, 90, 184}, {40, 32, 180, 184}, {-3, 0, 0, 0}};
    for (const auto& c : cases) {
        inks(c.inks);
        I dialog(white, &rgb, nullptr, nullptr, nullptr, nullptr, &colors, &levels, false, false);
        EXPECT_EQ(dialog.Rows(), c.rows) << c.inks;
        EXPECT_EQ(run(dialog, {{17061,
                                [&](wxDialog& d) {
                                    EXPECT_EQ(dialog.ExtraWidth(), c.wider) << c.inks;
                                    EXPECT_EQ(dialog.ExtraHeight(), c.taller) << c.inks;
                                    const long first = dialog.FirstRowItem();
                                    EXPECT_EQ(first, 9);
                                    // A row takes three consecutive ids: label, edit field, unit.
                                    // With 4 rows from id 9 the last one is 20, and 22 would be
                                    // the edit field of a fifth row, which must not exist.
                                    EXPECT_EQ(item(d, first + 3 * c.rows + 1), nullptr);
                                    if (c.rows >= 13) {
                                        ADMRect a{}, b{};
                                        I::ItemSuite().GetBoundsRect(item(d, first + 1), &a);
                                        // Row index 12 is the first of the second column: its edit
                                        // field stands level with that of row 0, one scaled column
                                        // width of 90 to the right.
                                        I::ItemSuite().GetBoundsRect(item(d, first + 1 + 3 * 12), &b);
                                        EXPECT_EQ(b.left - a.left, std::lround(90 * sx));
                                        EXPECT_EQ(b.top, a.top);
                                        EXPECT_EQ(text(d, first + 36), "I12:");
                                    }
                                    EXPECT_FALSE(item(d, 3)->IsShown());
                                    type(d, 2, nullptr);
                                }}}),
                  2)
            << c.inks;
    }
}

TEST_F(Inks, LevelsInPercentAndUnitsBothWaysKeptOnOKOnly)
{
    levels.levels[0] = 128;
    // Opens a new dialog on the same levels and preferences each time, so the second opening shows
    // what the first one kept.
    auto open = [&](std::function<void(I&, wxDialog&)> act) {
        I dialog(white, &rgb, nullptr, &heard, nullptr, nullptr, &colors, &levels, true, false);
        return run(dialog, {{17061, [&](wxDialog& d) { act(dialog, d); }}});
    };
    EXPECT_EQ(open([&](I& dialog, wxDialog& d) {
                  const long edit = dialog.FirstRowItem() + 1, unit = edit + 1;
                  EXPECT_TRUE(dialog.PercentUnits());
                  // 128 / 255 is 50.196 percent, shown with two decimals.
                  EXPECT_FLOAT_EQ(shown(d, edit), 50.20f);
                  EXPECT_EQ(text(d, unit), "%");
                  // 50 percent is 127.5 on the level scale and ends as 128, the level already
                  // there.
                  type(d, edit, "50");
                  EXPECT_EQ(levels.levels[0], 128);
                  EXPECT_TRUE(heard.messages.empty()); // the same level sends nothing
                  // 0.1 percent is 0.255 of a level and goes to 0.
                  type(d, edit, "0.1");
                  EXPECT_EQ(levels.levels[0], 0);
                  type(d, edit, "100");
                  EXPECT_EQ(levels.levels[0], 255);
                  // Two real changes, each sending 18301 and then 18302.
                  EXPECT_EQ(heard.messages, (std::vector<int32_t>{18301, 18302, 18301, 18302}));
                  // A press on any unit label switches every row.
                  qelADMTracker down(nullptr, nullptr);
                  down.action = 2;
                  wxControl* u = item(d, unit + 3);
                  // The track procedure is fetched and called directly, so the press needs no real
                  // mouse event.
                  EXPECT_EQ(I::ItemSuite().GetTrackProc(u)(u, &down), 1);
                  EXPECT_EQ(text(d, unit), "U");
                  EXPECT_EQ(text(d, unit + 3), "U");
                  EXPECT_FLOAT_EQ(shown(d, edit), 255.0f);
                  // On the 0-255 scale the fraction is dropped, not rounded: 77.9 gives 77.
                  type(d, edit + 3, "77.9");
                  EXPECT_EQ(levels.levels[1], 77);
                  type(d, 1, nullptr);
              }),
              1);
    // Starts as true, so that the false expected below can only come from the stored value.
    bool percent = true;
    EXPECT_TRUE(CStPrefFileXML::GetBool(I::kUnitsKey, &percent));
    EXPECT_FALSE(percent);
    // Cancel does not keep a switch.
    EXPECT_EQ(open([&](I& dialog, wxDialog& d) {
                  EXPECT_FALSE(dialog.PercentUnits());
                  wxControl* u = item(d, dialog.FirstRowItem() + 2);
                  qelADMTracker down(nullptr, nullptr);
                  down.action = 2;
                  I::ItemSuite().GetTrackProc(u)(u, &down);
                  // The switch works in the open dialog, though Cancel then leaves the stored unit
                  // as it was.
                  EXPECT_TRUE(dialog.PercentUnits());
                  type(d, 2, nullptr);
              }),
              2);
    EXPECT_TRUE(CStPrefFileXML::GetBool(I::kUnitsKey, &percent));
    EXPECT_FALSE(percent);
}

TEST_F(Inks, TheMixedColourThePickerButtonAndTheSourceSwatch)
{
    levels.levels[0] = 255; // full cyan ink
    // The source colour differs from the cyan mix, so the tests can tell which of the two comes
    // back.
    unsigned char red[4] = {255, 0, 0, 0};
    {
        // The constructor already sends 18302, before Run is called.
        I dialog(red, &rgb, nullptr, &heard, nullptr, nullptr, &colors, &levels, true, true);
        // Asked at opening: the mix of the levels with the levels themselves.
        ASSERT_EQ(heard.messages, (std::vector<int32_t>{18302}));
        EXPECT_EQ(heard.pixel.version, 3);
        EXPECT_EQ(heard.pixel.inkFlag, 1);
        EXPECT_EQ(heard.pixel.inkLevels.levels[0], 255);
        EXPECT_EQ(std::vector<int>(heard.bytes, heard.bytes + 3), (std::vector<int>{0, 255, 255}));
        EXPECT_EQ(run(dialog, {{17061,
                                [&](wxDialog& d) {
                                    EXPECT_TRUE(item(d, 3)->IsShown());
                                    heard.messages.clear();
                                    type(d, 3, nullptr); // no edit: the opening colour goes back
                                }}}),
                  3);
        EXPECT_EQ(heard.messages, (std::vector<int32_t>{18302}));
        EXPECT_EQ(std::vector<int>(dialog.Color(), dialog.Color() + 3), (std::vector<int>{255, 0, 0}));
    }
    {
        // The first ink is still at 255 here, as the levels are shared with the dialog above.
        I dialog(red, &rgb, nullptr, &heard, nullptr, nullptr, &colors, &levels, true, false);
        EXPECT_EQ(run(dialog, {{17061,
                                [&](wxDialog& d) {
                                    const long edit = dialog.FirstRowItem() + 1;
                                    // Cyan is 0, 255, 255 and magenta 255, 0, 255: blue is the
                                    // only channel both let through.
                                    type(d, edit + 3, "100"); // magenta on cyan: blue
                                    EXPECT_EQ(std::vector<int>(dialog.Color(), dialog.Color() + 3),
                                              (std::vector<int>{0, 0, 255}));
                                    qelADMTracker down(nullptr, nullptr);
                                    down.action = 2;
                                    wxControl* five = item(d, 5);
                                    I::ItemSuite().GetTrackProc(five)(five, &down);
                                    // The swatch brings back the levels of the opening, not the
                                    // red source colour: magenta returns to 0 and the colour is
                                    // the cyan mix again.
                                    EXPECT_EQ(levels.levels[1], 0);
                                    EXPECT_EQ(std::vector<int>(dialog.Color(), dialog.Color() + 3),
                                              (std::vector<int>{0, 255, 255}));
                                    EXPECT_FLOAT_EQ(shown(d, edit + 3), 0.0f);
                                    type(d, 3, nullptr); // after an edit the mix goes back
                                }}}),
                  3);
        EXPECT_EQ(std::vector<int>(dialog.Color(), dialog.Color() + 3), (std::vector<int>{0, 255, 255}));
    }
}

TEST_F(Inks, ProfileSettingsInASpaceBeyondLabAreNotApplied)
{
    // A gray coloration's settings: the colour stays RGB as given.
    CProfileInfo settings(nullptr);
    // Lab, space 3, is the last space taken from settings, so 4 is the first value past it.
    settings.SetColorSpace(4);
    unsigned char red[4] = {255, 0, 0, 0};
    I dialog(red, &rgb, nullptr, nullptr, &settings, nullptr, &colors, &levels, false, false);
    EXPECT_EQ(dialog.ColorSpace(), 0);
    EXPECT_EQ(std::vector<int>(dialog.Color(), dialog.Color() + 3), (std::vector<int>{255, 0, 0}));
}

} // namespace
