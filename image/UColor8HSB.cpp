#include "UColor8HSB.h"

#include <cmath>

namespace {

void calculate(double scale, float hue, float saturation, float brightness, unsigned* red, unsigned* green,
               unsigned* blue)
{
    const double v = brightness;
    const auto level = [scale](double x) { return static_cast<unsigned>(std::lround(scale * x)); };
    const unsigned full = level(v);
    if (saturation == 0) {
        *red = *green = *blue = full;
        return;
    }
    const double x = hue == 1.0f ? 0.0 : 6.0 * hue;
    if (!(x >= 0.0 && x < 6.0))
        return; // a hue outside 0..1 names no sector
    const double i = std::floor(x);
    const double f = x - i;
    const unsigned p = level(v * (1 - saturation));
    const unsigned q = level(v * (1 - f * saturation));
    const unsigned t = level(v * (1 - (1 - f) * saturation));
    unsigned r, g, b;
    switch (static_cast<int>(i)) {
    case 0: r = full, g = t, b = p; break;
    case 1: r = q, g = full, b = p; break;
    case 2: r = p, g = full, b = t; break;
    case 3: r = p, g = q, b = full; break;
    case 4: r = t, g = p, b = full; break;
    case 5: r = full, g = p, b = q; break;
    default: return;
    }
    *red = r;
    *green = g;
    *blue = b;
}

} // namespace

void UColor8HSB::CalculateRGB(float hue, float saturation, float brightness, unsigned* red, unsigned* green,
                              unsigned* blue)
{
    calculate(255.0, hue, saturation, brightness, red, green, blue);
}

void UColor8HSB::CalculateRGB16(float hue, float saturation, float brightness, unsigned* red, unsigned* green,
                                unsigned* blue)
{
    calculate(65535.0, hue, saturation, brightness, red, green, blue);
}
