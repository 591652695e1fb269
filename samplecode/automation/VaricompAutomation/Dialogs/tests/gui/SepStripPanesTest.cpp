// The strips beside the filter editors' curves over user items of a
// fixture dialog, bound to filters of a separation: the gradient bases'
// ramps before and after a base colour, their columns by the strip's
// width, the hue spectrum's roll, and the padlock of the attached curve
// with its double-click toggle.
#include "SepGradientBasePanes.h"
#include "SepSpectrumPane.h"

#include "CCurveKinds.h"
#include "CSepFilterHSB.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterLAB.h"
#include "CSepFilterW.h"
#include "CSeparation.h"
#include "CSeparationItem.h"

#include "PaneRecorder.h"
#include "SepPaneTestSupport.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUSupport.h>

#include <cairo.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Colour = std::array<int, 3>;

// Returns the entry as ints, so that it compares with the Colour literals below and prints as
// numbers. The index is not checked here; callers keep i within 0 to 255.
Colour entry(const sepgradient::Ramp& ramp, int i)
{
    return {ramp[size_t(i)][0], ramp[size_t(i)][1], ramp[size_t(i)][2]};
}

// The filters belong to the separation item `own` and are only borrowed here, while the two
// padlock surfaces belong to the fixture, which hands the same pair to the panes of a test and
// releases it in TearDown.
class Strips : public septest::SeparationDialog {
protected:
    // The base SetUp has to run first because it makes `own`, on which the filters are created.
    void SetUp() override
    {
        SeparationDialog::SetUp();
        // The static casts rely on the four-character code choosing exactly the class named in the
        // cast. A code paired with another class would compile and then misread the object.
        hsl = static_cast<CSepFilterHSL*>(own->NewFilter(QelFourCC("sHSL")));
        hsb = static_cast<CSepFilterHSB*>(own->NewFilter(QelFourCC("sHSB")));
        k = static_cast<CSepFilterK*>(own->NewFilter(QelFourCC("sK  ")));
        w = static_cast<CSepFilterW*>(own->NewFilter(QelFourCC("sW  ")));
        lab = static_cast<CSepFilterLAB*>(own->NewFilter(QelFourCC("sLAB")));
        // A failure here leaves SetUp at once and skips the test body, but TearDown still runs.
        // The surfaces are then still null, which cairo_surface_destroy accepts.
        ASSERT_TRUE(hsl && hsb && k && w && lab);
        // Red stands for locked and green for unlocked, so a single pixel inside the icon tells
        // which of the two was drawn.
        locked = solid(1, 0, 0);
        unlocked = solid(0, 1, 0);
    }
    void TearDown() override
    {
        // The panes are locals of the test bodies, so they are gone before the surfaces they were
        // given are released.
        cairo_surface_destroy(locked);
        cairo_surface_destroy(unlocked);
        SeparationDialog::TearDown();
    }
    // Makes an opaque 14 by 14 image, the size of the padlock's square, filled with one colour.
    // The caller owns the returned surface; only the drawing context is released here.
    static cairo_surface_t* solid(double r, double g, double b)
    {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 14, 14);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
        cairo_destroy(cr);
        return s;
    }
    // A user item `width` by 20 pixels.
    wxControl* strip(short width) { return userItem(ADMRect{10, 10, 30, short(10 + width)}); }
    // Hides the three-argument version of the base class, hence the qualified call. The vector
    // must hold at least three components, as nothing checks its length.
    void base(const std::vector<uint8_t>& rgb) { SeparationDialog::base(rgb[0], rgb[1], rgb[2]); }
    // Draws the item anew for each call, so the result reflects the messages and clicks sent
    // before it. Component 0 of the drawn pixel is left out; 1 to 3 are red, green and blue.
    Colour pixel(wxControl* at, short width, long x, long y)
    {
        panetest::Drawn drawn(items, at, width, 20);
        const auto p = drawn.at(x, y);
        return {p[1], p[2], p[3]};
    }

    CSepFilterHSL* hsl = nullptr;
    CSepFilterHSB* hsb = nullptr;
    CSepFilterK* k = nullptr;
    CSepFilterW* w = nullptr;
    CSepFilterLAB* lab = nullptr;
    cairo_surface_t* locked = nullptr;
    cairo_surface_t* unlocked = nullptr;
};

