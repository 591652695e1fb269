#pragma once

// NRipRotateTransform ("Rotate"): turns the image about its centre by
// "degrees" (0 to 360, counter-clockwise on the page) into the bounding box
// of the turned image, scaled by the owner's global placement factors when
// they differ from 1. The owner's interpolation applies when it is an object
// (nearest, bilinear, bicubic), the engine's default otherwise.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipRotateTransform, NRipTransform)
