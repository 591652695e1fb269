#pragma once

// UColorGradient: colours between two colours of four 8-bit components.

#include <cstdint>

class UColorGradient {
public:
    // For each component k, d = (second[k] - first[k]) / (steps - 1) *
    // position in double precision, rounded half away from zero, and
    // out[k] = second[k] - d, kept to 8 bits. With 256 steps position 0 gives
    // the second colour and position 255 the first. Fewer than two steps
    // give the second colour.
    static void ColorBetween2Colors(const uint8_t* first, const uint8_t* second, int position, uint8_t* out,
                                    int steps);
};
