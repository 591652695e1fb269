/*
 * Builds a 256-entry tone table by applying contrast, brightness and light in that order to the
 * identity, and reduces a pixel to one luminance value.
 */
#include "LumetraToneTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumetratone {

double Nearest(double v)
{
    return v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
}

TToneTable Build(int16_t contrast, int16_t brightness, int16_t light)
{
    TToneTable t{};
    for (int i = 0; i < 256; ++i)
        t[i] = i;
    // Contrast 0 gives a factor of 1. Contrast 32 gives 2.32, so entry 100 becomes 128 - 28 *
    // 2.32, cut to 63.
    const double f = std::pow(std::abs(int(contrast)) * 0.01 + 2, contrast * 0.03125);
    for (int32_t& v : t)
        v = static_cast<int32_t>(std::clamp(128 - (128 - v) * f, 0.0, 255.0));
    const auto r = static_cast<int32_t>(Nearest(brightness * 255.0 / 100.0));
    for (int32_t& v : t)
        v = std::clamp(v + r, 0, 255);
    // The light share is taken from the index i, not from the adjusted entry.
    for (int i = 0; i < 256; ++i)
        t[i] = std::clamp(t[i] + static_cast<int32_t>(Nearest(i * double(light) / 100.0)), 0, 510);
    return t;
}

int32_t Luminance(const uint8_t* s, int channels)
{
    if (channels == 4) {
        const double y = 0.3 * s[0] + 0.59 * s[1] + 0.11 * s[2];
        // Equals the mean of y and the fourth channel: 100 and 200 give 150.
        return static_cast<int32_t>(255 - 0.5 * ((255 - y) + (255 - s[3])));
    }
    if (channels == 3)
        return static_cast<int32_t>(0.3 * s[0] + 0.59 * s[1] + 0.11 * s[2]);
    return s[0];
}

} // namespace lumetratone
