// The colour picker run modally on its test resource and played by a
// script: the spaces recomputed in their order with the caller's profiles,
// the stored component (also a damaged one), typed values with their
// rounding, the hexadecimal entry, field and slider drags, the messages and
// their records, the buttons shown, hidden and placed, the preferences.
#include "ColorDialogScript.h"
#include "ColorPickerDialog.h"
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
#include <fstream>

namespace {

using colortest::change;
using colortest::Step;
using D = ColorPickerDialog;

// Keeps what the dialog sends. The data differs by message: 18053 brings a 64-bit slider position,
// 18301 two records in a row, the colour and the output colour, and 18302 a single record. The
// colour is read as bytes for 18301 and as floats for 18302, and copied during the call because
// the records hold only pointers to it.
struct Heard : CListener {
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        if (message == 18053)
            slider = *static_cast<int64_t*>(data);
        if (message == 18301) {
            const auto* r = static_cast<const TPixel*>(data);
            colour = r[0];
            output = r[1];
            if (r[0].colour)
                std::memcpy(bytes, r[0].colour, 3);
        }
        if (message == 18302) {
            pixel = *static_cast<const TPixel*>(data);
            if (pixel.colour)
                std::memcpy(floats, pixel.colour, sizeof floats);
        }
    }
    std::vector<int32_t> messages;
    // -1 is no slider position, so a test can tell that 18053 has not come yet.
    int64_t slider = -1;
    TPixel colour{}, output{}, pixel{};
    unsigned char bytes[3] = {};
    float floats[4] = {};
};

class Picker : public ::testing::Test {
protected:
    // The handlers go into the process-wide resource object, which then owns them, so once for the
    // suite is enough.
    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    // A new directory for each test means an empty preferences file, so the stored component and
    // position start out unset unless the test writes them.
    void SetUp() override
    {
        path = dir.write("picker.xrc", colortest::pickerXrc());
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(path)));
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir.path() / "prefs.xml")));
    }
    // Unloading needs the same path as loading; otherwise this test's resource would still be
    // there when the next test loads its own copy.
    void TearDown() override
    {
        prefs.reset();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(path));
    }
    // The script must be in place before the modal Run begins, and it lives until Run has
    // returned. The result is the id of the item that ended the dialog, such as 1, 2 or 41.
    long run(D& picker, std::vector<Step> steps)
    {
        colortest::Script script(D::DialogSuite(), std::move(steps));
        return picker.Run(plugin);
    }
    wxControl* item(wxDialog& d, long id) { return D::DialogSuite().GetItem(&d, id); }
    std::string text(wxDialog& d, long id)
    {
        return colortest::text(D::ItemSuite(), d, D::DialogSuite(), id);
    }
    float shown(wxDialog& d, long id) { return colortest::shown(D::ItemSuite(), d, D::DialogSuite(), id); }
    void type(wxDialog& d, long id, const char* t) { change(D::DialogSuite(), D::ItemSuite(), d, id, t); }
    // Leaves out the text, which makes the change a press.
    void press(wxDialog& d, long id) { change(D::DialogSuite(), D::ItemSuite(), d, id); }
    // The rectangle is in scaled units, so the tests scale their expected numbers before
    // comparing.
    ADMRect rect(wxDialog& d, long id)
    {
        ADMRect r{};
        D::ItemSuite().GetBoundsRect(item(d, id), &r);
        return r;
    }

    qeltest::TempDir dir;
    std::string path;
    std::unique_ptr<CStPrefFileXML> prefs;
    // Logs each conversion with its spaces, profiles, intent and black point, which is how the
    // tests see the order of the work and that no work was done.
    colortest::ProofConverter converter;
    colortest::RGBDraw painter;
    Heard heard;
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x88));
};

