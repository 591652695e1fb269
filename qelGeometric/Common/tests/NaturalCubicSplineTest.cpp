#include "UNaturalCubicSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kUnwritten = -777;

// Samples of the spline through the points, into a buffer of `size` entries
// that starts out unwritten.
std::vector<int> raster(const std::vector<int>& xs, const std::vector<int>& ys, int lo, int hi, int size)
{
    std::vector<int> out(static_cast<size_t>(size), kUnwritten);
    UNaturalCubicSpline::RasterNaturalCubic(xs.data(), ys.data(), static_cast<int>(xs.size()), lo, hi,
                                            out.data());
    return out;
}

TEST(NaturalCubicSpline, TwoPointsGiveTheTruncatedStraightLine)
{
    const auto identity = raster({0, 255}, {0, 255}, 0, 255, 257);
    for (int x = 0; x <= 255; ++x)
        ASSERT_EQ(identity[x], x);
    EXPECT_EQ(identity[256], kUnwritten);

    const auto line = raster({64, 192}, {10, 250}, 0, 255, 130);
    for (int l = 0; l <= 128; ++l)
        ASSERT_EQ(line[l], static_cast<int>(std::trunc(10 + 1.875 * l))) << l;
    EXPECT_EQ(line[129], kUnwritten);
}

TEST(NaturalCubicSpline, ThreePointsBendAboveTheChordsAndPassThroughThePoints)
{
    const auto out = raster({0, 128, 255}, {0, 200, 255}, 0, 255, 257);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[64], 113); // the chord gives 100
    EXPECT_EQ(out[128], 200);
    EXPECT_EQ(out[255], 255);
    EXPECT_EQ(out[256], kUnwritten);
    for (int x = 1; x < 128; ++x)
        ASSERT_GE(out[x], x * 200 / 128) << x;
    for (int x = 129; x < 255; ++x)
        ASSERT_GE(out[x], 200 + (x - 128) * 55 / 127) << x;
}

TEST(NaturalCubicSpline, SamplesAreClampedToTheBounds)
{
    // A steep rise after a flat start overshoots above and undershoots below.
    const auto out = raster({0, 100, 110, 255}, {20, 20, 230, 230}, 10, 240, 256);
    bool reachedLow = false, reachedHigh = false;
    for (int x = 0; x <= 255; ++x) {
        ASSERT_GE(out[x], 10) << x;
        ASSERT_LE(out[x], 240) << x;
        reachedLow |= out[x] == 10;
        reachedHigh |= out[x] == 240;
    }
    EXPECT_TRUE(reachedLow);
    EXPECT_TRUE(reachedHigh);
}

TEST(NaturalCubicSpline, FewerThanTwoPointsWriteNothing)
{
    EXPECT_EQ(raster({}, {}, 0, 255, 2), std::vector<int>(2, kUnwritten));
    EXPECT_EQ(raster({5}, {9}, 0, 255, 2), std::vector<int>(2, kUnwritten));
}

TEST(NaturalCubicSpline, InputsThatDoNotRiseWriteOnlyTheirPositiveSteps)
{
    struct Case {
        std::vector<int> xs;
        int written; // 1 + the sum of the positive steps
    };
    const Case cases[] = {
        {{0, 10, 5, 8}, 14},   // a falling interval writes nothing
        {{0, 10, 10, 20}, 21}, // a flat interval divides by zero in the system
        {{50, 20}, 1},
    };
    for (const Case& c : cases) {
        const std::vector<int> ys(c.xs.size(), 100);
        const auto out = raster(c.xs, ys, 0, 255, c.written + 1);
        for (int i = 0; i < c.written; ++i) {
            ASSERT_GE(out[i], 0) << i;
            ASSERT_LE(out[i], 255) << i;
        }
        EXPECT_EQ(out[c.written], kUnwritten) << c.written;
    }
}

TEST(NaturalCubicSpline, TableFormDropsSamplesOutsideTheTable)
{
    // The line 0..40 with sample 0 at table[-10]: the table sees 10..19.
    std::vector<int> table(10, kUnwritten);
    const int xs[] = {0, 40};
    const int ys[] = {0, 40};
    UNaturalCubicSpline::RasterNaturalCubic(xs, ys, 2, 0, 255, table.data(), 10, -10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(table[i], i + 10);

    // Far outside on either side nothing is written.
    std::vector<int> untouched(4, kUnwritten);
    const int wide[] = {0, 8000000, 16000000};
    const int level[] = {0, 1, 2};
    UNaturalCubicSpline::RasterNaturalCubic(wide, level, 3, 0, 255, untouched.data(), 4, -20000000);
    UNaturalCubicSpline::RasterNaturalCubic(wide, level, 3, 0, 255, untouched.data(), 4, 4);
    EXPECT_EQ(untouched, std::vector<int>(4, kUnwritten));
}

TEST(NaturalCubicSpline, SolveTridiagSolvesFromIndexOne)
{
    // [4 1 0; 1 4 1; 0 1 4] x = (6, 12, 14) has the solution (1, 2, 3).
    float sub[] = {0, 99, 1, 1};
    float diag[] = {0, 4, 4, 4};
    float sup[] = {0, 1, 1, 99};
    float b[] = {0, 6, 12, 14};
    solveTridiag(sub, diag, sup, b, 3);
    EXPECT_FLOAT_EQ(b[1], 1.0f);
    EXPECT_FLOAT_EQ(b[2], 2.0f);
    EXPECT_FLOAT_EQ(b[3], 3.0f);

    float sub1[] = {0, 99};
    float diag1[] = {0, 2};
    float sup1[] = {0, 99};
    float b1[] = {0, 8};
    solveTridiag(sub1, diag1, sup1, b1, 1);
    EXPECT_FLOAT_EQ(b1[1], 4.0f);
}

} // namespace