// Checks the three ramps before any message, then after base colours, and last that a message
// without a separation item leaves a ramp as it was.
TEST_F(Strips, TheRampsStartRedAndFollowTheBaseColour)
{
    SepGradientBaseLightPane light(items, strip(100), locked, unlocked);
    SepGradientBaseBrightPane bright(items, strip(100), locked, unlocked);
    SepGradientBaseSaturaPane satura(items, strip(100), locked, unlocked);
    // Before a base colour: black through red to white, and black to red.
    EXPECT_EQ(entry(light.GetRamp(), 0), (Colour{0, 0, 0}));
    // Entry 128 lies just past the middle of the lightness scale: at full saturation red is 255
    // and the other two are 2 x 128 - 255 = 1.
    EXPECT_EQ(entry(light.GetRamp(), 128), (Colour{255, 1, 1}));
    EXPECT_EQ(entry(light.GetRamp(), 255), (Colour{255, 255, 255}));
    // For the starting red the brightness and saturation ramps are the same, so one expectation
    // serves both.
    for (int i : {0, 1, 77, 255}) {
        EXPECT_EQ(entry(bright.GetRamp(), i), (Colour{i, 0, 0}));
        EXPECT_EQ(entry(satura.GetRamp(), i), (Colour{i, 0, 0}));
    }

    struct Case {
        std::vector<uint8_t> rgb;
        int i;
        Colour light, bright, satura;
    };
    // In the last row brightness 200, hue about 20 degrees and saturation 100 of 255 give a
    // smallest component of 200 x (1 - 100/255) = 121.6, cut to 121. On the grey row the
    // saturation ramp gives 128 x (1 - 200/255) = 27.6, cut to 27. Rounding instead of truncating
    // would break both.
    const std::vector<Case> cases = {
        // Grey: grey ramps (S = 0), the saturation ramp from grey towards red.
        {{128, 128, 128}, 200, {200, 200, 200}, {200, 200, 200}, {128, 27, 27}},
        // Black (max = 0): the saturation ramp is black throughout.
        {{0, 0, 0}, 255, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}},
        // Pure blue: H = 170 of 255 for both hues.
        {{0, 0, 255}, 255, {255, 255, 255}, {0, 0, 255}, {0, 0, 255}},
        {{0, 0, 255}, 128, {1, 1, 255}, {0, 0, 128}, {127, 127, 255}},
        {{200, 100, 50}, 100, {160, 80, 40}, {100, 49, 25}, {200, 147, 121}},
    };
    for (const Case& c : cases) {
        // The colour is set before the messages, because the panes rebuild their ramps from the
        // item that the message carries.
        base(c.rgb);
        light.ListenToMessage(16113, own);
        // One strip gets 16122 while the others get 16113, since either message has to bring a
        // ramp up to date.
        bright.ListenToMessage(16122, own);
        satura.ListenToMessage(16113, own);
        EXPECT_EQ(entry(light.GetRamp(), c.i), c.light) << int(c.rgb[0]) << " " << c.i;
        EXPECT_EQ(entry(bright.GetRamp(), c.i), c.bright) << int(c.rgb[0]) << " " << c.i;
        EXPECT_EQ(entry(satura.GetRamp(), c.i), c.satura) << int(c.rgb[0]) << " " << c.i;
    }
    // This has to be a copy: a reference to the pane's own ramp would be compared with itself and
    // could never differ.
    const sepgradient::Ramp kept = light.GetRamp();
    light.ListenToMessage(16113, nullptr);
    EXPECT_EQ(light.GetRamp(), kept) << "no separation changes nothing";
}