TEST_F(Picker, EachSpaceIsRecomputedInItsOrderWithItsProfiles)
{
    // Each pair is a conversion from one space to another, with 0 RGB, 1 HSB, 2 CMYK and 3 Lab. A
    // colour not in RGB goes to RGB first, and HSB is then made from RGB. CMYK and Lab are made
    // directly from each other, without the detour through RGB: a CMYK colour gives 2 to 0, 0 to
    // 1, 2 to 3.
    struct Case {
        short space;
        std::vector<std::pair<short, short>> order;
    } cases[] = {{0, {{0, 1}, {0, 3}, {0, 2}}},
                 {1, {{1, 0}, {0, 3}, {0, 2}}},
                 {2, {{2, 0}, {0, 1}, {2, 3}}},
                 {3, {{3, 0}, {0, 1}, {3, 2}}}};
    for (const Case& c : cases) {
        float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        // Lab values have ranges of their own, 0 to 100 for the first and signed numbers for the
        // others, so the fractions used for the other spaces would not do.
        if (c.space == 3) {
            colour[0] = 50;
            colour[1] = 20;
            colour[2] = -30;
        }
        short space = c.space;
        D picker(colour, &space, "Mine", nullptr, nullptr, nullptr, false);
        // The constructor converts as well; clearing the log leaves just the three conversions of
        // the explicit call.
        converter.calls.clear();
        picker.ComputeAllFromColorSpace(colour, c.space);
        // Fatal on a mismatch, because the loop below indexes three entries.
        ASSERT_EQ(converter.calls.size(), 3u) << c.space;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(converter.calls[i].from, c.order[i].first) << c.space << " " << i;
            EXPECT_EQ(converter.calls[i].to, c.order[i].second) << c.space << " " << i;
        }
        // The given profile belongs to the colour's space (HSB's is RGB's).
        const std::string own = c.space == 1 ? "" : "Mine";
        EXPECT_EQ(converter.calls[0].fromProfile, own) << c.space;
        // A 360-degree turn of values: every space agrees with the formulas.
        float rgb[4];
        std::memcpy(rgb, picker.RGB(), sizeof rgb);
        float back[4];
        std::memcpy(back, picker.HSB(), sizeof back);
        // Turns the dialog's HSB back into RGB in place, from space 1 to 0 and without profiles.
        // It runs after the log was checked, so a further entry could not disturb the count. The
        // tolerance is two and a half steps of a byte.
        CStConvertColor::ConvertColor(back, 1, 0, nullptr, nullptr, -1, -1, nullptr, 0, 0, false, 0, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], rgb[i], 2.5 / 255) << c.space;
    }
}

TEST_F(Picker, ProfileSettingsChooseTheSpaceAndAMeasuredOrOKedColourComesBack)
{
    CProfileInfo settings(nullptr);
    settings.SetColorSpace(0);
    settings.SetProfileName("Screen");
    settings.SetRenderingIntent(3);
    settings.SetBlackPointCompensation(1);
    float colour[4] = {100, 0, 0, 0}; // Lab white
    short space = 3;
    // Cleared before the dialog is made, since the conversion looked at here happens in the
    // constructor.
    converter.calls.clear();
    D picker(colour, &space, "Lab", &heard, &settings, nullptr, false);
    ASSERT_FALSE(converter.calls.empty());
    EXPECT_EQ(converter.calls[0].from, 3);
    EXPECT_EQ(converter.calls[0].to, 0);
    EXPECT_EQ(converter.calls[0].fromProfile, "Lab");
    EXPECT_EQ(converter.calls[0].toProfile, "Screen");
    EXPECT_EQ(converter.calls[0].intent, 3);
    EXPECT_EQ(converter.calls[0].blackPoint, 1);
    // The dialog writes to the caller's variable: it was 3 for Lab and is already 0 before the
    // dialog runs.
    EXPECT_EQ(space, 0);
    EXPECT_EQ(run(picker, {{17060,
                            [&](wxDialog& d) {
                                // All nine shown from the RGB white; hue selected.
                                EXPECT_FLOAT_EQ(shown(d, 19), 255.00f);
                                // White in three of the spaces: red 255, L 100 and cyan 0. The
                                // fields run in the order HSB from 16, RGB from 19, Lab from 22
                                // and CMYK from 25.
                                EXPECT_FLOAT_EQ(shown(d, 22), 100.00f);
                                EXPECT_FLOAT_EQ(shown(d, 25), 0.00f);
                                EXPECT_EQ(text(d, 43), "FFFFFF");
                                // With nothing stored the first radio button, 7 for hue, is
                                // chosen.
                                EXPECT_TRUE(D::ItemSuite().GetBooleanValue(item(d, 7)));
                                EXPECT_FALSE(item(d, 40)->IsShown());
                                EXPECT_FALSE(item(d, 41)->IsShown());
                                press(d, 1);
                            }}}),
              1);
    EXPECT_EQ(picker.OutputSpace(), 0);
    EXPECT_FLOAT_EQ(picker.RGB()[0], 1.0f);
    // The output record carries the settings' space and profile.
    EXPECT_EQ(heard.output.space, 0);
    // The profile comes from the settings, not the "Lab" that described the colour passed in.
    EXPECT_STREQ(heard.output.profile, "Screen");
    EXPECT_EQ(heard.pixel.version, 4);
    EXPECT_EQ(heard.pixel.depth, 32);
}

