#pragma once

// NRipReplaceColorTransform ("ReplaceColor"): shifts hue, saturation and
// lightness of the pixels close to given colours, in CIE Lab; each child
// element is one adjustment ("HueInc", "SaturationInc", "LightnessInc",
// "Fuzziness", and the colour as "LAB32" — L, a, b — or else "RGB" — three
// 8-bit values converted to Lab D50; black when neither is given), applied in
// document order. The image goes there and back through the colour-managed
// round trip and comes back at 16 bits a sample in its own profile or colour
// space. Outside a manager of a transformable element, or without refactored
// data, the result is the empty image; every failure is reported and gives
// the empty image.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipReplaceColorTransform, NRipTransform)
