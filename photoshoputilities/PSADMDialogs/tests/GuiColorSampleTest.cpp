// The colour samples drawn by their procedures into a cairo picture and read
// back from its pixels: the frame, the colour through the profile settings
// and the proofing simulation, the gamut-warning colour, HSB shown as RGB,
// and the source swatch's press.
#include "ColorSampleSupport.h"
#include "ColorSampleSwatches.h"

#include "GlobalsADMItem.h"
#include "NDrawer.h"
#include "qelADMDialog.h"
#include "qelCustomCtrl.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <memory>

namespace {

using colortest::pixel;

// Stands in for the dialog that owns the colours. GetColorSample assigns one of the two public
// samples to the caller's object at each call, so a test can edit now or from between two draws
// and the next draw sees the change. RestoreSourceColor just counts, which is how a press on the
// source swatch is observed.
class Samples : public ColorSampleSource {
public:
    qelADMDialogSuite5& SampleDialogs() override { return dialogs; }
    void GetColorSample(bool source, TColorSample& out) override { out = source ? from : now; }
    void RestoreSourceColor() override { ++restores; }
    qelADMDialogSuite5 dialogs;
    TColorSample now, from;
    int restores = 0;
};

// Draws by calling the installed procedure directly, without showing the dialog or waiting for a
// paint event. The tests then compare the picture's pixels with what converter and painter
// recorded.
class ColorSample : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = new wxDialog(nullptr, wxID_ANY, "samples", wxDefaultPosition, wxSize(200, 200));
        current = new qelCustomCtrl(dialog, 5, wxPoint(10, 10), wxSize(85, 50));
        source = new qelCustomCtrl(dialog, 6, wxPoint(10, 60), wxSize(85, 50));
        // The last argument tells the two swatches apart: false asks the source for the current
        // colour, true for the colour to go back to.
        colorsample::InstallPicker(items, current, &samples, false);
        colorsample::InstallPicker(items, source, &samples, true);
        // The picture has the size of the controls, 85 by 50, so a pixel position is also a
        // position within the item.
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 85, 50);
        cr = cairo_create(surface);
    }
    void TearDown() override
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        // Destroying the dialog also deletes its child controls current and source, so they are
        // not freed here.
        dialog->Destroy();
    }
    // Paints the item's swatch on a white picture.
    void draw(wxControl* item)
    {
        // White marks what the draw procedure leaves alone: a pixel still at 255, 255, 255 was not
        // painted over. This also wipes the previous draw.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        NDrawer drawer(cr, 85, 50);
        items.GetDrawProc(item)(item, &drawer);
    }
    std::vector<int> frame() const
    {
        // The part's channels have 16 bits and the picture's have 8, so the high byte is kept:
        // 0xFFFF becomes 255. The order red, green, blue matches the vectors compared with
        // pixel().
        const ADMRGBColor c = *GlobalsADMItem::ColorPart(11);
        return {c.red >> 8, c.green >> 8, c.blue >> 8};
    }

    colortest::ProofConverter converter;
    colortest::RGBDraw painter;
    Samples samples;
    // Takes the address of a member of samples, so samples has to stay declared before it: members
    // are built in the order of declaration.
    qelADMItemSuite items{&samples.dialogs};
    wxDialog* dialog = nullptr;
    wxControl* current = nullptr;
    wxControl* source = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

