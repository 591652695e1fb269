#include "NRipScaleTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipScaleTransform, NRipTransform, "Scale")
