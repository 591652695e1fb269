#pragma once

// NRipBitsPerComponentTransform ("BitsPerComponent"): changes the bits per
// sample to the element's own text (16 when it has none): 1, 2, 4 and 8
// give 8-bit samples, 16 gives 16-bit samples (the image engine's depth
// change). A depth outside 1..16, and one below 8 of a Lab image, is refused
// naming the object it works on (its line and page); the engine refuses
// the others within that span with its own error. Without
// refactored data the failure marker leaves the link, so the manager's run
// stops.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipBitsPerComponentTransform, NRipTransform)
