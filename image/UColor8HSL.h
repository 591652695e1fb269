#pragma once

// UColor8HSL: 8-bit HSL (hue 0..255 for the full circle, saturation and
// lightness 0..255) to RGB bytes.

class UColor8HSL {
public:
    // Each channel rounded half away from zero.
    static void CalculateRGB(const unsigned char* hsl, unsigned char* rgb);
    // Hue, saturation and lightness in 0..1 (a hue a little outside wraps)
    // to 0..255 values, rounded half away from zero; the caller keeps the
    // low byte.
    static void CalculateRGB(float hue, float saturation, float lightness, unsigned* red, unsigned* green,
                             unsigned* blue);
};
