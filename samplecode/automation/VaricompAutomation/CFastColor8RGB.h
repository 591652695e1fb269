#pragma once

// Table-driven conversion of 8-bit sRGB colours to CIE Lab (D65) and to the
// 8-bit hue, saturation, brightness and lightness that the separation
// filters judge pixels by. The tables (about 1.1 MB) are filled once by the
// constructor; every conversion is then look-ups and a few single-precision
// operations. Hue is a circle of 256 steps (red 255 or 0, green 85, blue
// 170); saturation (max - min) x 255 / max, brightness max, lightness
// (max + min) / 2, all 0..255. Lab L is 0..100, a and b signed.

#include <cstdint>
#include <vector>

class CFastColor8RGB {
public:
    static constexpr int kLabTableSize = 71369;

    CFastColor8RGB();

    void CalculateLab(unsigned r, unsigned g, unsigned b, float& L, float& a, float& bb) const;
    void CalculateHSBL(unsigned r, unsigned g, unsigned b, unsigned& hue, unsigned& saturation,
                       unsigned& brightness, unsigned& lightness) const;

private:
    double _linear[256];
    std::vector<float> _fx, _fy, _fz;
    std::vector<int32_t> _ratio; // [i][j] = i x 255 / j
    int32_t _hue[1536];
};
