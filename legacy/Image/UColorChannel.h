#pragma once

// A document channel's stored display colour (four signed 16-bit
// components in the units of its colour space) as 8-bit components:
//   1 HSB, 5 HSL  hue x 255 / 359, the other two x 255 / 100
//   2 CMYK        255 - component x 255 / 100 (bytes count 255 as no ink)
//   3 Lab         L x 255 / 100; a and b as their low byte - 128 (mod 256)
//   4 gray        the first component's low byte
//   0 RGB, 6      the three components' low bytes
// Rounding is half away from zero; a space above 6 writes nothing.

#include <cstdint>

class UColorChannel {
public:
    UColorChannel() = delete;

    static void ColorChannelToColor(const int16_t stored[4], uint8_t out[4], int16_t colorSpace);
};
