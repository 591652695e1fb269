// The spectrum drawers without a window: the table of fixed components,
// the records the panes build, the byte interpolation, HSB to RGB, the
// decoding of colour message records in every space and depth, and the
// field's and slider's pixels as the drawing service receives them.
#include "ColorSpectrumDrawers.h"
#include "CStDraw.h"
#include "ColorPixel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::array<int, 4>;

// Keeps what DisplayPixels was given.
class Capture : public CStDraw {
public:
    Capture() : CStDraw(false) {}
    void CustomDisplayPixels(const qelTypes::TImageRect& image, int, int, int m, void*,
                             const char* text) override
    {
        width = image.bounds.right - image.bounds.left;
        height = image.bounds.bottom - image.bounds.top;
        mode = m;
        profile = text ? text : "";
        const auto* p = static_cast<const uint8_t*>(image.data);
        // A copy, so the tests can read the pixels after UpdateDraw has returned.
        pixels.assign(p, p + image.rowBytes * height);
        ++calls;
    }
    // The offset holds for four-byte pixels in rows without padding: in a picture 5 wide, (4, 3)
    // starts at byte (3 * 5 + 4) * 4 = 76. The caller keeps x and y inside the last picture drawn.
    Bytes at(long x, long y) const
    {
        const uint8_t* p = pixels.data() + (y * width + x) * 4;
        return Bytes{p[0], p[1], p[2], p[3]};
    }
    long width = 0, height = 0;
    int mode = -1, calls = 0;
    std::string profile;
    std::vector<uint8_t> pixels;
};

// Installs capture as the temporary drawing service for the length of one test. googletest builds
// a new fixture for each test, so the call count starts at 0, and TearDown runs before the capture
// member is destroyed.
class Spectrum : public ::testing::Test {
protected:
    void SetUp() override { CStDraw::SetTemporaryDraw(&capture); }
    void TearDown() override { CStDraw::RestoreTemporaryDraw(); }
    Capture capture;
    TSpectrumExtras extras{};
};

// Reads four bytes, so the pointer must have that many behind it. As ints they compare directly
// with the expected lists and print as numbers when a check fails.
Bytes bytes(const uint8_t* b)
{
    return Bytes{b[0], b[1], b[2], b[3]};
}

