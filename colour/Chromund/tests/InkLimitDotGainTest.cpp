// The finishing transforms: ink limit and dot gain.
#include "ChrInkLimit.h"
#include "NumericLocale.h"
#include "TestTransforms.h"

#include <gtest/gtest.h>

#include <cmath>

using chrtest::TPixel;

namespace {

TPixel Full(std::initializer_list<int32_t> ids, int32_t value = 8191)
{
    TPixel p{};
    for (int32_t id : ids)
        p[id] = value;
    return p;
}

TEST(ChrInkLimit, ClipReducesTheColoursAndKeepsBlack)
{
    const auto cmyk = CChrClrSpace::parseClrSpace("C,M,Y,K", "32");
    CChrInkLimit limit(*cmyk, CChrInkLimit::kClip, 300);
    EXPECT_EQ(limit.Allowed(32764), 24573);
    EXPECT_EQ(limit.Allowed(1000), 1000);
    TPixel pixel = Full({0, 1, 2, 3});
    limit.doProcessPixel(pixel.data());
    EXPECT_EQ(pixel[kChrBlack], 8191);
    for (int id : {1, 2, 3})
        EXPECT_EQ(pixel[id], 5460) << id;
    int32_t ids[43];
    EXPECT_EQ(limit.getOutputChannels(ids), 0);
}

TEST(ChrInkLimit, SmoothAndKneeBendBelowTheTotal)
{
    const auto cmyk = CChrClrSpace::parseClrSpace("C,M,Y,K", "32");
    CChrInkLimit clip(*cmyk, CChrInkLimit::kClip, 300), smooth(*cmyk, CChrInkLimit::kSmooth, 300),
        knee(*cmyk, CChrInkLimit::kKnee, 280);
    // Identity up to 200 percent, then below the clip before reaching the limit.
    EXPECT_EQ(smooth.Allowed(16382), 16382);
    EXPECT_LT(smooth.Allowed(22000), clip.Allowed(22000));
    EXPECT_EQ(smooth.Allowed(32764), 24573);
    EXPECT_EQ(knee.Allowed(16382), 16382);
    EXPECT_EQ(knee.Allowed(32764), 22935);
    EXPECT_LT(knee.Allowed(22000), 22000);
}

// The table of each method and a limit with decimals is the same in a
// locale that writes decimals with a comma (a Qt program's, the RIP's) as
// in C. Before, the limit's curve was written with the locale's comma,
// which the curve's reader takes for a separator: in German the table was
// another.
TEST(ChrInkLimit, TheTableIsTheSameInEveryLocale)
{
    const auto cmyk = CChrClrSpace::parseClrSpace("C,M,Y,K", "32");
    for (const int method : {CChrInkLimit::kClip, CChrInkLimit::kKnee, CChrInkLimit::kSmooth})
        for (const double limit : {250.5, 287.25}) {
            SCOPED_TRACE(std::to_string(method) + " " + std::to_string(limit));
            const CChrInkLimit inC(*cmyk, method, limit);
            const qeltest::NumericLocale german("de_DE.UTF-8");
            ASSERT_TRUE(german.Set()) << "the German locale (locales-all)";
            const CChrInkLimit inGerman(*cmyk, method, limit);
            // Flat at the limit beyond it, in both.
            EXPECT_EQ(inC.Allowed(32764), std::lround(limit * 8191 / 100));
            for (int64_t total = 0; total <= 4 * 8191; ++total)
                ASSERT_EQ(inGerman.Allowed(total), inC.Allowed(total)) << total;
        }
}

TEST(ChrInkLimit, GroupsChangeWhoTakesPart)
{
    const auto cmyk = CChrClrSpace::parseClrSpace("C,M,Y,K", "32");
    CChrInkLimit limit(*cmyk, CChrInkLimit::kClip, 300);
    EXPECT_TRUE(limit.addGroup(*CChrClrSpace::parseClrSpace("K", "32"), 1));
    TPixel pixel = Full({0, 1, 2, 3});
    limit.doProcessPixel(pixel.data());
    for (int id : {0, 1, 2, 3})
        EXPECT_EQ(pixel[id], 6143) << id; // 3 / 4 of full ink each
    for (int i = 1; i < CChrInkLimit::kMaxGroups; ++i)
        EXPECT_TRUE(limit.addGroup(*CChrClrSpace::parseClrSpace("C", "32"), 0.5));
    EXPECT_FALSE(limit.addGroup(*CChrClrSpace::parseClrSpace("M", "32"), 0.5));
}

TEST(ChrInkLimit, PixelsWithinTheLimitAreLeftAlone)
{
    const auto cmyk = CChrClrSpace::parseClrSpace("C,M,Y,K", "32");
    CChrInkLimit limit(*cmyk, CChrInkLimit::kSmooth, 250);
    TPixel pixel = Full({1, 2}, 6000);
    const TPixel before = pixel;
    limit.doProcessPixel(pixel.data());
    EXPECT_EQ(pixel, before);
    // Only ratio-0 inks over the limit: nothing can be reduced.
    CChrInkLimit low(*cmyk, CChrInkLimit::kClip, 50);
    TPixel black = Full({0});
    low.doProcessPixel(black.data());
    EXPECT_EQ(black[0], 8191);
}

TEST(ChrDotGain, BendsChannelsThroughTheirCurves)
{
    const auto cmyk = CChrClrSpace::parseClrSpace("C,M,Y,K", "32");
    double gains[43];
    for (double& g : gains)
        g = 1;
    gains[kChrCyan] = 2;
    CChrDotGain gain(*cmyk, gains, 0, 0);
    TPixel pixel = Full({1, 2}, 4096);
    gain.doProcessPixel(pixel.data());
    EXPECT_EQ(pixel[kChrCyan], 6144);
    EXPECT_EQ(pixel[kChrMagenta], 4096);
}

TEST(ChrDotGain, ThresholdsFadeTheEffectIn)
{
    const auto cmyk = CChrClrSpace::parseClrSpace("C,M,Y,K", "32");
    double gains[43];
    for (double& g : gains)
        g = 1;
    gains[kChrCyan] = 2;
    CChrDotGain gain(*cmyk, gains, 1.0, 2.0);
    TPixel below = Full({1}, 4096);
    gain.doProcessPixel(below.data());
    EXPECT_EQ(below[kChrCyan], 4096);
    TPixel half = Full({1}, 4096);
    half[kChrMagenta] = 8191;
    gain.doProcessPixel(half.data());
    EXPECT_EQ(half[kChrCyan], 5120);
    TPixel full = Full({1}, 4096);
    full[kChrMagenta] = 8191;
    full[kChrYellow] = 8191;
    gain.doProcessPixel(full.data());
    EXPECT_EQ(full[kChrCyan], 6144);
    // Gains that make no curve of numbers leave values on the scale.
    gains[kChrYellow] = -3;
    gains[kChrBlack] = NAN;
    CChrDotGain odd(*cmyk, gains, 0, 0);
    TPixel pixel = Full({0, 3}, 100);
    odd.doProcessPixel(pixel.data());
    EXPECT_GE(pixel[kChrYellow], 0);
    EXPECT_LE(pixel[kChrYellow], 8191);
    EXPECT_GE(pixel[kChrBlack], 0);
    EXPECT_LE(pixel[kChrBlack], 8191);
}

} // namespace
