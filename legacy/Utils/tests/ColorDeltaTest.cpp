#include "UColorDelta.h"
#include "UColorDifferences.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <random>

namespace {

class ColorDeltaTest : public ::testing::Test {
protected:
    void TearDown() override { UColorDelta::sMethod = 0; }
};

TEST_F(ColorDeltaTest, EuclideanIsTheSquaredDistanceAndDeltaItsRoot)
{
    EXPECT_FLOAT_EQ(UColorDelta::CalculateDeltaPow(50, 0, 0, 52, 0, 0), 4.0f);
    const float one[4] = {50, 0, 0, 0}, two[4] = {52, 0, 0, 0};
    EXPECT_FLOAT_EQ(UColorDelta::CalculateDelta(one, 3, two, 3), 2.0f);
    EXPECT_FLOAT_EQ(UColorDelta::CalculateDeltaPow(one, 3, two, 3), 4.0f);
}

TEST_F(ColorDeltaTest, MethodsOutsideTheTableGiveZero)
{
    for (short method : {short(5), short(-1), short(100)}) {
        UColorDelta::sMethod = method;
        EXPECT_EQ(UColorDelta::CalculateDeltaPow(10, 20, 30, 70, -20, 5), 0.0f) << method;
    }
}

TEST_F(ColorDeltaTest, TwoBlacksAreEqualUnderCmcAndCie94)
{
    for (short method : {short(1), short(2), short(3), short(4)}) {
        UColorDelta::sMethod = method;
        EXPECT_EQ(UColorDelta::CalculateDeltaPow(0, 40, -30, 0, -50, 60), 0.0f) << method;
        EXPECT_GT(UColorDelta::CalculateDeltaPow(0.5, 40, -30, 0, -50, 60), 0.0f) << method;
    }
    UColorDelta::sMethod = 0;
    EXPECT_GT(UColorDelta::CalculateDeltaPow(0, 40, -30, 0, -50, 60), 0.0f);
}

TEST_F(ColorDeltaTest, CmcAgreesWithLittleCmsOnRandomPairs)
{
    std::mt19937 random(85);
    std::uniform_real_distribution<float> L(0, 100), ab(-128, 127);
    for (int i = 0; i < 2000; ++i) {
        const cmsCIELab standard{L(random), ab(random), ab(random)};
        const cmsCIELab sample{L(random), ab(random), ab(random)};
        for (int l : {1, 2}) {
            const double expected = cmsCMCdeltaE(&standard, &sample, l, 1);
            UColorDelta::sMethod = static_cast<short>(l);
            const double ours = std::sqrt(UColorDelta::CalculateDeltaPow(standard.L, standard.a, standard.b,
                                                                         sample.L, sample.a, sample.b));
            EXPECT_NEAR(ours, expected, 1e-3 * std::max(1.0, expected)) << i << " l " << l;
        }
    }
}

TEST_F(ColorDeltaTest, CmcTakesItsWeightsFromTheStandard)
{
    // Hue 164 and 345 degrees lie outside the strict range of the 168-degree
    // branch; 200 lies inside. Little CMS draws the same line.
    for (double hue : {164.0, 200.0, 345.0, 10.0}) {
        const double rad = hue * M_PI / 180;
        const cmsCIELab standard{10, 30 * std::cos(rad), 30 * std::sin(rad)};
        const cmsCIELab sample{16, 20, -5};
        EXPECT_NEAR(std::sqrt(UColorDifferences::CMC_without_sqrt(float(standard.L), float(standard.a),
                                                                  float(standard.b), float(sample.L),
                                                                  float(sample.a), float(sample.b), 1, 1)),
                    cmsCMCdeltaE(&standard, &sample, 1, 1), 1e-3)
            << hue;
    }
    EXPECT_NE(UColorDifferences::CMC_without_sqrt(30, 40, 10, 60, -20, 5, 1, 1),
              UColorDifferences::CMC_without_sqrt(60, -20, 5, 30, 40, 10, 1, 1));
    // Only lightness differs: 2:1 divides the lightness term by four.
    EXPECT_NEAR(UColorDifferences::CMC_without_sqrt(50, 10, 10, 56, 10, 10, 2, 1),
                UColorDifferences::CMC_without_sqrt(50, 10, 10, 56, 10, 10, 1, 1) / 4, 1e-4);
}

TEST_F(ColorDeltaTest, Cie94IsSymmetricAndTextilesQuarterTheLightness)
{
    EXPECT_FLOAT_EQ(UColorDifferences::CIE94_without_sqrt(30, 40, 10, 60, -20, 5, false),
                    UColorDifferences::CIE94_without_sqrt(60, -20, 5, 30, 40, 10, false));
    EXPECT_FLOAT_EQ(UColorDifferences::CIE94_without_sqrt(30, 40, 10, 60, -20, 5, true),
                    UColorDifferences::CIE94_without_sqrt(60, -20, 5, 30, 40, 10, true));
    EXPECT_FLOAT_EQ(UColorDifferences::CIE94_without_sqrt(40, 20, 20, 50, 20, 20, false), 100.0f);
    EXPECT_FLOAT_EQ(UColorDifferences::CIE94_without_sqrt(40, 20, 20, 50, 20, 20, true), 25.0f);
    // Graphic arts against the textbook formula for a chroma and hue change.
    const double C1 = std::hypot(30.0, 0.0), C2 = std::hypot(0.0, 30.0), C = std::sqrt(C1 * C2);
    const double dE2 = 30.0 * 30 + 30 * 30;
    const double expected = dE2 / ((1 + 0.015 * C) * (1 + 0.015 * C));
    EXPECT_NEAR(UColorDifferences::CIE94_without_sqrt(50, 30, 0, 50, 0, 30, false), expected, 1e-2);
    UColorDelta::sMethod = 3;
    EXPECT_NEAR(UColorDelta::CalculateDeltaPow(50, 30, 0, 50, 0, 30), expected, 1e-2);
}

TEST_F(ColorDeltaTest, IntegerLabIsScaledAndLightnessRounded)
{
    // 8 bits: L 128 is 50.2, rounded to 50; a, b offset by 128.
    const unsigned char one8[4] = {128, 128, 128, 0}, two8[4] = {128, 131, 124, 0};
    EXPECT_FLOAT_EQ(UColorDelta::CalculateDeltaPow(one8, 3, two8, 3), 25.0f);
    const unsigned char lighter8[4] = {134, 128, 128, 0}; // 52.5 rounds to 53
    EXPECT_FLOAT_EQ(UColorDelta::CalculateDeltaPow(one8, 3, lighter8, 3), 9.0f);
    // 16 bits: (a + 128) x 257.
    const unsigned short one16[4] = {32768, 128 * 257, 128 * 257, 0};
    const unsigned short two16[4] = {32768, 131 * 257, 124 * 257, 0};
    EXPECT_FLOAT_EQ(UColorDelta::CalculateDeltaPow(one16, 3, two16, 3), 25.0f);
    EXPECT_FLOAT_EQ(UColorDelta::CalculateDelta(one16, 3, two16, 3), 5.0f);
}

} // namespace
