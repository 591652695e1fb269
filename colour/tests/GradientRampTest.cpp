// Gradient ramps and gradient tables: the interpolations, the ramp buffer,
// the colour at a step and the fixed-size tables.
#include "ColourTestSupport.h"
#include "NColor.h"
#include "NGradient.h"
#include "qelTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using colourtest::D;

namespace {

NColor Rgb(double r, double g, double b)
{
    return NColor(NColor::kSpaceRGB, 3, D({r, g, b}));
}

// Converts in place and returns the same object. A failed conversion is recorded by the EXPECT but
// does not stop the test, so the colour still comes back for the caller to use.
NColor FromSpace(unsigned from, std::initializer_list<double> values, unsigned to)
{
    NColor color(from, static_cast<unsigned>(values.size()), values.begin());
    EXPECT_EQ(color.Convert(to), 0);
    return color;
}

// A gradient of the space with stops at the given indices.
NGradient Ramp(unsigned steps, unsigned space, std::initializer_list<std::pair<unsigned, NColor>> stops)
{
    NGradient gradient(steps, space, false, nullptr);
    // SetColor reports success as true, whereas Convert, BufferAddr and GetAsTGradient report it
    // as 0.
    for (const auto& [index, color] : stops)
        EXPECT_TRUE(gradient.SetColor(index, color, 0));
    return gradient;
}

// T has to match the depth: uint8_t for 8, uint16_t for 16, float for 32. Method 0 leaves the
// interpolation to the gradient, while kSpaceLab asks an RGB gradient for its LCH ramp.
template <typename T> std::vector<T> Buffer(NGradient& gradient, unsigned depth, unsigned method = 0)
{
    size_t size = 0;
    // A null address only asks for the size, which comes back in bytes. 256 steps of RGB at depth
    // 16 give 256 * 3 * 2 = 1536 bytes, hence 768 elements. The second call then needs that same
    // size as the capacity of the buffer.
    EXPECT_EQ(gradient.BufferAddr(nullptr, size, depth, method), 0);
    std::vector<T> buffer(size / sizeof(T));
    EXPECT_EQ(gradient.BufferAddr(buffer.data(), size, depth, method), 0);
    return buffer;
}

// How far a hue lies from a turn's zero, either way round.
double FromZero(double hue, double turn)
{
    // The hue has to be zero or more, because fmod keeps the sign and a negative result would pass
    // every upper bound below. With a turn of 1, hue 0.9 gives min(0.9, 0.1) = 0.1; with a turn of
    // 360, hue 350 gives 10.
    const double h = std::fmod(hue, turn);
    return std::min(h, turn - h);
}

// Exposes the table producers, which callers reach through GetAsTGradient.
class TTableGradient : public NGradient {
public:
    using NGradient::_tgradient;
    using NGradient::NGradient;
};

} // namespace

TEST(GradientRamp, RampIntoWhiteKeepsTheHueAndFollowsTheGamma)
{
    NGradient gradient = Ramp(256, NColor::kSpaceRGB, {{0, Rgb(1, 0, 0)}, {255, Rgb(1, 1, 1)}});
    // Read before SetGamma, because the gamma belongs to the gradient and affects the buffers
    // filled after it is set.
    const std::vector<uint8_t> linear = Buffer<uint8_t>(gradient, 8);
    gradient.SetGamma(2);
    const std::vector<uint8_t> curved = Buffer<uint8_t>(gradient, 8);
    for (unsigned k = 0; k < 256; ++k) {
        // Saturation falls linearly from red, brightness stays: (255, k, k).
        EXPECT_EQ(linear[3 * k], 255);
        EXPECT_EQ(linear[3 * k + 1], k);
        EXPECT_EQ(linear[3 * k + 2], k);
        // With gamma 2 the saturation is 1 - (k / 255)^2: it stays near red longer.
        const double p = static_cast<float>(k / 255.0);
        EXPECT_EQ(curved[3 * k], 255);
        // The tolerance is half a level for rounding to an integer plus a little slack. At k =
        // 128, p is about 0.502 and p * p * 255 about 64.25, so the curved ramp holds 64 where the
        // linear one holds 128.
        EXPECT_NEAR(curved[3 * k + 1], p * p * 255, 0.51) << k;
        EXPECT_EQ(curved[3 * k + 1], curved[3 * k + 2]);
        // Both ramps meet at the two stops, with 0 at red and 255 at white, so only the steps
        // between them can be strictly lower.
        if (k > 0 && k < 255) {
            EXPECT_LT(curved[3 * k + 1], linear[3 * k + 1]);
        }
    }
}

