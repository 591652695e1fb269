#pragma once

// NRipInvertTransform ("Invert"): every sample becomes its format's full
// value minus itself (libvips' invert). It has no parameters and needs no
// refactored data; an engine failure ends the link with the empty image.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipInvertTransform, NRipTransform)
