#pragma once

// The host's simple colour conversions (sRGB with a D65 white for Lab and
// XYZ, naive CMYK with full black, standard HSB and HSL, luma gray), on
// components from 0 to 1. Colour spaces as the colour-space suite numbers
// them: 0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 gray, 5 HSL, 6 XYZ. CMYK components
// are ink amounts here; the suite's bytes keep 255 for no ink.

#include <array>
#include <cstdint>

namespace qelhost {

using Components = std::array<double, 4>;
using RGB = std::array<double, 3>;

RGB toRGB(int16_t space, const Components& c);
Components fromRGB(int16_t space, const RGB& rgb);
bool validSpace(int16_t space);
int componentCount(int16_t space);

// Colours in the suite's layout (Color8, or Color16 scaled to 0-255) to
// components and back: three-component spaces in samples 1 to 3, CMYK in 0
// to 3 (255 = no ink), gray in 3, Lab a and b offset by 128.
Components fromSamples(int16_t space, const double s[4]);
void toSamples(int16_t space, const Components& v, double s[4]);

} // namespace qelhost