TEST(GradientRamp, RampOutOfWhiteMirrorsTheRampIntoWhite)
{
    // A white or grey start has no saturation and no hue of its own: the ramp
    // out of it is the ramp into it read backwards, gamma included, in both
    // the HSB (RGB) and the LCH (LAB) interpolation.
    struct Case {
        const char* label;
        unsigned space;
        NColor white;
        NColor colour;
        double gamma;
    };
    const Case cases[] = {
        {"HSB, gamma 1", NColor::kSpaceRGB, Rgb(1, 1, 1), Rgb(1, 0, 0), 1},
        {"HSB, gamma 2", NColor::kSpaceRGB, Rgb(1, 1, 1), Rgb(0, 0.4, 1), 2},
        {"LCH, gamma 1.5", NColor::kSpaceLab, FromSpace(NColor::kSpaceRGB, {1, 1, 1}, NColor::kSpaceLab),
         FromSpace(NColor::kSpaceRGB, {0.2, 0.7, 0.1}, NColor::kSpaceLab), 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NGradient into = Ramp(256, c.space, {{0, c.colour}, {255, c.white}});
        NGradient outOf = Ramp(256, c.space, {{0, c.white}, {255, c.colour}});
        into.SetGamma(c.gamma);
        outOf.SetGamma(c.gamma);
        const std::vector<float> forward = Buffer<float>(into, 32);
        const std::vector<float> backward = Buffer<float>(outOf, 32);
        ASSERT_EQ(forward.size(), backward.size());
        // Step k of one ramp is held against step 255 - k of the other, component by component.
        // Mirroring alone would also hold for two ramps that stayed white, so the check at step
        // 128 asks for components that differ from one another.
        for (unsigned k = 0; k < 256; ++k)
            for (unsigned i = 0; i < 3; ++i)
                EXPECT_NEAR(backward[3 * k + i], forward[3 * (255 - k) + i], 2e-3) << k;
        // Half way the colour shows: not white any more.
        EXPECT_GT(std::fabs(backward[3 * 128] - backward[3 * 128 + 1]) +
                      std::fabs(backward[3 * 128 + 1] - backward[3 * 128 + 2]),
                  0.05);
    }
}

TEST(GradientRamp, RampOutOfANearWhiteStartRisesFromItsOwnSaturation)
{
    // A start close enough to white to take its end's hue still has a little
    // saturation (or chroma) of its own: the ramp rises from there, without
    // first dropping towards 0.
    struct TCase {
        const char* label;
        unsigned space;
        // The space each step is converted to before it is checked. HSB and LCH both keep their
        // saturation or chroma in component 1, so one loop serves both cases.
        unsigned polar;
        NColor start;
        NColor end;
        double gamma;
    };
    const TCase cases[] = {
        {"HSB", NColor::kSpaceRGB, NColor::kSpaceHSB, Rgb(1, 0.99, 0.99), Rgb(1, 0, 0), 1},
        {"LCH", NColor::kSpaceLab, NColor::kSpaceLCH, NColor(NColor::kSpaceLab, 3, D({97, 3, 0})),
         NColor(NColor::kSpaceLab, 3, D({50, 60, 0})), 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        NGradient gradient = Ramp(256, c.space, {{0, c.start}, {255, c.end}});
        gradient.SetGamma(c.gamma);
        // Starting from 0 lets the first step pass with any saturation; from then on each step is
        // compared with the one before it.
        double previous = 0;
        for (unsigned k = 0; k < 256; ++k) {
            NColor color = gradient[k];
            ASSERT_EQ(color.Convert(c.polar), 0);
            // The slack of 1e-4 absorbs the rounding of the conversion to the polar space. A ramp
            // that started from 0 saturation after the first stop would fail at k = 1.
            EXPECT_GE(color[1], previous - 1e-4) << k;
            previous = color[1];
        }
    }
}

TEST(GradientRamp, DarkStartsMixTheLCHInterpolationIn)
{
    // From black the RGB ramp is the LCH one.
    NGradient black = Ramp(256, NColor::kSpaceRGB, {{0, Rgb(0, 0, 0)}, {255, Rgb(1, 1, 1)}});
    // Both buffers come from the same gradient; only the method differs. Equality is exact at 16
    // bits, so even a small share of HSB in the default ramp would show.
    EXPECT_EQ(Buffer<uint16_t>(black, 16), Buffer<uint16_t>(black, 16, NColor::kSpaceLab));

    // From pure red it is the HSB one, whether LCH may be mixed in or not.
    NGradient red = Ramp(256, NColor::kSpaceRGB, {{0, Rgb(1, 0, 0)}, {255, Rgb(0, 0, 1)}});
    const std::vector<uint16_t> mixed = Buffer<uint16_t>(red, 16);
    // SetHSB2LCH(false) switches the mixing off for later reads, which is why the mixed ramp is
    // taken first.
    red.SetHSB2LCH(false);
    EXPECT_EQ(mixed, Buffer<uint16_t>(red, 16));

    // A dark grey-blue lies in between: every value between the two ramps.
    NGradient dark = Ramp(256, NColor::kSpaceRGB, {{0, Rgb(0.05, 0.05, 0.1)}, {255, Rgb(1, 0.8, 0)}});
    const std::vector<float> both = Buffer<float>(dark, 32);
    const std::vector<float> lch = Buffer<float>(dark, 32, NColor::kSpaceLab);
    // The order matters: the mixed ramp has to be read while mixing is still on, and the pure HSB
    // ramp after it is switched off.
    dark.SetHSB2LCH(false);
    const std::vector<float> hsb = Buffer<float>(dark, 32);
    // Without these two checks the bounds below would prove nothing, since a ramp equal to either
    // of the others lies between them trivially.
    ASSERT_NE(both, hsb);
    ASSERT_NE(both, lch);
    for (size_t i = 0; i < both.size(); ++i) {
        EXPECT_GE(both[i], std::min(hsb[i], lch[i]) - 1e-5f) << i;
        EXPECT_LE(both[i], std::max(hsb[i], lch[i]) + 1e-5f) << i;
    }
}

TEST(GradientRamp, HueTakesTheShortWayRound)
{
    // From 0.9 to 0.1 the short way is 0.2 of a turn through 0, and the long way 0.8 through 0.5.
    // On the short way no hue is more than 0.1 from zero, which is the bound checked at every
    // step.
    NGradient rgb = Ramp(256, NColor::kSpaceRGB,
                         {{0, FromSpace(NColor::kSpaceHSB, {0.9, 1, 1}, NColor::kSpaceRGB)},
                          {255, FromSpace(NColor::kSpaceHSB, {0.1, 1, 1}, NColor::kSpaceRGB)}});
    // Keeps the LCH interpolation out, so that the hues come from the HSB one alone.
    rgb.SetHSB2LCH(false);
    for (unsigned k = 1; k < 255; ++k) {
        NColor hsb = rgb[k];
        ASSERT_EQ(hsb.Convert(NColor::kSpaceHSB), 0);
        EXPECT_LE(FromZero(hsb[0], 1.0), 0.1 + 1e-4) << k;
    }
    // Step 128 lies at 128 / 255 = 0.502 of the way, so the hue is about 0.9 + 0.2 * 0.502 =
    // 1.0004, just past the zero. The bound of 0.005 leaves room for that offset.
    NColor middle = rgb[128];
    middle.Convert(NColor::kSpaceHSB);
    EXPECT_LT(FromZero(middle[0], 1.0), 0.005);

    // The same check for LCH, where hue is component 2 and counted in degrees: from 350 to 10 the
    // short way is 20 degrees through 0.
    NGradient lab = Ramp(256, NColor::kSpaceLab,
                         {{0, FromSpace(NColor::kSpaceLCH, {60, 40, 350}, NColor::kSpaceLab)},
                          {255, FromSpace(NColor::kSpaceLCH, {60, 40, 10}, NColor::kSpaceLab)}});
    for (unsigned k = 1; k < 255; ++k) {
        NColor lch = lab[k];
        ASSERT_EQ(lch.Convert(NColor::kSpaceLCH), 0);
        EXPECT_LE(FromZero(lch[2], 360.0), 10.01) << k;
    }
    NColor centre = lab[128];
    centre.Convert(NColor::kSpaceLCH);
    EXPECT_LT(FromZero(centre[2], 360.0), 0.2);
}

TEST(GradientRamp, NativeSpacesInterpolateComponentByComponent)
{
    NGradient cmyk = Ramp(
        256, NColor::kSpaceCMYK,
        {{0, NColor(NColor::kSpaceCMYK, 4, D({1, 0, 0, 0.5}))}, {255, NColor::White(NColor::kSpaceCMYK)}});
    const std::vector<uint8_t> ramp = Buffer<uint8_t>(cmyk, 8);
    for (unsigned k = 0; k < 256; ++k) {
        EXPECT_EQ(ramp[4 * k], 255 - k) << k;
        EXPECT_EQ(ramp[4 * k + 1], 0);
        // The key runs from 127.5 down to 0, so every other step falls exactly between two levels.
        // The tolerance accepts rounding either way: 127 and 128 both pass at k = 0.
        EXPECT_NEAR(ramp[4 * k + 3], (255 - k) / 2.0, 0.5 + 1e-9) << k;
    }

    // XYZ ramps are linear too, while the colour between stops is the white.
    NGradient xyz = Ramp(256, NColor::kSpaceXYZ,
                         {{0, NColor(NColor::kSpaceXYZ, 3, D({0.2, 0.3, 0.4}))},
                          {255, NColor(NColor::kSpaceXYZ, 3, D({0.6, 0.7, 0.8}))}});
    const std::vector<float> linear = Buffer<float>(xyz, 32);
    // Step 51 is 51 / 255 = 0.2 of the way, so X is 0.2 + 0.4 * 0.2 = 0.28, written here as the
    // end value less the remaining 0.8 of the distance.
    EXPECT_NEAR(linear[3 * 51], 0.6 - 0.4 * 0.8, 1e-6);
    EXPECT_NEAR(linear[3 * 51 + 2], 0.8 - 0.4 * 0.8, 1e-6);
    EXPECT_TRUE(xyz[51] == NColor::White(NColor::kSpaceXYZ));
}

TEST(GradientRamp, BufferSizesAndFailures)
{
    NXML element = colourtest::XmlOf("<Gradient Space=\"RGB16\">0,0,65535@0</Gradient>");
    NGradient gradient(element, nullptr, nullptr, 0, nullptr);
    size_t size = 0;
    // Depth 0 stands for the gradient's own depth, 16 here, so each component takes 2 bytes. An
    // explicit 32 takes 4 bytes and leaves Depth() at 16.
    EXPECT_EQ(gradient.BufferAddr(nullptr, size, 0, 0), 0);
    EXPECT_EQ(size, 3u * 65536 * 2);
    EXPECT_EQ(gradient.BufferAddr(nullptr, size, 32, 0), 0);
    EXPECT_EQ(size, 3u * 65536 * 4);
    EXPECT_EQ(gradient.Depth(), 16u);

    std::vector<uint8_t> buffer(3u * 65536 * 2);
    // One byte short is enough for a refusal. The size passed in is then left as it was, not
    // replaced by the size needed.
    size = buffer.size() - 1;
    EXPECT_EQ(gradient.BufferAddr(buffer.data(), size, 0, 0), -1);
    EXPECT_EQ(size, buffer.size() - 1);
    size = buffer.size();
    EXPECT_EQ(gradient.BufferAddr(buffer.data(), size, 0, 0), 0);

    NGradient empty(256, NColor::kSpaceRGB, false, nullptr);
    // The buffer holds 393216 bytes and a 256-step ramp at depth 8 needs 768, so the error comes
    // from the missing stops and not from the capacity.
    EXPECT_EQ(empty.BufferAddr(buffer.data(), size, 8, 0), NGradient::kErrNoStops);
    EXPECT_TRUE(empty[10] == NColor::White(NColor::kSpaceRGB));

    NGradient single = Ramp(256, NColor::kSpaceRGB, {{40, Rgb(0, 1, 0)}});
    EXPECT_EQ(single.BufferAddr(buffer.data(), size, 8, 0), NGradient::kErrOneStop);
    // One stop is too few for a ramp but enough for a colour: before, at and after its index the
    // operator returns that stop, up to the last step.
    for (unsigned k : {0u, 40u, 255u})
        EXPECT_TRUE(single[k] == Rgb(0, 1, 0)) << k;
    EXPECT_TRUE(single[256] == NColor::White(NColor::kSpaceRGB));

    // At a stop the colour is exactly the stop's; past the steps it is white.
    NGradient two = Ramp(256, NColor::kSpaceRGB, {{0, Rgb(0.3, 0.2, 0.1)}, {255, Rgb(1, 1, 1)}});
    EXPECT_TRUE(two[0] == Rgb(0.3, 0.2, 0.1));
    EXPECT_TRUE(two[256] == NColor::White(NColor::kSpaceRGB));
}

TEST(GradientRamp, ColourAtAStepIsTheRampsStep)
{
    // The dark start brings the LCH mixing in and the gamma bends the ramp, so the operator has to
    // repeat both to agree with the buffer.
    NGradient gradient = Ramp(256, NColor::kSpaceRGB, {{0, Rgb(0.05, 0.05, 0.1)}, {255, Rgb(1, 0.8, 0)}});
    gradient.SetGamma(1.7);
    const std::vector<float> ramp = Buffer<float>(gradient, 32);
    // These are all steps between the stops, where the colour has to be interpolated rather than
    // taken from a stop.
    for (unsigned k : {1u, 64u, 200u, 254u}) {
        const NColor color = gradient[k];
        ASSERT_EQ(color.Components(), 3u);
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_NEAR(color[c], ramp[3 * k + c], 1e-6) << k;
    }
}

TEST(GradientRamp, StepsOutsideTheStopsHoldTheNearestStop)
{
    NGradient gradient = Ramp(256, NColor::kSpaceRGB, {{10, Rgb(1, 0, 0)}, {200, Rgb(0, 0, 1)}});
    const std::vector<uint8_t> ramp = Buffer<uint8_t>(gradient, 8);
    for (unsigned k = 0; k <= 10; ++k)
        EXPECT_EQ((std::vector<uint8_t>(ramp.begin() + 3 * k, ramp.begin() + 3 * k + 3)),
                  (std::vector<uint8_t>{255, 0, 0}))
            << k;
    for (unsigned k = 200; k < 256; ++k)
        EXPECT_EQ((std::vector<uint8_t>(ramp.begin() + 3 * k, ramp.begin() + 3 * k + 3)),
                  (std::vector<uint8_t>{0, 0, 255}))
            << k;
    // The colour operator holds the nearest stop in the same way as the buffer.
    EXPECT_TRUE(gradient[5] == Rgb(1, 0, 0));
    EXPECT_TRUE(gradient[230] == Rgb(0, 0, 1));
}

TEST(GradientRamp, EndMoreSaturatedThanStartStaysLinearWithGamma)
{
    struct TCase {
        unsigned space;
        NColor start, end;
    };
    // Unlike the near-white starts above, these have enough colour to keep their own hue.
    // Saturation rises from about 0.17 to 1 in the first case and chroma from 5 to 60 in the
    // second.
    const TCase cases[] = {
        {NColor::kSpaceRGB, Rgb(0.6, 0.5, 0.5), Rgb(1, 0, 0)},
        {NColor::kSpaceLab, NColor(NColor::kSpaceLab, 3, D({50, 5, 0})),
         NColor(NColor::kSpaceLab, 3, D({50, 60, 0}))},
    };
    for (const TCase& c : cases) {
        NGradient gradient = Ramp(256, c.space, {{0, c.start}, {255, c.end}});
        const std::vector<float> linear = Buffer<float>(gradient, 32);
        gradient.SetGamma(2.5);
        const std::vector<float> curved = Buffer<float>(gradient, 32);
        // Finiteness is checked first because the comparison below cannot stand in for it: equal
        // infinities would pass, and a NaN would fail without saying why.
        for (float v : curved)
            ASSERT_TRUE(std::isfinite(v)) << c.space;
        EXPECT_EQ(curved, linear) << c.space;
        for (unsigned k : {1u, 128u, 254u}) {
            const NColor color = gradient[k];
            for (unsigned i = 0; i < 3; ++i)
                EXPECT_TRUE(std::isfinite(color[i])) << c.space << " " << k;
        }
    }
}

// --- Gradient tables ---------------------------------------------------------------------------

TEST(GradientTable, TablesHaveTheirLayoutAndStopFlags)
{
    NGradient gradient =
        Ramp(256, NColor::kSpaceRGB, {{0, Rgb(1, 0, 0)}, {128, Rgb(1, 0.5, 0.5)}, {255, Rgb(1, 1, 1)}});
    // One check for all three table types. T is the component type taken from the table itself,
    // and full is the value that stands for 1.0 in it.
    auto check = [&](auto& table, size_t bytes, double full) {
        using T = std::remove_reference_t<decltype(table.colors[0][0])>;
        // The sizes differ only by the colours: 256 steps of 4 components take 1024, 2048 or 4096
        // bytes, and the remaining 480 bytes are the same in each table.
        ASSERT_EQ(sizeof table, bytes);
        // The pattern makes bytes that were not written recognisable. An RGB gradient fills three
        // of the four places, so the fourth has to keep it, as do the reserved bytes.
        std::memset(&table, 0xAB, sizeof table);
        T untouched;
        std::memset(&untouched, 0xAB, sizeof untouched);
        ASSERT_EQ(gradient.GetAsTGradient(table), 0);
        for (unsigned k = 0; k < 256; ++k) {
            EXPECT_EQ(table.stops[k], k == 0 || k == 128 || k == 255 ? 255 : 0) << k;
            EXPECT_NEAR(double(table.colors[k][0]), full, 1e-6) << k;
            EXPECT_EQ(table.colors[k][1], table.colors[k][2]) << k;
            // Compared as bytes, since the pattern is not a meaningful component value, least of
            // all as a float.
            EXPECT_EQ(std::memcmp(&table.colors[k][3], &untouched, sizeof(T)), 0) << k;
        }
        // Step 64 is half way to the stop at 128, so green is 0.25 of full. The expected 64 / 255
        // is about 0.251, and the tolerance of one 8-bit level covers the difference.
        EXPECT_NEAR(double(table.colors[64][1]), full * 64 / 255, full / 255 + 1e-6);
        for (uint8_t reserved : table.reserved)
            EXPECT_EQ(reserved, 0xAB);
    };
    qelTypes::TGradientType8 table8;
    qelTypes::TGradientType16 table16;
    qelTypes::TGradientType32 table32;
    check(table8, 1504, 255);
    check(table16, 2528, 65535);
    check(table32, 4576, 1.0);
}

TEST(GradientTable, CMYKTablesAreComplemented)
{
    NGradient gradient = Ramp(256, NColor::kSpaceCMYK,
                              {{0, NColor(NColor::kSpaceCMYK, 4, D({0.2, 0.4, 0.6, 0.8}))},
                               {255, NColor::White(NColor::kSpaceCMYK)}});
    qelTypes::TGradientType8 table8;
    ASSERT_EQ(gradient.GetAsTGradient(table8), 0);
    // Each component is stored as 1 minus its value: 0.2 becomes 0.8 * 255 = 204, and 0.8 becomes
    // 0.2 * 255 = 51. White has no ink, so all four of its places are full.
    EXPECT_EQ((std::vector<int>(std::begin(table8.colors[0]), std::end(table8.colors[0]))),
              (std::vector<int>{204, 153, 102, 51}));
    EXPECT_EQ((std::vector<int>(std::begin(table8.colors[255]), std::end(table8.colors[255]))),
              (std::vector<int>{255, 255, 255, 255}));

    qelTypes::TGradientType16 table16;
    ASSERT_EQ(gradient.GetAsTGradient(table16), 0);
    EXPECT_EQ((std::vector<int>(std::begin(table16.colors[0]), std::end(table16.colors[0]))),
              (std::vector<int>{52428, 39321, 26214, 13107}));

    qelTypes::TGradientType32 table32;
    ASSERT_EQ(gradient.GetAsTGradient(table32), 0);
    // Compared exactly, so the complement has to be taken in float from the float value, as the
    // expression here does.
    EXPECT_EQ(table32.colors[0][0], 1.0f - 0.2f);
    EXPECT_EQ(table32.colors[0][3], 1.0f - 0.8f);
    EXPECT_EQ(table32.colors[255][2], 1.0f);

    // The float complement leaves the stop flags as they are.
    NGradient::InvertTGradient(table32);
    // Complementing twice need not give back the very same float, so this comparison allows for
    // rounding.
    EXPECT_FLOAT_EQ(table32.colors[0][0], 0.2f);
    EXPECT_EQ(table32.stops[0], 255);
    EXPECT_EQ(table32.stops[1], 0);
}

TEST(GradientTable, OtherStepCountsGoThroughA256StepCopy)
{
    NGradient fine =
        Ramp(65536, NColor::kSpaceRGB, {{0, Rgb(1, 0, 0)}, {32896, Rgb(0, 1, 0)}, {65535, Rgb(1, 1, 1)}});
    NGradient coarse =
        Ramp(256, NColor::kSpaceRGB, {{0, Rgb(1, 0, 0)}, {128, Rgb(0, 1, 0)}, {255, Rgb(1, 1, 1)}});
    // The zero initialisation is needed: RGB leaves the fourth place of each colour unwritten, and
    // the memcmp below compares those bytes too.
    qelTypes::TGradientType8 fromFine{}, fromCoarse{};
    ASSERT_EQ(fine.GetAsTGradient(fromFine), 0);
    ASSERT_EQ(coarse.GetAsTGradient(fromCoarse), 0);
    // The indices were chosen to scale exactly: 32896 = 128 * 257 and 65535 = 255 * 257, so the
    // fine stops land on steps 128 and 255 and the tables can match byte for byte.
    EXPECT_EQ(std::memcmp(fromFine.colors, fromCoarse.colors, sizeof fromFine.colors), 0);
    EXPECT_EQ(std::memcmp(fromFine.stops, fromCoarse.stops, sizeof fromFine.stops), 0);
    // The reduction works on a copy, so the gradient itself keeps its step count and its stop
    // indices.
    EXPECT_EQ(fine.Steps(), 65536u);
    EXPECT_EQ((std::next(fine.Begin()))->Index(), 32896u);
}

TEST(GradientTable, StopsSharingAnIndexLeaveTheLaterOne)
{
    // 0 and 100 both come to step 0 of the 256-step copy.
    NGradient fine =
        Ramp(65536, NColor::kSpaceRGB, {{0, Rgb(1, 0, 0)}, {100, Rgb(0, 1, 0)}, {65535, Rgb(1, 1, 1)}});
    qelTypes::TGradientType8 table;
    ASSERT_EQ(fine.GetAsTGradient(table), 0);
    // Index 100 scales to 100 * 255 / 65535, about 0.39, and so to step 0. Green was set at the
    // higher index and replaces the red there.
    EXPECT_EQ((std::vector<int>(table.colors[0], table.colors[0] + 3)), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ((std::vector<int>(table.colors[255], table.colors[255] + 3)),
              (std::vector<int>{255, 255, 255}));
}

TEST(GradientTable, TablesRefuseWhatTheyCannotHold)
{
    // Five components do not fit four places: the table stays as it was.
    NGradient ncha = Ramp(
        256, NColor::kSpaceNCHA5,
        {{0, NColor(NColor::kSpaceNCHA5, 5, D({1, 0, 0, 0, 1}))}, {255, NColor::White(NColor::kSpaceNCHA5)}});
    qelTypes::TGradientType8 table;
    std::memset(&table, 0x5A, sizeof table);
    // Taken after the fill, so that the refusal can be checked over the whole table, reserved
    // bytes included.
    const qelTypes::TGradientType8 before = table;
    EXPECT_EQ(ncha.GetAsTGradient(table), NGradient::kErrTooManyComponents);
    EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0);

    // A 65536-step gradient handed to the producer directly: only the stops
    // below 256 have a flag.
    TTableGradient fine(65536, NColor::kSpaceRGB, false, nullptr);
    fine.SetColor(0, Rgb(1, 0, 0), 0);
    fine.SetColor(200, Rgb(0, 1, 0), 0);
    fine.SetColor(65535, Rgb(1, 1, 1), 0);
    // Calling the producer directly skips the 256-step copy that GetAsTGradient makes. Step 200
    // therefore keeps its own index, and the stop at 65535 lies beyond the flags.
    ASSERT_EQ(fine._tgradient(table), 0);
    // The table still held the 0x5A pattern, so the zeros show that the producer clears the flags
    // of steps without a stop.
    for (unsigned k = 0; k < 256; ++k)
        EXPECT_EQ(table.stops[k], k == 0 || k == 200 ? 255 : 0) << k;

    // Tables need two stops just as the ramp buffer does, and report the same error codes.
    NGradient empty(256, NColor::kSpaceRGB, false, nullptr);
    EXPECT_EQ(empty.GetAsTGradient(table), NGradient::kErrNoStops);
    NGradient single = Ramp(256, NColor::kSpaceRGB, {{0, Rgb(1, 0, 0)}});
    EXPECT_EQ(single.GetAsTGradient(table), NGradient::kErrOneStop);
}
