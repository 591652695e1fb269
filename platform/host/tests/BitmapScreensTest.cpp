// The bitmap conversion's methods: the inked share follows the tone, and the
// halftone screen repeats at its frequency and angle with its dot shape.
#include "commands/BitmapScreens.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qelhost;

namespace {

constexpr uint32_t code(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

Plane tone(double ink, int32_t side = 200)
{
    return Plane(side, side, 8, uint8_t(std::lround(255 * (1 - ink))));
}

double blackShare(const Plane& bits)
{
    double black = 0;
    for (int32_t y = 0; y < bits.height; ++y)
        for (int32_t x = 0; x < bits.width; ++x)
            black += bits.sample(x, y);
    return black / (double(bits.width) * bits.height);
}

// The share of pixels that differ from the pixel (dx, dy) further on.
double mismatch(const Plane& bits, int32_t dx, int32_t dy)
{
    double differ = 0, count = 0;
    for (int32_t y = 0; y + dy < bits.height; ++y)
        for (int32_t x = 0; x + dx < bits.width; ++x, ++count)
            differ += bits.sample(x, y) != bits.sample(x + dx, y + dy);
    return differ / count;
}

} // namespace

TEST(BitmapScreens, TheInkedShareFollowsTheToneForEveryDitherAndDotShape)
{
    const uint32_t shapes[] = {code("Rnd "), code("Dmnd"), code("Elps"), code("Ln  "), code("Sqr "), code("Crs ")};
    for (double ink : {0.1, 0.25, 0.5, 0.75}) {
        const Plane gray = tone(ink);
        for (uint32_t method : {code("PtnD"), code("DfnD")})
            EXPECT_NEAR(blackShare(*ScreenToBitmap(gray, method, {})), ink, 0.02) << ink;
        for (uint32_t shape : shapes) {
            ScreenSettings screen;
            screen.resolution = 600;
            screen.shape = shape;
            const PlanePtr bits = ScreenToBitmap(gray, code("HlfS"), screen);
            // Within the steps of a cell of some 128 pixels.
            EXPECT_NEAR(blackShare(*bits), ink, 0.035) << ink << " shape " << shape;
        }
    }
    // The threshold inks what is darker than half grey, wholly or not at all.
    EXPECT_EQ(blackShare(*ScreenToBitmap(tone(0.25), code("Thrh"), {})), 0.0);
    EXPECT_EQ(blackShare(*ScreenToBitmap(tone(0.75), code("Thrh"), {})), 1.0);
}

TEST(BitmapScreens, TheScreenRepeatsAtItsFrequencyAlongItsAngle)
{
    const Plane gray = tone(0.4);
    ScreenSettings screen;
    screen.resolution = 300;
    screen.angle = 0;
    screen.frequency = 30; // a cell of 10 pixels
    const PlanePtr square = ScreenToBitmap(gray, code("HlfS"), screen);
    EXPECT_LT(mismatch(*square, 10, 0), 0.01);
    EXPECT_LT(mismatch(*square, 0, 10), 0.01);
    EXPECT_GT(mismatch(*square, 5, 0), 0.2);
    // At 45 degrees a cell of 10 x sqrt 2 pixels repeats along the diagonal.
    screen.frequency = 300 / (10 * std::sqrt(2.0));
    screen.angle = 45;
    const PlanePtr turned = ScreenToBitmap(gray, code("HlfS"), screen);
    EXPECT_LT(mismatch(*turned, 10, 10), 0.01);
    screen.angle = 0;
    EXPECT_GT(mismatch(*ScreenToBitmap(gray, code("HlfS"), screen), 10, 10), 0.2);
    // Another dot shape inks other pixels of the same share.
    screen.angle = 45;
    screen.shape = code("Ln  ");
    const PlanePtr lines = ScreenToBitmap(gray, code("HlfS"), screen);
    double differ = 0;
    for (int32_t y = 0; y < gray.height; ++y)
        for (int32_t x = 0; x < gray.width; ++x)
            differ += lines->sample(x, y) != turned->sample(x, y);
    EXPECT_GT(differ / (double(gray.width) * gray.height), 0.1);
    EXPECT_NEAR(blackShare(*lines), 0.4, 0.03);
}