TEST_F(Picker, ProfileSettingsInASpaceItDoesNotShowAreNotApplied)
{
    // Gray, HSL, XYZ and codes from a file could hold no colour of the
    // dialog's: it opens on the colour as it is, with an output colour.
    for (short settingsSpace : {4, 5, 6, 99, -1}) {
        SCOPED_TRACE(settingsSpace);
        CProfileInfo settings(nullptr);
        settings.SetColorSpace(settingsSpace);
        settings.SetProfileName("Gray");
        float colour[4] = {1, 0, 0, 0};
        short space = 0;
        converter.calls.clear();
        D picker(colour, &space, nullptr, nullptr, &settings, nullptr, false);
        // An empty log shows that the constructor did not try to convert into the settings' space.
        EXPECT_TRUE(converter.calls.empty());
        EXPECT_EQ(space, 0);
        EXPECT_EQ(picker.OutputSpace(), 0);
        // Must hold before the next line reads through the pointer.
        ASSERT_NE(picker.OutputColor(), nullptr);
        EXPECT_FLOAT_EQ(picker.OutputColor()[0], 1.0f);
        // The dialog reports the space it really uses, not the code that was in the settings.
        EXPECT_EQ(picker.GetProfileInfo_ColorSpace(), 0);
    }
}

TEST_F(Picker, TheStoredComponentIsUsedOnlyWithinTheNine)
{
    // The nine components 0 to 8 belong to the radio buttons 7 to 15, so a stored 4 selects 11 and
    // 8 selects 15. The values 9, -1 and 1 << 30 lie outside and fall back to 7. The case with
    // nothing stored has to come first, because the preferences last for the whole test and a
    // later case leaves its value in them.
    const struct {
        bool stored;
        int32_t value;
        long radio;
    } cases[] = {{false, 0, 7}, {true, 4, 11}, {true, 8, 15},
                 {true, 9, 7},  {true, -1, 7}, {true, 1 << 30, 7}};
    for (const auto& c : cases) {
        if (c.stored) {
            ASSERT_TRUE(CStPrefFileXML::SetInt32(D::kComponentKey, c.value));
        }
        float colour[4] = {0.2f, 0.4f, 0.6f, 0};
        short space = 0;
        D picker(colour, &space, nullptr, &heard, nullptr, nullptr, false);
        EXPECT_EQ(
            run(picker, {{17060,
                          [&](wxDialog& d) {
                              // All nine buttons are checked, so a second one left on would fail
                              // too.
                              for (long r = 7; r <= 15; ++r)
                                  EXPECT_EQ(D::ItemSuite().GetBooleanValue(item(d, r)) != 0, r == c.radio)
                                      << c.value << " radio " << r;
                              press(d, 2);
                          }}}),
            2);
        // A value out of range is replaced by component 0 in the dialog itself, not just in the
        // buttons.
        EXPECT_EQ(picker.Component(), uint32_t(c.radio - 7)) << c.value;
    }
}

