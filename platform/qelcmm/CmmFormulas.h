// The colour formulas of the direct transforms and the three-float
// conversions. RGB, HSB, HSL, gray and CMYK values are 0..1 (hue a fraction
// of a turn, CMYK in ink sense); XYZ has the D50 white at Y = 1; Lab and LCh
// are relative to D50 (h in degrees). Every result is a finite float for
// finite inputs, however far outside those ranges: a result beyond
// single-precision range stops at its largest value.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelcmm {

class UCmmFormulas {
public:
    static constexpr double kD50[3] = {0.9642, 1.0, 0.8249};

    // A value on its way to an integer: NaN, which no integer holds, becomes 0.
    static double Defined(double v) { return std::isnan(v) ? 0.0 : v; }

    static void RgbToHsb(const float in[3], float out[3])
    {
        const double r = in[0], g = in[1], b = in[2];
        const double max = std::max({r, g, b}), min = std::min({r, g, b});
        const double delta = max - min;
        out[0] = narrow(hue(r, g, b, max, delta));
        out[1] = narrow(max > 0 ? delta / max : 0.0);
        out[2] = narrow(max);
    }

    static void HsbToRgb(const float in[3], float out[3])
    {
        const double s = in[1], v = in[2];
        double h6 = wrap(in[0]) * 6.0;
        const int i = static_cast<int>(std::floor(h6)) % 6;
        const double f = h6 - std::floor(h6);
        const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        double rgb[3];
        switch (i) {
        case 0:
            rgb[0] = v, rgb[1] = t, rgb[2] = p;
            break;
        case 1:
            rgb[0] = q, rgb[1] = v, rgb[2] = p;
            break;
        case 2:
            rgb[0] = p, rgb[1] = v, rgb[2] = t;
            break;
        case 3:
            rgb[0] = p, rgb[1] = q, rgb[2] = v;
            break;
        case 4:
            rgb[0] = t, rgb[1] = p, rgb[2] = v;
            break;
        default:
            rgb[0] = v, rgb[1] = p, rgb[2] = q;
            break;
        }
        for (int c = 0; c < 3; ++c)
            out[c] = narrow(rgb[c]);
    }

    static void RgbToHsl(const float in[3], float out[3])
    {
        const double r = in[0], g = in[1], b = in[2];
        const double max = std::max({r, g, b}), min = std::min({r, g, b});
        const double delta = max - min, l = (max + min) / 2;
        // The spread over its room; no room is left at L 0 and 1, which a
        // spread reaches only outside 0..1: full saturation there.
        double s = 0;
        const double room = l <= 0.5 ? max + min : 2 - max - min;
        if (delta > 0)
            s = room != 0 ? delta / room : 1;
        out[0] = narrow(hue(r, g, b, max, delta));
        out[1] = narrow(s);
        out[2] = narrow(l);
    }

    static void HslToRgb(const float in[3], float out[3])
    {
        const double h = wrap(in[0]), s = in[1], l = in[2];
        if (s <= 0) {
            out[0] = out[1] = out[2] = narrow(l);
            return;
        }
        const double t2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
        const double t1 = 2 * l - t2;
        out[0] = narrow(hslChannel(t1, t2, h + 1.0 / 3));
        out[1] = narrow(hslChannel(t1, t2, h));
        out[2] = narrow(hslChannel(t1, t2, h - 1.0 / 3));
    }

    static float RgbToGray(const float in[3])
    {
        return narrow(0.299 * in[0] + 0.587 * in[1] + 0.114 * in[2]);
    }

    static void RgbToCmyk(const float in[3], float out[4])
    {
        const double k = 1 - std::max({double(in[0]), double(in[1]), double(in[2])});
        if (k >= 1) {
            out[0] = out[1] = out[2] = 0;
            out[3] = 1;
            return;
        }
        for (int c = 0; c < 3; ++c)
            out[c] = narrow((1 - in[c] - k) / (1 - k));
        out[3] = narrow(k);
    }

    static void CmykToRgb(const float in[4], float out[3])
    {
        for (int c = 0; c < 3; ++c)
            out[c] = narrow((1.0 - in[c]) * (1.0 - in[3]));
    }

