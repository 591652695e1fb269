// The picker's entry points over the system's own dialogs, played by a
// script: HSB and spaces above 3 picked as RGB and returned in their own
// space, the 8-bit and 16-bit forms, a cancel that leaves the colour as it
// was, the switch between the picker and the ink dialog with inkPage, and
// the ink levels computed by both engines from an ink set's settings.
#include "UPSColorPickerDialog.h"

#include "ColorDialogScript.h"
#include "ColorInkDialog.h"
#include "ColorPickerDialog.h"
#include "ColorPickerResource.h"
#include "ColorSampleSupport.h"

#include "CChromundManager.h"
#include "CStPrefFileXML.h"
#include "NPath.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelCustomCtrl.h"

#include <wx/xrc/xmlres.h>

#include <array>
#include <cmath>

namespace {

using colortest::change;
using colortest::Step;
using D = ColorPickerDialog;
using I = ColorInkDialog;

class Entry : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        picker = dir.write("picker.xrc", colortest::pickerXrc());
        ink = dir.write("ink.xrc", colortest::inkXrc());
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(picker)));
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(ink)));
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir.path() / "prefs.xml")));
        std::memset(&colors, 0, sizeof colors);
        std::memset(&levels, 0, sizeof levels);
        colors.count = levels.count = 2;
        const uint8_t rgb[2][3] = {{0, 255, 255}, {255, 0, 255}};
        for (int i = 0; i < 2; ++i) {
            std::memcpy(colors.colors[i], rgb[i], 3);
            std::snprintf(colors.shortNames[i], 4, "I%d", i);
            colors.positions[i] = uint8_t(i);
            colors.ids[i] = levels.ids[i] = uint8_t(i + 1);
        }
    }
    void TearDown() override
    {
        prefs.reset();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(picker));
        wxXmlResource::Get()->Unload(wxString::FromUTF8(ink));
    }
    static void press(wxDialog& d, long id)
    {
        const bool isInk = d.GetName() == "17061";
        change(isInk ? I::DialogSuite() : D::DialogSuite(), isInk ? I::ItemSuite() : D::ItemSuite(), d, id);
    }
    static void type(wxDialog& d, long id, const char* t)
    {
        change(D::DialogSuite(), D::ItemSuite(), d, id, t);
    }
    template <class C>
    short pick(C* colour, short* space, std::vector<Step> steps, unsigned char* page = nullptr,
               bool inks = false)
    {
        colortest::Script script(D::DialogSuite(), std::move(steps));
        return UPSColorPickerDialog::PickColor(colour, space, nullptr, &flag, nullptr, nullptr, nullptr, page,
                                               inks ? &colors : nullptr, inks ? &levels : nullptr, 0, 0,
                                               nullptr, nullptr);
    }

    qeltest::TempDir dir;
    std::string picker, ink;
    std::unique_ptr<CStPrefFileXML> prefs;
    colortest::RGBDraw painter;
    CStConvertColor converter;
    qelTypes::TRipInkColors colors{};
    qelTypes::TRipInkLevels levels{};
    unsigned char flag = 0;
};

TEST_F(Entry, HSBIsPickedAsRGBAndComesBackInHSB)
{
    float hsb[4] = {0.0f, 1.0f, 1.0f, 0}; // red
    short space = 1;
    EXPECT_EQ(pick(hsb, &space,
                   {{17060,
                     [](wxDialog& d) {
                         EXPECT_FLOAT_EQ(D::ItemSuite().GetFloatValue(D::DialogSuite().GetItem(&d, 19)),
                                         255.0f);
                         type(d, 21, "255"); // blue up: magenta
                         press(d, 1);
                     }}}),
              0);
    EXPECT_EQ(space, 1);
    EXPECT_NEAR(hsb[0], 300.0 / 360.0, 1.0 / 255);
    EXPECT_NEAR(hsb[1], 1.0, 1e-6);
    EXPECT_EQ(flag, 1);
}

TEST_F(Entry, The8And16BitFormsAndACancel)
{
    unsigned char bytes[4] = {10, 20, 30, 40};
    short space = 0;
    EXPECT_EQ(pick(bytes, &space, {{17060, [](wxDialog& d) { press(d, 2); }}}), 1);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(pick(bytes, &space,
                   {{17060,
                     [](wxDialog& d) {
                         type(d, 43, "FF8000");
                         press(d, 1);
                     }}}),
              0);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 3), (std::vector<int>{255, 128, 0}));
    unsigned short wide[4] = {0, 65535, 0, 0};
    space = 2; // CMYK: magenta ink only, 1 - ink stored
    EXPECT_EQ(pick(wide, &space,
                   {{17060,
                     [](wxDialog& d) {
                         type(d, 25, "100"); // full cyan ink
                         press(d, 1);
                     }}}),
              0);
    EXPECT_EQ(space, 2);
    EXPECT_EQ(wide[0], 0);
    unsigned short kept[4] = {1234, 2345, 3456, 4567};
    EXPECT_EQ(pick(kept, &space, {{17060, [](wxDialog& d) { press(d, 2); }}}), 1);
    EXPECT_EQ(std::vector<int>(kept, kept + 4), (std::vector<int>{1234, 2345, 3456, 4567}));
}

