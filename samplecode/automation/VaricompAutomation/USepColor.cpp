/*
 * Turns 8-bit RGB into hue, saturation, lightness and L*a*b* measures, and brings L*a*b* and host
 * colours back to RGB bytes. The functions share no state and write into the caller's arrays. Both
 * hue functions truncate in integer arithmetic, yet they differ for pure red: HSL8 gives 0 and
 * HSBHue8 gives 255.
 */
#include "USepColor.h"

#include "CStConvertColor.h"
#include "UColor8XYZ.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void USepColor::HSL8(const uint8_t* rgb, uint8_t* hsl)
{
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    const int max = std::max({r, g, b}), min = std::min({r, g, b});
    hsl[2] = static_cast<uint8_t>((max + min) >> 1);
    if (max == min) {
        hsl[0] = hsl[1] = 0;
        return;
    }
    const int d = max - min;
    const int sum = max + min;
    // Past the grey return, sum lies in 1..509, so neither divisor can be 0.
    hsl[1] = static_cast<uint8_t>(d * 255 / (sum < 256 ? sum : 510 - sum));
    int h = 0;
    if (r == max)
        h = (g - b) * 255 / d;
    // Not an else: on a tie the later channel replaces the result. Magenta gets -255 from red,
    // then 255 + 1020 = 1275 from blue, hue 212.
    if (g == max)
        h = (b - r) * 255 / d + 510;
    if (b == max)
        h = (r - g) * 255 / d + 1020;
    if (h < 0)
        h += 1530;
    hsl[0] = static_cast<uint8_t>(h / 6);
}

int USepColor::HSBHue8(const uint8_t* rgb)
{
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    const int max = std::max({r, g, b}), min = std::min({r, g, b});
    if (max == 0 || (max - min) * 255 / max == 0)
        return 0;
    const int d = max - min;
    int h;
    // With green at the minimum the hue lies at the top of the scale: pure red gives 255 + 1275 =
    // 1530, hue 255, while (255, 128, 0) gives 255 - 127 = 128, hue 21.
    if (r == max)
        h = g == min ? (max - b) * 255 / d + 1275 : 255 - (max - g) * 255 / d;
    else if (g == max)
        h = b == min ? (max - r) * 255 / d + 255 : 765 - (max - b) * 255 / d;
    else
        h = r == min ? (max - g) * 255 / d + 765 : 1275 - (max - r) * 255 / d;
    return h / 6;
}

void USepColor::Lab(const uint8_t* rgb, float& L, float& a, float& b)
{
    double lin[3];
    for (int i = 0; i < 3; ++i) {
        const double c = rgb[i] / 255.0;
        lin[i] = 100.0 * (c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92);
    }
    const double X = 0.4124 * lin[0] + 0.3576 * lin[1] + 0.1805 * lin[2];
    const double Y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
    const double Z = 0.0193 * lin[0] + 0.1192 * lin[1] + 0.9505 * lin[2];
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    const float fx = f(static_cast<float>(X / 95.047)), fy = f(static_cast<float>(Y / 100.0)),
                fz = f(static_cast<float>(Z / 108.883));
    L = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
}

void USepColor::LabToRGB(float L, float a, float b, uint8_t* rgb)
{
    auto byte = [](float v) { return static_cast<unsigned char>(std::clamp<long>(std::lround(v), 0, 255)); };
    const unsigned char lab[3] = {byte(L * 255.0f / 100.0f), byte(a + 128.0f), byte(b + 128.0f)};
    float xyz[3];
    UColor8XYZ::XYZFromLab(lab, xyz);
    UColor8XYZ::CalculateRGB(xyz[0], xyz[1], xyz[2], rgb);
}

bool USepColor::ToRGB(const uint8_t* colour, int16_t space, uint8_t* rgb)
{
    unsigned char c[4];
    // Four bytes are read in every case, space 0 included, though three are returned.
    std::memcpy(c, colour, 4);
    bool converted = true;
    if (space != 0) {
        converted = CStConvertColor::ConvertColor(c, space, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, false,
                                                  0, nullptr);
        if (!converted)
            std::memcpy(c, colour, 4);
    }
    std::memcpy(rgb, c, 3);
    return converted;
}