    // sRGB (its transfer curve, the D65 primaries adapted to D50 by Bradford).
    static void SrgbToXyz(const float in[3], float out[3])
    {
        double lin[3];
        for (int c = 0; c < 3; ++c) {
            const double v = in[c];
            const double a = std::fabs(v);
            const double l = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
            lin[c] = v < 0 ? -l : l;
        }
        for (int r = 0; r < 3; ++r)
            out[r] = narrow(kRgbToXyz[r][0] * lin[0] + kRgbToXyz[r][1] * lin[1] + kRgbToXyz[r][2] * lin[2]);
    }

    static void XyzToSrgb(const float in[3], float out[3])
    {
        for (int r = 0; r < 3; ++r) {
            const double l = kXyzToRgb[r][0] * in[0] + kXyzToRgb[r][1] * in[1] + kXyzToRgb[r][2] * in[2];
            const double a = std::fabs(l);
            const double v = a <= 0.0031308 ? 12.92 * a : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
            out[r] = narrow(l < 0 ? -v : v);
        }
    }

    static void XyzToLab(const float in[3], float out[3])
    {
        const double fx = labF(in[0] / kD50[0]), fy = labF(in[1] / kD50[1]), fz = labF(in[2] / kD50[2]);
        out[0] = narrow(116 * fy - 16);
        out[1] = narrow(500 * (fx - fy));
        out[2] = narrow(200 * (fy - fz));
    }

    static void LabToXyz(const float in[3], float out[3])
    {
        const double fy = (in[0] + 16.0) / 116.0;
        const double fx = fy + in[1] / 500.0, fz = fy - in[2] / 200.0;
        out[0] = narrow(kD50[0] * labFInv(fx));
        out[1] = narrow(kD50[1] * labFInv(fy));
        out[2] = narrow(kD50[2] * labFInv(fz));
    }

    static void LabToLch(const float in[3], float out[3])
    {
        out[0] = in[0];
        out[1] = narrow(std::hypot(double(in[1]), double(in[2])));
        double h = std::atan2(double(in[2]), double(in[1])) * 180.0 / M_PI;
        if (h < 0)
            h += 360.0;
        out[2] = narrow(h);
    }

    static void LchToLab(const float in[3], float out[3])
    {
        const double h = in[2] * M_PI / 180.0;
        out[0] = in[0];
        out[1] = narrow(in[1] * std::cos(h));
        out[2] = narrow(in[1] * std::sin(h));
    }

private:
    static constexpr double kRgbToXyz[3][3] = {{0.4360747, 0.3850649, 0.1430804},
                                               {0.2225045, 0.7168786, 0.0606169},
                                               {0.0139322, 0.0971045, 0.7141733}};
    static constexpr double kXyzToRgb[3][3] = {{3.1338561, -1.6168667, -0.4906146},
                                               {-0.9787684, 1.9161415, 0.0334540},
                                               {0.0719453, -0.2289914, 1.4052427}};

    // A result as a float, kept finite: beyond single-precision range it
    // stops at the largest value of its sign.
    static float narrow(double v)
    {
        constexpr double most = std::numeric_limits<float>::max();
        return static_cast<float>(std::clamp(v, -most, most));
    }

    // A hue folded into one turn; one that is not finite is taken as 0.
    static double wrap(double h) { return std::isfinite(h) ? h - std::floor(h) : 0.0; }

    static double hue(double r, double g, double b, double max, double delta)
    {
        if (delta <= 0)
            return 0;
        double h;
        if (max == r)
            h = (g - b) / delta;
        else if (max == g)
            h = 2 + (b - r) / delta;
        else
            h = 4 + (r - g) / delta;
        h /= 6;
        return h < 0 ? h + 1 : h;
    }

    static double hslChannel(double t1, double t2, double v)
    {
        v = wrap(v);
        if (6 * v < 1)
            return t1 + (t2 - t1) * 6 * v;
        if (2 * v < 1)
            return t2;
        if (3 * v < 2)
            return t1 + (t2 - t1) * (2.0 / 3 - v) * 6;
        return t1;
    }

    static double labF(double t)
    {
        constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
        return t > e ? std::cbrt(t) : (k * t + 16) / 116;
    }

    static double labFInv(double f)
    {
        constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
        const double f3 = f * f * f;
        return f3 > e ? f3 : (116 * f - 16) / k;
    }
};

} // namespace qelcmm
