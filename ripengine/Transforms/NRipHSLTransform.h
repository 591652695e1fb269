#pragma once

// NRipHSLTransform ("HueSaturation"): shifts hue, saturation and lightness
// in HSL, each child element one adjustment ("HueInc" degrees,
// "SaturationInc" and "LightnessInc" per cent, limited to the hues of
// "HueRangeLeftLow" / "HueRangeLeftHi" / "HueRangeRightHi" /
// "HueRangeRightLow", -1 for an edge not set), applied in document order.
// The image goes there and back through the colour-managed round trip and
// comes back at 16 bits a sample in its own profile or colour space. Outside
// a manager of a transformable element, or without refactored data, the
// result is the empty image; every failure is reported and gives the empty
// image.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipHSLTransform, NRipTransform)
