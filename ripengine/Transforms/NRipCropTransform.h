#pragma once

// NRipCropTransform ("Crop"): cuts the rectangle "left", "top", "width",
// "height" out of the image. Lengths carry a unit (points when bare); pixels,
// repeats (multiples of the image's width or height) and "%" are measured on
// the input, the physical units at the input's own resolution. The rectangle
// is checked against the image top, left, height, width, in that order.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipCropTransform, NRipTransform)
