#pragma once

// NRipColorspecialExTransform ("Colorspecial"): passes the image through
// unchanged; Link fails only for an input that is not a valid image. It
// marks the place of the colour-special step in a list: the manager moves the
// colour-engine transforms that follow it in front of it.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipColorspecialExTransform, NRipTransform)
