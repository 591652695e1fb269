#include "NRipColorspecialExTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipColorspecialExTransform, NRipTransform, "Colorspecial")
