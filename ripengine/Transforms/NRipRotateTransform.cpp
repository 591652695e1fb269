#include "NRipRotateTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipRotateTransform, NRipTransform, "Rotate")
