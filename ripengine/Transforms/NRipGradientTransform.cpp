#include "NRipGradientTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipGradientTransform, NRipTransform, "Gradient")
