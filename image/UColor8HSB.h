#pragma once

// HSB colours with float components (0..1, hue 1 the same as hue 0) to RGB
// of 8 bits (0..255) or 16 bits (0..65535), by the hexcone sectors. Results
// are rounded half away from zero.

class UColor8HSB {
public:
    UColor8HSB() = delete;

    static void CalculateRGB(float hue, float saturation, float brightness, unsigned* red, unsigned* green,
                             unsigned* blue);
    static void CalculateRGB16(float hue, float saturation, float brightness, unsigned* red, unsigned* green,
                               unsigned* blue);
};
