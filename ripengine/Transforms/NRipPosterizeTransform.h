#pragma once

// NRipPosterizeTransform ("Posterize"): reduces every sample to "levels"
// steps of its full scale (32 when absent), with the image engine's
// posterise. A count of levels that is not above 0 (the validator lets 0
// through) is refused with a message rather than dividing by zero. Without
// refactored data the failure marker leaves the link, so the manager's run
// stops.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipPosterizeTransform, NRipTransform)
