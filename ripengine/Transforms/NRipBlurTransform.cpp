#include "NRipBlurTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipBlurTransform, NRipTransform, "Blur")