// Covers the two directions of the conversion: HSBOf gives bytes on a scale of 255, HSBToRGB takes
// fractions from 0 to 1.
TEST_F(Strips, TheHSBFormulasAreTheIntegerHueAndTheDoubleRamp)
{
    struct Case {
        std::vector<uint8_t> rgb;
        sepgradient::HSB hsb;
    };
    // Pure red reports hue 255 rather than 0. For 255, 0, 128 the hue is about 329.9 degrees, and
    // 329.9 / 360 x 255 = 233.7 is cut to 233. Grey and black have no hue or saturation and report
    // 0 for both.
    const std::vector<Case> cases = {
        {{255, 0, 0},
         {255, 255, 255}}, // a whole turn   {{0, 255, 0}, {85, 255, 255}}, {{0, 0, 255}, {170, 255, 255}},
        {{255, 0, 128}, {233, 255, 255}},
        {{128, 128, 128}, {0, 0, 128}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const sepgradient::HSB got = sepgradient::HSBOf(c.rgb.data());
        EXPECT_EQ(got.hue, c.hsb.hue) << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
        EXPECT_EQ(got.saturation, c.hsb.saturation);
        EXPECT_EQ(got.brightness, c.hsb.brightness);
    }
    uint8_t rgb[3];
    sepgradient::HSBToRGB(1.0, 1.0, 1.0, rgb);
    EXPECT_EQ((Colour{rgb[0], rgb[1], rgb[2]}), (Colour{255, 0, 0})) << "a hue of 1.0 is red";
    // Half brightness gives 0.5 x 255 = 127.5 and the smallest component is 0.25 x 255 = 63.75.
    // They become 127 and 63, where rounding would give 128 and 64.
    sepgradient::HSBToRGB(0.5, 0.5, 0.5, rgb);
    EXPECT_EQ((Colour{rgb[0], rgb[1], rgb[2]}), (Colour{63, 127, 127})) << "components truncated";
}

// Tests the mapping from column to ramp entry first by itself and then through pixels of a drawn
// strip.
TEST_F(Strips, ColumnsReachTheMiddleEntryInTheMiddleAndNeverPass255)
{
    struct Case {
        int width, column, entry;
    };
    // The rows agree with column x 128 / (width / 2) in whole numbers, capped at 255. For width 96
    // the last column gives 95 x 128 / 48 = 253; for the odd width 97 it gives 96 x 128 / 48 =
    // 256, which without the cap would lie past the end of the ramp.
    const std::vector<Case> cases = {{96, 0, 0},  {96, 48, 128}, {96, 95, 253},  {97, 96, 255},
                                     {2, 1, 128}, {3, 2, 255},   {256, 255, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(sepgradient::ColumnEntry(c.column, c.width), c.entry) << c.width << " " << c.column;

    // The strip drawn: frame, cleared ring, then the columns from x = 2.
    SepGradientBaseBrightPane bright(items, strip(101), locked, unlocked);
    // A strip of 101 pixels loses two at either side to frame and ring, which leaves 97 columns.
    // Column 48 therefore shows entry 128 and column 96 the capped entry 255.
    base({0, 0, 255});
    bright.ListenToMessage(16113, own);
    EXPECT_EQ(pixel(bright.GetItemRef(), 101, 2, 10), (Colour{0, 0, 0}));
    EXPECT_EQ(pixel(bright.GetItemRef(), 101, 2 + 48, 10), (Colour{0, 0, 128}));
    EXPECT_EQ(pixel(bright.GetItemRef(), 101, 2 + 96, 10), (Colour{0, 0, 255})) << "odd width: entry 255";

    // An inner area below 2 pixels draws no column: only the cleared ring.
    SepGradientBaseBrightPane narrow(items, strip(5), locked, unlocked);
    // Five pixels less the two at either side leave an inner width of 1, whose half is 0 in whole
    // numbers, so there is no middle to scale by.
    narrow.ListenToMessage(16113, own);
    panetest::Drawn drawn(items, narrow.GetItemRef(), 5, 20);
    // Comparing with the ring at x = 1 shows that x = 2 was only cleared, without fixing the
    // clearing colour in the test.
    EXPECT_EQ(drawn.at(2, 10), drawn.at(1, 10));
}

// Runs the same sequence over four kinds of pane: which curve a filter selects, then what is
// drawn, then which clicks toggle the lock.
TEST_F(Strips, ThePadlockShowsTheLockAndADoubleClickOnItTogglesIt)
{
    using Make = std::function<std::unique_ptr<SepCurveLockPane>(wxControl*)>;
    // A null curve means that the pane has nothing to edit in that filter. The first pair of a row
    // must have a real curve, because the click tests below lock and unlock that one.
    struct Case {
        const char* name;
        Make make;
        std::vector<std::pair<CSeparationFilter*, CCurveBezier*>> curves;
    };
    const std::vector<Case> cases = {
        {"light",
         [&](wxControl* at) {
             return std::make_unique<SepGradientBaseLightPane>(items, at, locked, unlocked);
         },
         {{hsl, hsl->GetCurveLightness()},
          {k, k->GetCurveLightness()},
          {w, w->GetCurveLightness()},
          {hsb, nullptr}}},
        {"bright",
         [&](wxControl* at) {
             return std::make_unique<SepGradientBaseBrightPane>(items, at, locked, unlocked);
         },
         {{hsb, hsb->GetCurveBrightness()}, {hsl, nullptr}, {lab, nullptr}}},
        {"satura",
         [&](wxControl* at) {
             return std::make_unique<SepGradientBaseSaturaPane>(items, at, locked, unlocked);
         },
         {{hsb, hsb->GetCurveSaturation()},
          {hsl, hsl->GetCurveSaturation()},
          {k, k->GetCurveSaturation()},
          {w, nullptr}}},
        {"spectrum",
         [&](wxControl* at) { return std::make_unique<SepSpectrumPane>(items, at, 16010, locked, unlocked); },
         {{hsb, hsb->GetCurveHue()}, {hsl, hsl->GetCurveHue()}, {k, nullptr}}},
    };
    // In a strip of 100 by 20 the icon's square is h 84..98, v 5..19.
    const ADMRect square = SepCurveLockPane::IconRect(ADMRect{0, 0, 20, 100});
    EXPECT_EQ(square.top, 5);
    EXPECT_EQ(square.left, 84);
    for (const Case& c : cases) {
        auto pane = c.make(strip(100));
        wxControl* at = pane->GetItemRef();
        for (const auto& [filter, curve] : c.curves) {
            // Selecting a filter is message 16163 with the filter as its data. The pane picks its
            // curve from it, and a null filter must drop the curve chosen before.
            pane->ListenToMessage(16163, filter);
            EXPECT_EQ(pane->GetCurve(), curve) << c.name << " " << filter->GetClassID();
        }
        pane->ListenToMessage(16163, nullptr);
        EXPECT_EQ(pane->GetCurve(), nullptr) << c.name;
        EXPECT_NE(pixel(at, 100, 90, 12), (Colour{0, 255, 0})) << c.name << ": no filter, no padlock";
        track(at, -2, 90, 12, SepCurveLockPane::kDoubleClick); // nothing to toggle

        CCurveBezier* curve = c.curves.front().second;
        // Puts the lock into a known state, as the expectations that follow count on an open
        // padlock at the start.
        curve->UnLockAdd();
        pane->ListenToMessage(16163, c.curves.front().first);
        EXPECT_EQ(pixel(at, 100, 90, 12), (Colour{0, 255, 0})) << c.name << ": the open padlock";

        // The next three events each miss one condition of the toggle: the double-click modifier,
        // a point inside the square (83 is one pixel left of it), and the action -2. The curve has
        // to stay unlocked through them.
        track(at, -2, 90, 12, 0);
        EXPECT_FALSE(curve->IsLockedAdd()) << c.name << ": a single click";
        track(at, -2, 83, 12, SepCurveLockPane::kDoubleClick);
        EXPECT_FALSE(curve->IsLockedAdd()) << c.name << ": left of the icon";
        track(at, 2, 90, 12, SepCurveLockPane::kDoubleClick);
        EXPECT_FALSE(curve->IsLockedAdd()) << c.name << ": a button down";
        // Counting restarts right before the click that works, so that the invalidation found
        // afterwards comes from the toggle and not from the messages above.
        qeladm::ResetInvalidationCounts();
        track(at, -2, 98, 19, SepCurveLockPane::kDoubleClick);
        EXPECT_TRUE(curve->IsLockedAdd()) << c.name << ": the square's corner";
        EXPECT_GT(qeladm::InvalidationCount(at), 0) << c.name;
        EXPECT_EQ(pixel(at, 100, 90, 12), (Colour{255, 0, 0})) << c.name << ": the closed padlock";
        // The opposite corner counts as inside too, so the square includes its edges. This second
        // toggle also shows that the same gesture unlocks.
        track(at, -2, 84, 5, SepCurveLockPane::kDoubleClick);
        EXPECT_FALSE(curve->IsLockedAdd()) << c.name;
        EXPECT_FALSE(set.CanUndo()) << c.name << ": the lock records no undo step";
    }
}

// A strip without a visible change must not be invalidated when only the selected filter changes,
// whereas a new base colour has to invalidate it.
TEST_F(Strips, SelectingAFilterDoesNotRedrawTheGradientBase)
{
    SepGradientBaseLightPane light(items, strip(100), locked, unlocked);
    // Pending events from creating the item are handled first, so that their invalidations do not
    // land in the count.
    qeltest::settle();
    qeladm::ResetInvalidationCounts();
    light.ListenToMessage(16163, hsl);
    EXPECT_EQ(qeladm::InvalidationCount(light.GetItemRef()), 0);
    base({10, 20, 30});
    light.ListenToMessage(16122, own);
    // No reset is needed in between: the count was just found to be 0.
    EXPECT_GT(qeladm::InvalidationCount(light.GetItemRef()), 0);
}

// Checks the offset computed from the base hue and then the picture positions computed from an
// offset.
TEST_F(Strips, TheSpectrumIsRolledByTheBaseHue)
{
    SepSpectrumPane spectrum(items, strip(100), 16010, locked, unlocked);
    EXPECT_EQ(spectrum.GetOffset(), 0);
    struct Case {
        std::vector<uint8_t> rgb;
        int offset;
    };
    // The offset is the hue on the scale of 255 plus 128, less 255 once it passes that. Blue gives
    // 170 + 128 - 255 = 43, green 85 + 128 = 213, and red's hue of 255 lands on 128 like the hue 0
    // of grey.
    const std::vector<Case> cases = {
        {{128, 128, 128}, 128}, {{255, 0, 0}, 128}, {{0, 0, 255}, 43}, {{0, 255, 0}, 213}};
    for (const Case& c : cases) {
        base(c.rgb);
        spectrum.ListenToMessage(16113, own);
        EXPECT_EQ(spectrum.GetOffset(), c.offset) << int(c.rgb[0]) << "," << int(c.rgb[1]);
    }
    // 213 is left over from green, the last row above, so this check depends on the order of the
    // table.
    spectrum.ListenToMessage(16122, nullptr);
    EXPECT_EQ(spectrum.GetOffset(), 213) << "no separation keeps the offset";

    // Two copies 255 units apart in the drawer's scale: an inner area of
    // 96 pixels from 2, rolled by 43.
    int first = 0, second = 0;
    SepSpectrumPane::PicturePlaces(2, 98, 43, first, second);
    EXPECT_EQ(first, 80);   // trunc((2 + 255 - 43) x 96 / 256)
    // The exact value is -15.375. Truncation goes towards zero, whereas rounding down would give
    // -16 and shift the second copy by a pixel.
    EXPECT_EQ(second, -15); // trunc((2 - 43) x 96 / 256)
    // Without a roll, 257 x 96 / 256 = 96.4 puts the first copy at 96, and 2 x 96 / 256 = 0.75
    // leaves the second at 0.
    SepSpectrumPane::PicturePlaces(2, 98, 0, first, second);
    EXPECT_EQ(first, 96);
    EXPECT_EQ(second, 0);
}

// Builds a small plug-in folder whose picture encodes its own column in red, so that a drawn pixel
// tells which source column it came from.
TEST_F(Strips, TheSpectrumPictureIsDrawnTwiceAtItsPlaces)
{
    // Picture 16010: 256 columns whose red is the column, 20 rows.
    const std::filesystem::path resources = dir.path() / "Spectrum.plugin" / "Contents" / "Resources";
    std::filesystem::create_directories(resources);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 256, 20);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    // The stride is in bytes, while the loop indexes 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 256; ++x)
            pixels[y * stride + x] = uint32_t(x) << 16;
    // Cairo has to be told that the pixels were written directly, before it reads the surface
    // again for the PNG.
    cairo_surface_mark_dirty(s);
    ASSERT_EQ(cairo_surface_write_to_png(s, (resources / "16010.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the plug-in folder is used.
    std::ofstream(resources / "Localizable.strings") << "\"17020\" = \"Spectrum\";\n";
    SPPlatformFileSpecification spec{};
    ASSERT_EQ(SPFileSpecFromPath((dir.path() / "Spectrum.plugin").c_str(), &spec), 0);
    // The plug-in has to point at the folder before the pane is made and drawn, or picture 16010
    // would not be looked up there.
    ASSERT_EQ(qelADMBasicSuite4::SetPluginFileSpec(plugin, spec), 0);

    SepSpectrumPane spectrum(items, strip(100), 16010, locked, unlocked);
    base({0, 0, 255});
    spectrum.ListenToMessage(16113, own);
    // The pixel positions below hold for offset 43 only, so a wrong offset ends the test here.
    ASSERT_EQ(spectrum.GetOffset(), 43);
    // The inner area from 2 to 98, 96 pixels for the 256 units: the second
    // copy spans -15 to 81, the first 80 to 176.
    auto red = [&](long x) { return pixel(spectrum.GetItemRef(), 100, x, 10)[0]; };
    // One picture unit covers 96 / 256 = 0.375 pixels, so pixel 10 shows column 25 / 0.375, about
    // 67. Neighbouring pixels differ by about 2.7 columns, which the tolerance of 3 allows for.
    EXPECT_NEAR(red(10), (10 + 15) / 0.375, 3);
    EXPECT_NEAR(red(70), (70 + 15) / 0.375, 3);
    EXPECT_NEAR(red(84), (84 - 80) / 0.375, 3) << "the first copy after the second ends";
    EXPECT_NEAR(red(97), (97 - 80) / 0.375, 3);
}

} // namespace
