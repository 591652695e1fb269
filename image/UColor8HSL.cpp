#include "UColor8HSL.h"

#include <cmath>

namespace {

// One channel of HSL to RGB at the working precision of the caller. A hue
// shifted below -2/3 needs more than one turn for blue; a single step of 1
// would leave it negative and the channel far outside 0..255.
template <class T> T channel(T m1, T m2, T t)
{
    if (t < T(0) || t > T(1))
        t -= std::floor(t);
    if (!std::isfinite(t))
        t = T(0);
    if (T(6) * t < T(1))
        return m1 + (m2 - m1) * T(6) * t;
    if (T(2) * t < T(1))
        return m2;
    if (T(3) * t < T(2))
        return m1 + (m2 - m1) * (T(2) / T(3) - t) * T(6);
    return m1;
}

unsigned rounded(double v)
{
    const double x = v * 255.0;
    return static_cast<unsigned>(static_cast<int>(x < 0.0 ? std::ceil(x - 0.5) : std::floor(x + 0.5)));
}

} // namespace

void UColor8HSL::CalculateRGB(const unsigned char* hsl, unsigned char* rgb)
{
    const float l = hsl[2] / 255.0f;
    const float s = hsl[1] / 255.0f;
    const float t2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float t1 = 2.0f * l - t2;
    const float h = hsl[0] / 255.0f;
    const float shifts[3] = {1.0f / 3.0f, 0.0f, -1.0f / 3.0f};
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<unsigned char>(std::lround(channel<float>(t1, t2, h + shifts[i]) * 255.0f));
}

void UColor8HSL::CalculateRGB(float hue, float saturation, float lightness, unsigned* red, unsigned* green,
                              unsigned* blue)
{
    const float m2f =
        lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
    const double m2 = m2f;
    const double m1 = 2.0 * lightness - m2;
    *red = rounded(channel(m1, m2, hue + 1.0 / 3.0));
    *green = rounded(channel(m1, m2, static_cast<double>(hue)));
    *blue = rounded(channel(m1, m2, hue - 1.0 / 3.0));
}
