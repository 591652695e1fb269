// The colour formulas of the direct transforms: finite inputs, however far
// outside their space's range, give finite results.
#include "CmmFormulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using qelcmm::UCmmFormulas;

namespace {

constexpr float kMost = std::numeric_limits<float>::max();

struct TFormula {
    const char* name;
    int outputs;
    void (*apply)(const float* in, float* out);
};

const TFormula kFormulas[] = {
    {"RgbToHsb", 3, [](const float* in, float* out) { UCmmFormulas::RgbToHsb(in, out); }},
    {"HsbToRgb", 3, [](const float* in, float* out) { UCmmFormulas::HsbToRgb(in, out); }},
    {"RgbToHsl", 3, [](const float* in, float* out) { UCmmFormulas::RgbToHsl(in, out); }},
    {"HslToRgb", 3, [](const float* in, float* out) { UCmmFormulas::HslToRgb(in, out); }},
    {"RgbToGray", 1, [](const float* in, float* out) { out[0] = UCmmFormulas::RgbToGray(in); }},
    {"RgbToCmyk", 4, [](const float* in, float* out) { UCmmFormulas::RgbToCmyk(in, out); }},
    {"CmykToRgb", 3, [](const float* in, float* out) { UCmmFormulas::CmykToRgb(in, out); }},
    {"SrgbToXyz", 3, [](const float* in, float* out) { UCmmFormulas::SrgbToXyz(in, out); }},
    {"XyzToSrgb", 3, [](const float* in, float* out) { UCmmFormulas::XyzToSrgb(in, out); }},
    {"XyzToLab", 3, [](const float* in, float* out) { UCmmFormulas::XyzToLab(in, out); }},
    {"LabToXyz", 3, [](const float* in, float* out) { UCmmFormulas::LabToXyz(in, out); }},
    {"LabToLch", 3, [](const float* in, float* out) { UCmmFormulas::LabToLch(in, out); }},
    {"LchToLab", 3, [](const float* in, float* out) { UCmmFormulas::LchToLab(in, out); }},
};

// Inputs of every formula (the fourth value is read by the CMYK one only).
const std::vector<std::vector<float>> kInputs = {
    {6.5544444e16f, 0, 0, 0},
    {kMost, kMost, kMost, kMost},
    {-kMost, -kMost, -kMost, -kMost},
    {kMost, -kMost, kMost, -kMost},
    {-kMost, kMost, 0, kMost},
    // No room for a spread at lightness 0 and 1.
    {1, -1, 0, 0},
    {3, -1, 1, 0},
    {1 - 1e-7f, -kMost, 1e-30f, 1 - 1e-7f},
    {1e-30f, -1e-30f, 0, 0},
};

TEST(Formulas, FiniteInputsFarOutsideTheirRangeGiveFiniteResults)
{
    for (const TFormula& formula : kFormulas)
        for (const auto& input : kInputs) {
            float out[4] = {};
            formula.apply(input.data(), out);
            for (int c = 0; c < formula.outputs; ++c)
                EXPECT_TRUE(std::isfinite(out[c])) << formula.name << " (" << input[0] << ", " << input[1]
                                                   << ", " << input[2] << ", " << input[3] << ") " << c;
        }
}

// Lightness 0 with a spread (only outside 0..1) has no room to divide by: it
// is full saturation.
TEST(Formulas, HslOfASpreadAtLightnessZeroIsFullySaturated)
{
    const float rgb[3] = {1, -1, 0};
    float hsl[3];
    UCmmFormulas::RgbToHsl(rgb, hsl);
    EXPECT_FLOAT_EQ(hsl[1], 1);
    EXPECT_FLOAT_EQ(hsl[2], 0);
}

} // namespace
