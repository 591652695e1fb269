#pragma once

// The 8-bit colour measures by which separations and palette entries are
// told apart, from the first three bytes (red, green, blue) of a colour.
// HSL: hue 0..254 (255 steps a turn), saturation and lightness 0..255.
// HSB hue: 0..255 on the 1536-step scale divided by 6. Lab: sRGB to CIE
// L*a*b* for D65 in single precision.

#include <cstdint>

class USepColor {
public:
    USepColor() = delete;
    // hsl receives hue, saturation, lightness.
    static void HSL8(const uint8_t* rgb, uint8_t* hsl);
    static int HSBHue8(const uint8_t* rgb);
    static void Lab(const uint8_t* rgb, float& L, float& a, float& b);
    // sRGB bytes of L*a*b* values taken through Lab bytes first (L x 255 /
    // 100, a and b offset by 128, each rounded half away from zero), as the
    // editors show a stored colour.
    static void LabToRGB(float L, float a, float b, uint8_t* rgb);
    // The first four bytes of a colour in `space` (host colour-services
    // code) as RGB through the process's colour converter; space 0 is taken
    // as it stands. False when the colour could not be converted: `rgb` then
    // holds its bytes unconverted.
    static bool ToRGB(const uint8_t* colour, int16_t space, uint8_t* rgb);
};