TEST_F(Entry, InkPageOpensTheInkDialogAndTheButtonsSwitchPages)
{
    float rgb[4] = {1, 1, 1, 1};
    short space = 0;
    unsigned char page = 1;
    levels.levels[0] = 255; // cyan
    EXPECT_EQ(pick(rgb, &space,
                   {{17061, [](wxDialog& d) { press(d, 3); }},
                    {17060,
                     [](wxDialog& d) {
                         // Without an edit the ink dialog handed back the opening colour.
                         EXPECT_FLOAT_EQ(D::ItemSuite().GetFloatValue(D::DialogSuite().GetItem(&d, 19)),
                                         255.0f);
                         EXPECT_TRUE(D::DialogSuite().GetItem(&d, 41)->IsShown());
                         press(d, 41);
                     }},
                    {17061, [](wxDialog& d) { press(d, 1); }}},
                   &page, true),
              0);
    EXPECT_EQ(page, 1);
    EXPECT_NEAR(rgb[0], 0.0f, 1e-6);
    EXPECT_NEAR(rgb[1], 1.0f, 1e-6);
    // Confirming in the picker leaves the page at 0.
    EXPECT_EQ(pick(rgb, &space,
                   {{17061, [](wxDialog& d) { press(d, 3); }}, {17060, [](wxDialog& d) { press(d, 1); }}},
                   &page, true),
              0);
    EXPECT_EQ(page, 0);
}

TEST_F(Entry, InkLevelsUseOnlyPositionsTheEngineHas)
{
    // A first-generation manager without settings has no channels: every
    // level stays 0, also for an ink whose file position is far out.
    CChromundManager manager;
    colors.positions[0] = 200;
    levels.levels[0] = levels.levels[1] = 99;
    const unsigned char rgb[3] = {255, 0, 0}, cmyk[4] = {255, 0, 0, 255};
    UPSColorPickerDialog::ComputeInkLevels(rgb, cmyk, colors, levels, 1, nullptr, &manager);
    EXPECT_EQ(levels.levels[0], 0);
    EXPECT_EQ(levels.levels[1], 0);
    // A count beyond the table from a file touches at most 32 levels.
    levels.count = 500;
    colors.count = 500;
    UPSColorPickerDialog::ComputeInkLevels(rgb, cmyk, colors, levels, 2, nullptr, nullptr);
    EXPECT_EQ(levels.count, 500);
}

} // namespace

namespace {

// A second-generation workflow from RGB to three inks: C follows red, M
// half of green, Y the inverse of blue.
const char* const kWorkflow =
    "<ChromundWorkflow xmlVersion=\"2.8\" srcColorspace=\"RGB\" dstColorspace=\"C,M,Y\" srcBpc=\"16\" "
    "dstBpc=\"16\">"
    "<ramp srcChannel=\"rgbR\" dstChannel=\"C\">M0,0;L100,100;</ramp>"
    "<ramp srcChannel=\"rgbG\" dstChannel=\"M\">M0,0;L100,50;</ramp>"
    "<ramp srcChannel=\"rgbB\" dstChannel=\"Y\" invertY=\"yes\">M0,0;L100,100;</ramp>"
    "</ChromundWorkflow>";

TEST_F(Entry, InkLevelsComeFromTheInkSetsEngineSettingsAsTheColorationsGiveThem)
{
    // The settings travel with their byte-order mark, as a coloration's
    // ink setting hands them on: a workflow file's path, a built-in name.
    const std::string workflow = "\xEF\xBB\xBF" + dir.write("workflow.xml", kWorkflow);
    std::string builtIn = "\xEF\xBB\xBFHUE_PARAM_CMYK";
    colors.count = levels.count = 4;
    struct Case {
        int engine;
        char* settings;
        std::array<uint8_t, 4> positions;
        float rgb[3];
    };
    const Case cases[] = {{2, const_cast<char*>(workflow.c_str()), {1, 0, 2, 9}, {1, 1, 1}},
                          {1, builtIn.data(), {0, 1, 2, 3}, {0, 0, 0}}};
    std::vector<std::array<int, 4>> got;
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            colors.positions[i] = c.positions[i];
            colors.ids[i] = levels.ids[i] = uint8_t(i + 1);
            levels.levels[i] = 99;
        }
        float colour[4] = {c.rgb[0], c.rgb[1], c.rgb[2], 1};
        short space = 0;
        unsigned char page = 0;
        colortest::Script script(D::DialogSuite(), {{17060, [](wxDialog& d) { press(d, D::kInkButton); }},
                                                    {17061, [](wxDialog& d) { press(d, 2); }}});
        UPSColorPickerDialog::PickColor(colour, &space, nullptr, &flag, nullptr, nullptr, nullptr, &page,
                                        &colors, &levels, c.engine, 0, c.settings, nullptr);
        got.push_back({levels.levels[0], levels.levels[1], levels.levels[2], levels.levels[3]});
    }
    // White through the workflow: half magenta, full cyan, no yellow; the
    // fourth ink's position is beyond the engine's three channels.
    EXPECT_NEAR(got[0][0], 127, 2);
    EXPECT_GE(got[0][1], 254);
    EXPECT_EQ(got[0][2], 0);
    EXPECT_EQ(got[0][3], 0);
    // Black through the first-generation CMYK settings: black ink.
    EXPECT_GT(got[1][3], 200) << got[1][0] << " " << got[1][1] << " " << got[1][2] << " " << got[1][3];
}

} // namespace
