#include "NRipFlipTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipFlipTransform, NRipTransform, "Flip")
