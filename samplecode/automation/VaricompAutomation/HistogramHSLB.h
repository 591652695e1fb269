#pragma once

// The colour histogram the automatic separation collects: how many pixels
// were counted and, for each 0-255 value of hue, saturation, lightness and
// brightness, how much weight fell on it. The counters are long double so
// that weighted sums over very large designs stay exact far beyond 2^53.
// The plug-in and the analysis read the same struct; its size is the
// compiler's (16-byte long doubles here), never a number written by hand.

#include <cstdint>

struct THistogramHSLB {
    uint64_t count;
    long double hue[256];
    long double saturation[256];
    long double lightness[256];
    long double brightness[256];
};

namespace qelsep {

// Hue (0-255, 0 for a grey), saturation (0-255) of an 8-bit RGB pixel in the
// hexcone model the separation filters use; lightness is (mn + mx) >> 1 and
// brightness mx.
struct THueSat {
    int hue;
    int saturation;
};

inline THueSat HueSaturation(int r, int g, int b)
{
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    if (mn == mx)
        return {0, 0};
    const int d = mx - mn;
    const int s = mn + mx < 256 ? d * 255 / (mn + mx) : d * 255 / (510 - mn - mx);
    int raw = 0;
    if (r == mx)
        raw = (g - b) * 255 / d;
    if (g == mx)
        raw = (b - r) * 255 / d + 510;
    if (b == mx)
        raw = (r - g) * 255 / d + 1020;
    return {(raw < 0 ? raw + 1530 : raw) / 6, s};
}

} // namespace qelsep