TEST_F(ColorSample, TheFramesSitOnThreeSidesAndTheFillTakesTheRest)
{
    samples.now.real[0] = 1; // RGB red
    samples.from.space = 2;  // CMYK 1 - ink: no ink is white, full black ink black
    samples.from.real[0] = samples.from.real[1] = samples.from.real[2] = 1;
    draw(current);
    EXPECT_EQ(pixel(surface, 0, 10), frame());  // left
    EXPECT_EQ(pixel(surface, 40, 0), frame());  // top
    EXPECT_EQ(pixel(surface, 84, 10), frame()); // one left of the right
    EXPECT_EQ(pixel(surface, 40, 1), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(surface, 40, 49), (std::vector<int>{255, 0, 0})); // fill reaches the bottom
    // The right edge is exclusive. In a width of 85 the frame takes columns 0 and 84, and the fill
    // covers columns 1 to 83.
    EXPECT_EQ(painter.paintedRect.top, 1);
    EXPECT_EQ(painter.paintedRect.left, 1);
    EXPECT_EQ(painter.paintedRect.right, 84);
    draw(source);
    // The source swatch is framed at the left, bottom and right, and its row 0 belongs to the
    // fill. It starts at y 60, where the current swatch ends (10 + 50), so the two frames close
    // into one box with no line between the colours.
    EXPECT_EQ(pixel(surface, 0, 0), frame());
    EXPECT_EQ(pixel(surface, 40, 49), frame());
    EXPECT_EQ(pixel(surface, 84, 0), frame());
    EXPECT_EQ(pixel(surface, 40, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(painter.space, 2);
}

TEST_F(ColorSample, HSBIsShownAsItsRGBInTheRGBProfile)
{
    samples.now.picker = true;
    samples.now.space = 1;
    // A hue of 1/3 of the circle is 120 degrees. With full saturation and brightness that gives
    // RGB 0, 1, 0, so the painter must receive space 0 and not 1.
    samples.now.real[0] = 1.0f / 3; // green
    samples.now.real[1] = samples.now.real[2] = 1;
    std::strcpy(samples.now.rgbProfile, "sRGB IEC61966-2.1");
    draw(current);
    EXPECT_EQ(painter.space, 0);
    EXPECT_EQ(painter.profile, "sRGB IEC61966-2.1");
    EXPECT_EQ(pixel(surface, 40, 25), (std::vector<int>{0, 255, 0}));
    // The drawing worked on a copy.
    EXPECT_EQ(samples.now.space, 1);
}

// Follows one colour through its stages: Lab to the RGB of the profile settings, that RGB to Lab
// through the proofing profile, then the painter's conversion for display. The order matters,
// since the second call must start from the space the first one ended in.
TEST_F(ColorSample, ProfileSettingsThenProofingIntoLabWithTheGamutWarning)
{
    CProfileInfo settings(nullptr);
    settings.SetColorSpace(0);
    settings.SetProfileName("Display");
    settings.SetRenderingIntent(1);
    settings.SetBlackPointCompensation(1);
    CProofingInfo proofing(nullptr);
    proofing.Show(1);
    proofing.SetProfileName("Press");
    const uint8_t warning[3] = {0, 0, 255};
    proofing.SetColorGammut(warning);
    // Both samples share the same settings and proofing objects and differ in the Lab profile's
    // name, so the name the painter receives shows which sample was drawn.
    for (TColorSample* s : {&samples.now, &samples.from}) {
        s->picker = true;
        s->space = 3; // Lab white
        s->real[0] = 100;
        s->profileInfo = &settings;
        s->proofingInfo = &proofing;
    }
    std::strcpy(samples.now.proofLabProfile, "Generic Lab Profile");
    std::strcpy(samples.from.proofLabProfile, "Lab Profile");
    draw(current);
    // An assertion that ends the test, because the lines below index into calls.
    ASSERT_EQ(converter.calls.size(), 3u); // the last is the painter's own, to show Lab
    EXPECT_EQ(converter.calls[0].to, 0);
    EXPECT_EQ(converter.calls[0].toProfile, "Display");
    EXPECT_EQ(converter.calls[0].intent, 1);
    EXPECT_FALSE(converter.calls[0].proofing);
    EXPECT_EQ(converter.calls[1].from, 0);
    EXPECT_EQ(converter.calls[1].to, 3);
    EXPECT_TRUE(converter.calls[1].proofing);
    EXPECT_EQ(converter.calls[1].proofProfile, "Press");
    EXPECT_EQ(converter.calls[1].showGamut, 1);
    EXPECT_EQ(painter.space, 3);
    EXPECT_EQ(painter.profile, "Generic Lab Profile");
    // The proofed grey of Lab 128, 128, 128, within one step of the formulas.
    for (int c : pixel(surface, 40, 25))
        EXPECT_NEAR(c, 128, 20);
    draw(source);
    EXPECT_EQ(painter.profile, "Lab Profile");
    // Pure red out of gamut shows the warning colour.
    samples.now.space = 0;
    samples.now.real[0] = 1;
    samples.now.real[1] = samples.now.real[2] = 0;
    // Without profile settings the first conversion drops out and the red goes straight to the
    // proofing.
    samples.now.profileInfo = nullptr;
    draw(current);
    const std::vector<int> shown = pixel(surface, 40, 25);
    EXPECT_NEAR(shown[0], 0, 1);
    EXPECT_NEAR(shown[1], 0, 1);
    EXPECT_NEAR(shown[2], 255, 1);
    // Hidden proofing draws the colour itself.
    proofing.Show(0);
    draw(current);
    EXPECT_EQ(pixel(surface, 40, 25), (std::vector<int>{255, 0, 0}));
}

TEST_F(ColorSample, InkSamplesAreBytesAndUseTheConvertersDefaults)
{
    // Replaces the picker procedures that SetUp put on the same control.
    colorsample::InstallInk(items, current, &samples, false);
    CProfileInfo settings(nullptr);
    settings.SetColorSpace(0);
    settings.SetRenderingIntent(3);
    // With isFloat off the colour is read from bytes instead of real. Here 0 is full ink and 255
    // is none, so 0, 255, 255, 255 is pure cyan, shown as RGB 0, 255, 255.
    samples.now.isFloat = false;
    samples.now.space = 2;
    samples.now.bytes[0] = 0; // full cyan ink
    samples.now.bytes[1] = samples.now.bytes[2] = samples.now.bytes[3] = 255;
    samples.now.profileInfo = &settings;
    draw(current);
    ASSERT_EQ(converter.calls.size(), 1u);
    // The settings ask for intent 3, yet -1 arrives: an ink sample takes the target space from its
    // settings but leaves intent and black point to the converter.
    EXPECT_EQ(converter.calls[0].intent, -1);
    EXPECT_EQ(converter.calls[0].blackPoint, -1);
    EXPECT_EQ(pixel(surface, 40, 25), (std::vector<int>{0, 255, 255}));
}

TEST_F(ColorSample, APressOnTheSourceRestoresItAndTheCurrentOneOnlyTracks)
{
    qelADMTracker down(nullptr, nullptr), up(nullptr, nullptr);
    down.action = colorsample::kButtonDown;
    up.action = colorsample::kButtonUp;
    // The result 1 says that the event was taken, not that anything happened: the release returns
    // 1 too, and the count stays at 0.
    EXPECT_EQ(items.GetTrackProc(source)(source, &up), 1);
    EXPECT_EQ(samples.restores, 0);
    EXPECT_EQ(items.GetTrackProc(source)(source, &down), 1);
    EXPECT_EQ(samples.restores, 1);
    EXPECT_EQ(items.GetTrackProc(current)(current, &down), 1);
    EXPECT_EQ(samples.restores, 1);
    // Without its dialog a source swatch takes nothing and draws nothing.
    items.SetCustomData(source, nullptr);
    EXPECT_EQ(items.GetTrackProc(source)(source, &down), 0);
    draw(source);
    // Nothing was drawn earlier in this test, so a count of 0 and a white corner show that neither
    // fill nor frame was painted.
    EXPECT_EQ(painter.paints, 0);
    EXPECT_EQ(pixel(surface, 0, 0), (std::vector<int>{255, 255, 255}));
}

} // namespace