TEST_F(Spectrum, EachFixedComponentChoosesItsSpaceAndItsAxes)
{
    struct Case {
        long component;
        int16_t space;
        int fixed, x, y;
    };
    // Three components share a space: 0 to 2 expect space 1, 3 to 5 space 0 and 6 to 8 space 3.
    // The fixed index is the component modulo 3, and x and y are the two indices left over; their
    // order differs from row to row and has to be kept as listed.
    const Case cases[] = {{0, 1, 0, 1, 2}, {1, 1, 1, 0, 2}, {2, 1, 2, 0, 1}, {3, 0, 0, 2, 1}, {4, 0, 1, 2, 0},
                          {5, 0, 2, 0, 1}, {6, 3, 0, 1, 2}, {7, 3, 1, 2, 0}, {8, 3, 2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        UColorSpectrum::Axes axes{};
        // An assertion, so that axes are not compared after a failed lookup.
        ASSERT_TRUE(UColorSpectrum::Table(c.component, &axes));
        EXPECT_EQ(axes.space, c.space);
        EXPECT_EQ(axes.fixed, c.fixed);
        EXPECT_EQ(axes.x, c.x);
        EXPECT_EQ(axes.y, c.y);
    }
    // 9 and -1 lie just outside the valid range of 0 to 8.
    UColorSpectrum::Axes axes{};
    EXPECT_FALSE(UColorSpectrum::Table(9, &axes));
    EXPECT_FALSE(UColorSpectrum::Table(-1, &axes));
    // No record for them either: nothing is left unset.
    const uint8_t colour[3] = {1, 2, 3};
    TSpectrumDrawData field{};
    TSliderSpectrumDrawData slider{};
    EXPECT_FALSE(UColorSpectrum::FieldData(9, colour, "", "", 0, extras, &field));
    EXPECT_FALSE(UColorSpectrum::SliderData(12, colour, 0, "", "", 0, extras, &slider));
}

TEST_F(Spectrum, TheFieldRecordMarksTheFixedComponentAndTheAxes)
{
    const uint8_t colour[3] = {10, 128, 200};
    TSpectrumDrawData d{};
    ASSERT_TRUE(UColorSpectrum::FieldData(0, colour, "sRGB", "t", 7, extras, &d));
    EXPECT_EQ(d.space, 1);
    EXPECT_STREQ(d.profile, "sRGB");
    EXPECT_EQ(d.fixedComponent, 0);
    const TSpectrumComponent& h = d.components[0];
    const TSpectrumComponent& s = d.components[1];
    const TSpectrumComponent& b = d.components[2];
    // Each list reads value, kind, start, end. The fixed component has kind 0 and keeps its value
    // at both ends. Kind 1 rises from 0 to 255 across the field, while kind 2 falls from 255 to 0
    // going down, which puts its largest value on the top row.
    EXPECT_EQ((std::array<int, 4>{h.value, int(h.kind), h.start, h.end}),
              (std::array<int, 4>{10, 0, 10, 10}));
    EXPECT_EQ((std::array<int, 4>{s.value, int(s.kind), s.start, s.end}),
              (std::array<int, 4>{128, 1, 0, 255}));
    EXPECT_EQ((std::array<int, 4>{b.value, int(b.kind), b.start, b.end}),
              (std::array<int, 4>{200, 2, 255, 0}));
    // A profile name without its end within 256 characters is none.
    std::string longName(300, 'p');
    // The record is reused and still holds "sRGB" here, so the empty name also shows that the old
    // one was replaced.
    ASSERT_TRUE(UColorSpectrum::FieldData(3, colour, longName.c_str(), "", 0, extras, &d));
    EXPECT_STREQ(d.profile, "");
}

TEST_F(Spectrum, InterpolationRoundsHalvesAwayFromZeroAndOnePixelTakesTheStart)
{
    const uint8_t c1[4] = {0, 100, 200, 10}, c2[4] = {255, 0, 50, 10};
    uint8_t out[4];
    // The position counts down towards the second colour: 4 of 5 pixels is the c1 end and 0 is the
    // c2 end.
    UColorSpectrum::Interpolate(c1, c2, 4, 5, out);
    EXPECT_EQ(bytes(out), bytes(c1));
    UColorSpectrum::Interpolate(c1, c2, 0, 5, out);
    EXPECT_EQ(bytes(out), bytes(c2));
    // The rounded part is taken off the second colour. For the first byte half of 255 - 0 is
    // 127.5, rounded to 128, and 255 - 128 = 127; adding the rounded half to c1 would give 128.
    // The third byte is 50 - round(-75) = 125.
    UColorSpectrum::Interpolate(c1, c2, 2, 5, out);
    EXPECT_EQ(bytes(out), (Bytes{127, 50, 125, 10}));
    const uint8_t up[4] = {0, 1, 0, 0}, down[4] = {1, 0, 0, 0};
    // Halfway: 1 - round(0.5) and 0 - round(-0.5).
    UColorSpectrum::Interpolate(up, down, 1, 3, out);
    EXPECT_EQ(bytes(out), (Bytes{0, 1, 0, 0}));
    // With one pixel there is no distance between the ends, and n - 1 would be a zero divisor.
    // Position 0, which gave c2 above, must therefore give c1 here.
    for (long n : {1L, 0L}) {
        UColorSpectrum::Interpolate(c1, c2, 0, n, out);
        EXPECT_EQ(bytes(out), bytes(c1));
    }
}

TEST_F(Spectrum, HSBBecomesRGBWithAnOpaqueFourthByte)
{
    // Hue counts 255 as the full circle, so 85 is a third of it (green) and 170 two thirds (blue).
    // The first pixel has saturation 0 and becomes grey at its brightness of 200. The fourth bytes
    // start at 0, so the 255 expected there has to come from the conversion, which works in place.
    uint8_t pixels[] = {0, 0, 200, 0, 0, 255, 255, 0, 85, 255, 255, 0, 255, 255, 255, 0, 170, 255, 255, 0};
    UColorSpectrum::HSBToRGB(pixels, 5);
    EXPECT_EQ(bytes(pixels), (Bytes{200, 200, 200, 255}));
    EXPECT_EQ(bytes(pixels + 4), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(bytes(pixels + 8), (Bytes{0, 255, 0, 255}));
    EXPECT_EQ(bytes(pixels + 12), (Bytes{255, 0, 0, 255})); // the full circle is red again
    EXPECT_EQ(bytes(pixels + 16), (Bytes{0, 0, 255, 255}));
}

TEST_F(Spectrum, ColourRecordsDecodeInEverySpaceAndDepth)
{
    struct Case {
        const char* name;
        int64_t version;
        int16_t depth, space;
        std::array<uint16_t, 4> c16;
        std::array<float, 4> c32;
        std::array<uint8_t, 4> c8;
        Bytes expected;
    };
    // 16-bit RGB and CMYK keep the high byte, 0x1234 giving 0x12, and the fourth value counts only
    // in CMYK. Hue is scaled instead: 32768 gives 127, where the high byte would be 128. Lab
    // lightness maps 0 to 10000 onto 0 to 255, a and b map -12800 to 12700 onto the same range,
    // and values outside are clamped. Gray runs backwards, 0 being white and 10000 black.
    const std::vector<Case> cases = {
        {"bytes below version 4", 3, 16, 3, {}, {}, {255, 128, 0, 0}, {255, 128, 0, 0}},
        {"bytes at depth 8", 4, 8, 0, {}, {}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"16-bit RGB", 4, 16, 0, {0x1234, 0xFF00, 0x00FF, 0x7777}, {}, {}, {0x12, 0xFF, 0x00, 0}},
        {"16-bit HSB, full hue", 4, 16, 1, {65535, 0x8000, 0x4000, 0}, {}, {}, {255, 0x80, 0x40, 0}},
        {"16-bit HSB, half hue", 4, 16, 1, {32768, 0, 0, 0}, {}, {}, {127, 0, 0, 0}},
        {"16-bit Lab", 4, 16, 3, {10000, uint16_t(-12800), 12700, 0}, {}, {}, {255, 0, 255, 0}},
        {"16-bit Lab beyond the range",
         4,
         16,
         3,
         {20000, 32767, uint16_t(-32768), 0},
         {},
         {},
         {255, 255, 0, 0}},
        {"16-bit gray, black", 5, 16, 4, {10000, 0, 0, 0}, {}, {}, {0, 0, 0, 0}},
        {"16-bit gray, white", 5, 16, 4, {0, 0, 0, 0}, {}, {}, {255, 0, 0, 0}},
        {"16-bit CMYK", 4, 16, 2, {0x0100, 0x0200, 0x0300, 0x0400}, {}, {}, {1, 2, 3, 4}},
        {"floats", 4, 32, 0, {}, {1.0f, 0.5f, 0.0f, 0}, {}, {255, 128, 0, 0}},
        {"an unknown depth", 4, 12, 0, {9, 9, 9, 9}, {}, {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPixel pixel{};
        pixel.version = c.version;
        pixel.depth = c.depth;
        pixel.space = c.space;
        // The case is const, while the casts below need pointers to writable data. These copies
        // outlive the Decode call that reads them.
        std::array<uint16_t, 4> c16 = c.c16;
        std::array<float, 4> c32 = c.c32;
        std::array<uint8_t, 4> c8 = c.c8;
        // The version is tested first, so a version 3 record holds bytes even though its depth
        // says 16. Depth 12 falls through to the 16-bit array.
        pixel.colour = c.version < 4 || c.depth == 8 ? static_cast<void*>(c8.data())
                       : c.depth == 32               ? static_cast<void*>(c32.data())
                                                     : static_cast<void*>(c16.data());
        // Starts with nonzero bytes, so a component that Decode leaves unwritten shows up. The
        // unknown depth must produce four zeros, not leave the 9s.
        uint8_t out[4] = {9, 9, 9, 9};
        UColorSpectrum::Decode(pixel, out);
        EXPECT_EQ(bytes(out), c.expected);
    }
}

TEST_F(Spectrum, TheFieldRunsTheVaryingComponentsAcrossAndDown)
{
    struct Case {
        const char* name;
        long component;
        std::array<uint8_t, 3> colour;
        int mode;
        Bytes topLeft, topRight, bottomLeft, bottomRight;
    };
    // Mode 3 goes with the HSB and RGB rows, mode 9 with the Lab ones. Only the HSB row expects
    // 255 in the fourth byte, because its pixels pass through the RGB conversion. Its top right is
    // HSB (10, 255, 255): 10 * 6 / 255 of a sextant times 255 makes green 60. Brightness 0 turns
    // the whole bottom row black.
    const std::vector<Case> cases = {
        // HSB (10, 0, 255) at the top left and (10, 255, 0) at the bottom
        // right, shown as RGB.
        {"hue fixed",
         0,
         {10, 128, 200},
         3,
         {255, 255, 255, 255},
         {255, 60, 0, 255},
         {0, 0, 0, 255},
         {0, 0, 0, 255}},
        {"red fixed", 3, {40, 1, 2}, 3, {40, 255, 0, 0}, {40, 255, 255, 0}, {40, 0, 0, 0}, {40, 0, 255, 0}},
        {"L fixed",
         6,
         {100, 20, 30},
         9,
         {100, 0, 255, 0},
         {100, 255, 255, 0},
         {100, 0, 0, 0},
         {100, 255, 0, 0}},
        {"b fixed", 8, {50, 60, 70}, 9, {255, 0, 70, 0}, {255, 255, 70, 0}, {0, 0, 70, 0}, {0, 255, 70, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSpectrumDrawData d{};
        ASSERT_TRUE(UColorSpectrum::FieldData(c.component, c.colour.data(), "Lab D50", "", 0, extras, &d));
        CPIColorSpectrumGW drawer;
        // Top, left, bottom, right: 4 rows of 5 pixels. The unequal sides make swapped axes show
        // in the width and height checks.
        const qelTypes::VRect r{0, 0, 4, 5};
        // Stops on failure, since capture would still hold the previous case's picture.
        ASSERT_EQ(drawer.UpdateDraw(&r, nullptr, &d), 0);
        EXPECT_EQ(capture.width, 5);
        EXPECT_EQ(capture.height, 4);
        EXPECT_EQ(capture.mode, c.mode);
        EXPECT_EQ(capture.profile, "Lab D50");
        EXPECT_EQ(capture.at(0, 0), c.topLeft);
        EXPECT_EQ(capture.at(4, 0), c.topRight);
        EXPECT_EQ(capture.at(0, 3), c.bottomLeft);
        EXPECT_EQ(capture.at(4, 3), c.bottomRight);
    }
}

TEST_F(Spectrum, APictureOnePixelWideOrHighTakesTheStartColourAndARecordNeedsAFixedComponent)
{
    TSpectrumDrawData d{};
    const uint8_t colour[3] = {40, 1, 2};
    ASSERT_TRUE(UColorSpectrum::FieldData(3, colour, "", "", 0, extras, &d));
    CPIColorSpectrumGW drawer;
    const qelTypes::VRect one{0, 0, 1, 1};
    ASSERT_EQ(drawer.UpdateDraw(&one, nullptr, &d), 0);
    EXPECT_EQ(capture.at(0, 0), (Bytes{40, 255, 0, 0}));
    // Three rows of one pixel: green still runs down from 255 to 0, while blue has no width to run
    // across and stays at its start, 0.
    const qelTypes::VRect column{0, 0, 3, 1};
    ASSERT_EQ(drawer.UpdateDraw(&column, nullptr, &d), 0);
    EXPECT_EQ(capture.at(0, 2), (Bytes{40, 0, 0, 0}));

    // With every kind set to 1, no component is marked as fixed any more. The draw must return
    // -50, and the unchanged call count shows that it gave up before handing over pixels.
    for (TSpectrumComponent& c : d.components)
        c.kind = 1;
    const int before = capture.calls;
    EXPECT_EQ(drawer.UpdateDraw(&one, nullptr, &d), -50);
    EXPECT_EQ(capture.calls, before);
    CPIColorSliderSpectrumGW slider;
    EXPECT_EQ(slider.UpdateDraw(&one, nullptr, nullptr), -50);
}

TEST_F(Spectrum, TheSliderRunsTheFixedComponentAtTheOthersValues)
{
    struct Case {
        const char* name;
        long component;
        std::array<uint8_t, 3> colour;
        int mode;
        Bytes left, middle, right;
    };
    // The component's own value does not matter: green runs from 0 to 255 although the colour
    // holds 99. The middle of three pixels is 255 - round(127.5) = 127. For the hue, 127 * 6 / 255
    // is 2.988, just short of the third sextant's end, so blue reaches 252 and not 255.
    const std::vector<Case> cases = {
        {"green", 4, {10, 99, 200}, 3, {10, 0, 200, 0}, {10, 127, 200, 0}, {10, 255, 200, 0}},
        {"a", 7, {50, 60, 70}, 9, {50, 0, 70, 0}, {50, 127, 70, 0}, {50, 255, 70, 0}},
        // The hue at full saturation and brightness whatever the colour.
        {"hue", 0, {10, 20, 30}, 3, {255, 0, 0, 255}, {0, 255, 252, 255}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSliderSpectrumDrawData d{};
        ASSERT_TRUE(UColorSpectrum::SliderData(c.component, c.colour.data(), 0, "p", "", 0, extras, &d));
        CPIColorSliderSpectrumGW drawer;
        // Three pixels give a left end, a middle and a right end. The checks read the second row,
        // so filling only the first would not pass.
        const qelTypes::VRect r{0, 0, 2, 3};
        ASSERT_EQ(drawer.UpdateDraw(&r, nullptr, &d), 0);
        EXPECT_EQ(capture.mode, c.mode);
        EXPECT_EQ(capture.at(0, 1), c.left);
        EXPECT_EQ(capture.at(1, 1), c.middle);
        EXPECT_EQ(capture.at(2, 1), c.right);
    }
}

} // namespace
