/*
 * Converts colours between the numbered spaces with RGB as the hub: toRGB brings a colour in,
 * fromRGB takes it out, and a change between two other spaces runs through both. Lab and XYZ take
 * a further step through linear light and white-relative XYZ. fromSamples and toSamples only
 * rescale between the suite's 0-255 layout and components and never change the space. Nothing here
 * keeps state or reports an error: an unknown space number is handled as RGB, so validSpace has to
 * be asked first.
 */
#include "ColorConvert.h"

#include <algorithm>
#include <cmath>

namespace qelhost {

namespace {

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// The sRGB transfer curve and its inverse: a straight piece near black, a power above it. The
// matrices below hold for linear light only, so every trip to or from XYZ passes through these.
double linear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double gamma(double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055; }

constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;

std::array<double, 3> rgbToXyz(const RGB& c)
{
    const double r = linear(c[0]), g = linear(c[1]), b = linear(c[2]);
    return {0.4124564 * r + 0.3575761 * g + 0.1804375 * b, 0.2126729 * r + 0.7151522 * g + 0.0721750 * b,
            0.0193339 * r + 0.1191920 * g + 0.9503041 * b};
}

// A Lab or XYZ colour outside sRGB is clipped channel by channel, so it does not come back
// unchanged from a round trip.
RGB xyzToRgb(const std::array<double, 3>& x)
{
    const double r = 3.2404542 * x[0] - 1.5371385 * x[1] - 0.4985314 * x[2];
    const double g = -0.9692660 * x[0] + 1.8760108 * x[1] + 0.0415560 * x[2];
    const double b = 0.0556434 * x[0] - 0.2040259 * x[1] + 1.0572252 * x[2];
    return {clamp01(gamma(std::max(0.0, r))), clamp01(gamma(std::max(0.0, g))), clamp01(gamma(std::max(0.0, b)))};
}

// Lab's cube root with its straight piece near black. finv tests the cube of t against the same
// limit, so both switch at the same point and stay inverses.
double f(double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; }
double finv(double t) { return t * t * t > 216.0 / 24389 ? t * t * t : (116 * t - 16) * 27 / 24389; }

// One channel of an HSL colour, from its hue shifted by a third. A hue of 0 to 1 gives t from -1/3
// to 4/3, so a single wrap each way is enough.
double hueToRgb(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// Components closer than half a 16-bit step are one grey: the rounding of
// a conversion (a white from Lab) gives neither a hue nor a saturation.
constexpr double kGreyStep = 0.5 / 65535;

double chroma(double mx, double mn) { return mx - mn < kGreyStep ? 0 : mx - mn; }

// Hue as a fraction of the circle, in sixths counted from the largest channel. The 6 added when
// green is below blue keeps it from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, then 0.917.
// A grey answers 0, which also avoids dividing by zero.
double hueOf(const RGB& c, double mx, double mn)
{
    const double d = chroma(mx, mn);
    if (d <= 0)
        return 0;
    double h;
    if (mx == c[0])
        h = (c[1] - c[2]) / d + (c[1] < c[2] ? 6 : 0);
    else if (mx == c[1])
        h = (c[2] - c[0]) / d + 2;
    else
        h = (c[0] - c[1]) / d + 4;
    return h / 6;
}

} // namespace

bool validSpace(int16_t space) { return space >= 0 && space <= 6; }

// Does not check the space: any number but 2 and 4 answers 3.
int componentCount(int16_t space) { return space == 2 ? 4 : space == 4 ? 1 : 3; }

RGB toRGB(int16_t space, const Components& c)
{
    switch (space) {
    case 1: { // HSB
        const double h = c[0] * 6, s = c[1], v = c[2];
        // The remainder folds hue 1 onto sector 0, so it gives the same red as hue 0. Hue 0.5 at
        // full saturation and brightness is sector 3 with fr 0: (0, 1, 1).
        const int i = int(std::floor(h)) % 6;
        const double fr = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * fr), t = v * (1 - s * (1 - fr));
        switch (i) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
        }
    }
    case 2: { // CMYK ink amounts
        const double k = c[3];
        return {(1 - c[0]) * (1 - k), (1 - c[1]) * (1 - k), (1 - c[2]) * (1 - k)};
    }
    case 3: { // Lab: L 0-100, a and b -128 to 127
        const double fy = (c[0] + 16) / 116, fx = fy + c[1] / 500, fz = fy - c[2] / 200;
        return xyzToRgb({finv(fx) * kXn, finv(fy) * kYn, finv(fz) * kZn});
    }
    case 4:
        return {c[0], c[0], c[0]};
    case 5: { // HSL
        const double h = c[0], s = c[1], l = c[2];
        if (s <= 0)
            return {l, l, l};
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
        return {hueToRgb(p, q, h + 1.0 / 3), hueToRgb(p, q, h), hueToRgb(p, q, h - 1.0 / 3)};
    }
    case 6: // XYZ relative to the white
        return xyzToRgb({c[0] * kXn, c[1] * kYn, c[2] * kZn});
    default:
        return {c[0], c[1], c[2]};
    }
}