TEST_F(Picker, TypedValuesHueWrapAndTheHexadecimalEntry)
{
    float colour[4] = {0.0f, 0.0f, 0.0f, 0};
    short space = 0;
    D picker(colour, &space, nullptr, &heard, nullptr, nullptr, false);
    EXPECT_EQ(run(picker, {{17060,
                            [&](wxDialog& d) {
                                // The colour is still black at this point, so the saturation has
                                // to be remembered while RGB can't show it; only then does full
                                // brightness give pure red at hue 0.
                                type(d, 17, "100"); // saturation
                                type(d, 18, "100"); // brightness: pure red
                                EXPECT_NEAR(picker.RGB()[0], 1.0f, 1e-6);
                                // 360 degrees is the same hue as 0, and both the value and the
                                // field become 0.
                                type(d, 16, "360");
                                EXPECT_FLOAT_EQ(picker.HSB()[0], 0.0f);
                                EXPECT_FLOAT_EQ(shown(d, 16), 0.00f);
                                type(d, 25, "50");
                                EXPECT_FLOAT_EQ(picker.CMYK()[0], 0.5f);
                                EXPECT_FLOAT_EQ(shown(d, 25), 50.00f);
                                // The shown value again recomputes nothing.
                                converter.calls.clear();
                                // Equal to what the field shows, though written differently from
                                // the "50" typed before.
                                type(d, 25, "50.00");
                                EXPECT_TRUE(converter.calls.empty());
                                EXPECT_FLOAT_EQ(shown(d, 25), 50.00f);
                                // A short entry is filled with zeros on the right: "ABC" becomes
                                // ABC000, which is red AB, green C0 and blue 00, not one digit for
                                // each channel.
                                type(d, 43, "ABC");
                                EXPECT_EQ(text(d, 43), "ABC000");
                                EXPECT_FLOAT_EQ(picker.RGB()[0], 0xAB / 255.0f);
                                EXPECT_FLOAT_EQ(picker.RGB()[1], 0xC0 / 255.0f);
                                EXPECT_FLOAT_EQ(picker.RGB()[2], 0.0f);
                                converter.calls.clear();
                                type(d, 43, "ABC000");
                                EXPECT_TRUE(converter.calls.empty());
                                type(d, 43, "AB");
                                EXPECT_EQ(text(d, 43), "AB0000");
                                // An empty entry is filled up in the same way and gives black.
                                type(d, 43, "");
                                EXPECT_EQ(text(d, 43), "000000");
                                // 51 / 255 is 0.2, and 51 is 33 in hexadecimal, so the entry
                                // follows the typed red.
                                type(d, 19, "51"); // red 51 / 255
                                EXPECT_FLOAT_EQ(picker.RGB()[0], 0.2f);
                                EXPECT_EQ(text(d, 43), "330000");
                                // The second Lab value may be negative and keeps its fraction.
                                type(d, 23, "-20.5");
                                EXPECT_FLOAT_EQ(picker.Lab()[1], -20.5f);
                                press(d, 1);
                            }}}),
              1);
    // Closing with OK ends with 18302 as the last message.
    EXPECT_EQ(heard.messages.back(), 18302);
}

