/*
 * Fills its tables in the constructor and afterwards only reads them, so both conversions are
 * const and keep no state between calls. Lab goes from linear light to XYZ to the cube-root
 * tables; the other path takes its divisions from _ratio and folds the hue with _hue.
 */
#include "CFastColor8RGB.h"

#include <algorithm>
#include <cmath>

namespace {

void fillLab(std::vector<float>& table, float divisor)
{
    table.resize(CFastColor8RGB::kLabTableSize);
    const float third = 1.0f / 3.0f;
    for (int i = 0; i < CFastColor8RGB::kLabTableSize; ++i) {
        // Entry i stands for the XYZ value i x 100 / 65535, and the divisor also holds the white
        // point: 6553500 / 65535 is 100 for Y.
        const float t = static_cast<float>(i * 100) / divisor;
        const double f = t > 0.008856 ? std::pow(double(t), double(third)) : 7.787 * t + 0.13793103448275862;
        table[i] = static_cast<float>(f);
    }
}

inline int labIndex(float value)
{
    const int i = static_cast<int>(value * 65535.0f / 100.0f + 0.5f);
    return std::clamp(i, 0, CFastColor8RGB::kLabTableSize - 1);
}

} // namespace

CFastColor8RGB::CFastColor8RGB() : _ratio(256 * 256)
{
    for (int i = 0; i < 256; ++i) {
        const double c = i / 255.0;
        _linear[i] = 100.0 * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    fillLab(_fx, 6228905.0f);
    fillLab(_fy, 6553500.0f);
    fillLab(_fz, 7135647.5f);
    // Column 0 holds 0 in place of a division by zero.
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            _ratio[i * 256 + j] = j > 0 ? (i * 255) / j : 0;
    for (int i = 0; i < 1536; ++i)
        _hue[i] = i / 6;
}

void CFastColor8RGB::CalculateLab(unsigned r, unsigned g, unsigned b, float& L, float& a, float& bb) const
{
    const double R = _linear[r & 255], G = _linear[g & 255], B = _linear[b & 255];
    const float X = static_cast<float>(0.4124 * R + 0.3576 * G + 0.1805 * B);
    const float Y = static_cast<float>(0.2126 * R + 0.7152 * G + 0.0722 * B);
    const float Z = static_cast<float>(0.0193 * R + 0.1192 * G + 0.9505 * B);
    // The index is clamped: rounding can carry white a step past the end.
    const float fx = _fx[labIndex(X)], fy = _fy[labIndex(Y)], fz = _fz[labIndex(Z)];
    L = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    bb = 200.0f * (fy - fz);
}

void CFastColor8RGB::CalculateHSBL(unsigned r, unsigned g, unsigned b, unsigned& hue, unsigned& saturation,
                                   unsigned& brightness, unsigned& lightness) const
{
    r &= 255;
    g &= 255;
    b &= 255;
    hue = saturation = 0;
    const unsigned max = std::max({r, g, b}), min = std::min({r, g, b});
    lightness = (max + min) / 2;
    brightness = max;
    if (max == 0)
        return;
    const unsigned delta = max - min;
    saturation = static_cast<unsigned>(_ratio[delta * 256 + max]);
    if (saturation == 0)
        return;
    // Saturation is at least 1 here, so delta is too, and column 0 is never read.
    const int rc = _ratio[(max - r) * 256 + delta];
    const int gc = _ratio[(max - g) * 256 + delta];
    const int bc = _ratio[(max - b) * 256 + delta];
    int index;
    // Each sixth of the circle spans 255 steps, and _hue divides by 6. Pure red has bc 255, index
    // 1530 and hue 255; orange (255, 128, 0) has gc 127, index 128 and hue 21; pure green has rc
    // 255, index 510 and hue 85. On a tie red is tested first, then green.
    if (r == max)
        index = g == min ? bc + 1275 : 255 - gc;
    else if (g == max)
        index = b == min ? rc + 255 : 765 - bc;
    else
        index = r == min ? gc + 765 : 1275 - rc;
    hue = static_cast<unsigned>(_hue[std::clamp(index, 0, 1535)]);
}