Components fromRGB(int16_t space, const RGB& c)
{
    const double mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
    switch (space) {
    case 1:
        return {hueOf(c, mx, mn), mx > 0 ? chroma(mx, mn) / mx : 0, mx, 0};
    case 2: {
        const double k = 1 - mx;
        // Black has no ink but K; leaving here keeps 1 - k from being a zero divisor below. (0.5,
        // 0.25, 0) gives k 0.5 and inks 0, 0.5 and 1.
        if (k >= 1)
            return {0, 0, 0, 1};
        return {(1 - c[0] - k) / (1 - k), (1 - c[1] - k) / (1 - k), (1 - c[2] - k) / (1 - k), k};
    }
    case 3: {
        const auto x = rgbToXyz(c);
        const double fx = f(x[0] / kXn), fy = f(x[1] / kYn), fz = f(x[2] / kZn);
        return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz), 0};
    }
    case 4:
        // Weighted on the gamma-coded values, not on linear light; the weights add up to 1, so
        // white stays 1.
        return {0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2], 0, 0, 0};
    case 5: {
        const double l = (mx + mn) / 2, d = chroma(mx, mn);
        // The test on d comes first because black and white would otherwise divide zero by zero.
        const double s = d <= 0 ? 0 : l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        return {hueOf(c, mx, mn), s, l, 0};
    }
    case 6: {
        const auto x = rgbToXyz(c);
        return {x[0] / kXn, x[1] / kYn, x[2] / kZn, 0};
    }
    default:
        return {c[0], c[1], c[2], 0};
    }
}

Components fromSamples(int16_t space, const double b[4])
{
    switch (space) {
    case 2:
        return {1 - b[0] / 255.0, 1 - b[1] / 255.0, 1 - b[2] / 255.0, 1 - b[3] / 255.0};
    case 3:
        return {b[1] * 100.0 / 255, b[2] - 128.0, b[3] - 128.0, 0};
    case 4:
        return {b[3] / 255.0, 0, 0, 0};
    default:
        return {b[1] / 255.0, b[2] / 255.0, b[3] / 255.0, 0};
    }
}

void toSamples(int16_t space, const Components& v, double b[4])
{
    // Limits the range but does not round: a Lab lightness of 50 gives 127.5, and rounding is left
    // to the caller.
    auto byte = [](double x) { return std::min(255.0, std::max(0.0, x)); };
    switch (space) {
    case 2:
        for (int i = 0; i < 4; ++i)
            b[i] = byte((1 - v[size_t(i)]) * 255);
        break;
    case 3:
        b[0] = 0;
        b[1] = byte(v[0] * 255 / 100);
        b[2] = byte(v[1] + 128);
        b[3] = byte(v[2] + 128);
        break;
    case 4:
        b[0] = b[1] = b[2] = 0;
        b[3] = byte(v[0] * 255);
        break;
    default:
        b[0] = 0;
        b[1] = byte(v[0] * 255);
        b[2] = byte(v[1] * 255);
        b[3] = byte(v[2] * 255);
    }
}

} // namespace qelhost
