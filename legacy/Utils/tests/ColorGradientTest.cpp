// Colours between two colours: the position runs from the second colour (0)
// to the first (steps - 1), rounding half away from zero.

#include "UColorGradient.h"

#include <gtest/gtest.h>

TEST(ColorGradient, ColoursBetweenTwoColours)
{
    const uint8_t first[4] = {0, 100, 200, 255}, second[4] = {255, 255, 255, 255};
    struct Case {
        int position, steps;
        uint8_t out[4];
    } cases[] = {
        {0, 256, {255, 255, 255, 255}},
        {255, 256, {0, 100, 200, 255}},
        {127, 256, {128, 178, 228, 255}}, // 255 - 127, 255 - 77.2, 255 - 27.4
        {1, 3, {127, 177, 227, 255}},     // halves rounded away from zero: 255 - 128, 255 - 78, 255 - 28
        {5, 1, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        uint8_t out[4];
        UColorGradient::ColorBetween2Colors(first, second, c.position, out, c.steps);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(out[k], c.out[k]) << c.position << "/" << c.steps << " component " << k;
    }
}
