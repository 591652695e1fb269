#include "NRipHalftoneTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipHalftoneTransform, NRipTransform, "Halftone")