TEST_F(Picker, FieldAndSliderDragsAndTheirMessages)
{
    // Component 6 puts L on the slider, which leaves the field to the other two Lab values.
    ASSERT_TRUE(CStPrefFileXML::SetInt32(D::kComponentKey, 6)); // L
    float colour[4] = {50, 10, 10, 0};
    short space = 3;
    D picker(colour, &space, "LabP", &heard, nullptr, nullptr, false);
    EXPECT_EQ(run(picker, {{17060,
                            [&](wxDialog& d) {
                                heard.messages.clear();
                                int16_t pos[2] = {0, 128}; // vertical, horizontal
                                // The horizontal position gives the second Lab value as 128 - 128
                                // = 0. The vertical one runs downwards, so the top row, 0, gives
                                // the third its largest value, 127.
                                picker.ListenToMessage(18300, pos);
                                EXPECT_FLOAT_EQ(picker.Lab()[1], 0.0f);
                                EXPECT_FLOAT_EQ(picker.Lab()[2], 127.0f);
                                EXPECT_FLOAT_EQ(shown(d, 24), 127.00f);
                                // A drag in the field sends 18301 alone; 18302 comes only with the
                                // 18303 further down.
                                ASSERT_EQ(heard.messages, (std::vector<int32_t>{18301}));
                                EXPECT_EQ(heard.colour.space, 3);
                                EXPECT_EQ(heard.colour.version, 2);
                                EXPECT_STREQ(heard.colour.profile, "LabP");
                                // The bytes are the Lab values moved up by 128: 0 becomes 128 and
                                // 127 becomes 255.
                                EXPECT_EQ(heard.bytes[1], 128);
                                EXPECT_EQ(heard.bytes[2], 255);
                                // The slider counts from 0 to 255 and L from 0 to 100: 51 / 255 *
                                // 100 = 20.
                                int64_t s = 51;
                                picker.ListenToMessage(18060, &s);
                                EXPECT_FLOAT_EQ(picker.Lab()[0], 20.0f);
                                // Carries no data; it makes the dialog send the colour as it now
                                // stands with 18302.
                                picker.ListenToMessage(18303, nullptr);
                                EXPECT_EQ(heard.messages.back(), 18302);
                                EXPECT_EQ(heard.pixel.space, 3);
                                // In this record the floats are in Lab's own units, so L is 20 and
                                // not a fraction or a byte.
                                EXPECT_FLOAT_EQ(heard.floats[0], 20.0f);
                                // Choosing blue: the slider takes blue's byte.
                                press(d, 12);
                                // Radio button 12 less the first one, 7, is component 5.
                                EXPECT_EQ(picker.Component(), 5u);
                                EXPECT_EQ(heard.slider, std::lround(picker.RGB()[2] * 255));
                                // With blue on the slider the field holds red across and green
                                // upwards, so the bottom right corner is full red without green.
                                pos[0] = 255;
                                pos[1] = 255;
                                picker.ListenToMessage(18300, pos);
                                EXPECT_FLOAT_EQ(picker.RGB()[0], 1.0f);
                                EXPECT_FLOAT_EQ(picker.RGB()[1], 0.0f);
                                // The record follows the chosen component into RGB, while the
                                // caller's space checked at the end is still Lab.
                                EXPECT_EQ(heard.colour.space, 0);
                                press(d, 2);
                            }}}),
              2);
    // Text edits and drags keep the output space.
    EXPECT_EQ(space, 3);
}

