#pragma once

// NRipFlipTransform ("Flip"): mirrors the image left to right ("horizontal")
// or top to bottom ("vertical"). The validators accept "horizontal",
// "vertical", "H", "V", "0" and "1" (without case); only the two words run,
// any other direction fails the link with its message.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipFlipTransform, NRipTransform)
