#include "NRipColorationExTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipColorationExTransform, NRipTransform, "Coloration")