TEST_F(Picker, ButtonsAndLayoutAndTheSavedPosition)
{
    float colour[4] = {0.5f, 0.5f, 0.5f, 0};
    short space = 0;
    // The last argument is true here and item 41 is shown; the settings test passes false and
    // finds it hidden.
    D picker(colour, &space, nullptr, nullptr, nullptr, nullptr, true);
    const float sx = GlobalsADMItem::ScaleX(), sy = GlobalsADMItem::ScaleY();
    // Positions are added up first and then scaled and rounded once, as X(F + 16), since rounding
    // the parts one by one could be a pixel off.
    auto X = [&](double v) { return int(std::lround(v * sx)); };
    auto Y = [&](double v) { return int(std::lround(v * sy)); };
    EXPECT_EQ(run(picker, {{17060,
                            [&](wxDialog& d) {
                                EXPECT_TRUE(item(d, 41)->IsShown());
                                EXPECT_FALSE(item(d, 40)->IsShown());
                                // F is 272 and W is 373, so item 5 starts at 288 and item 1 at 389
                                // before scaling.
                                const int F = 272, W = F + 16 + 85;
                                EXPECT_EQ(rect(d, 3).left, X(13));
                                EXPECT_EQ(rect(d, 3).right - rect(d, 3).left, X(259));
                                EXPECT_EQ(rect(d, 4).top, Y(294));
                                EXPECT_EQ(rect(d, 5).left, X(F + 16));
                                EXPECT_EQ(rect(d, 6).top, Y(75));
                                EXPECT_EQ(rect(d, 1).left, X(W + 16));
                                EXPECT_EQ(rect(d, 2).top, Y(53));
                                EXPECT_EQ(rect(d, 41).top, Y(81));
                                EXPECT_EQ(rect(d, 40).top, Y(109));
                                EXPECT_EQ(rect(d, 9).top, Y(186));
                                EXPECT_EQ(rect(d, 28).top, Y(294));
                                EXPECT_EQ(rect(d, 43).right - rect(d, 43).left, X(46));
                                // This gap of 3 is added after scaling and is not scaled itself.
                                EXPECT_EQ(rect(d, 33).left, rect(d, 16).right + 3);
                                EXPECT_EQ(text(d, 42), "#:");
                                ADMRect b{};
                                D::DialogSuite().GetLocalRect(&d, &b);
                                EXPECT_EQ(b.right - b.left, X(500));
                                EXPECT_EQ(b.bottom - b.top, Y(370));
                                // Item 41 closes the dialog too, and Run returns its id.
                                press(d, 41);
                            }}}),
              41);
    // Only the presence of the entry is checked, not its value. It is there although the dialog
    // was closed by neither OK nor Cancel.
    int16_t top = 0;
    EXPECT_TRUE(CStPrefFileXML::GetInt16("ColorPicker.PositionDLOG.top", &top));
}

} // namespace

namespace {

// The output space is moved to Lab and red is edited, so that the press on the swatch has both a
// space and a colour to bring back.
TEST_F(Picker, TheSourceSwatchBringsBackTheOpeningColourAndSpace)
{
    float colour[4] = {0.2f, 0.4f, 0.6f, 0};
    short space = 0;
    D picker(colour, &space, "RGBP", &heard, nullptr, nullptr, false);
    EXPECT_EQ(run(picker, {{17060,
                            [&](wxDialog& d) {
                                // As after a reading: the output went to Lab.
                                picker.SetOutputColorSpace(3);
                                EXPECT_EQ(space, 3);
                                TColorSample from;
                                // Asks for the source swatch's sample: it still has RGB and the
                                // opening profile although the output is now Lab.
                                picker.GetColorSample(true, from);
                                EXPECT_EQ(from.space, 0);
                                EXPECT_STREQ(from.profile, "RGBP");
                                type(d, 19, "0");
                                // Drops what the edit sent, so the list below holds just the
                                // messages of the swatch press.
                                heard.messages.clear();
                                qelADMTracker down(nullptr, nullptr);
                                down.action = colorsample::kButtonDown;
                                wxControl* six = item(d, 6);
                                EXPECT_EQ(D::ItemSuite().GetTrackProc(six)(six, &down), 1);
                                // The caller's variable goes back to RGB together with the colour,
                                // through the same pointer that set it to Lab.
                                EXPECT_EQ(space, 0);
                                EXPECT_NEAR(picker.RGB()[0], 0.2f, 1e-6);
                                // The slider is moved first, then the changed colour is sent and
                                // last the final one.
                                EXPECT_EQ(heard.messages, (std::vector<int32_t>{18053, 18301, 18302}));
                                press(d, 1);
                            }}}),
              1);
}

} // namespace
