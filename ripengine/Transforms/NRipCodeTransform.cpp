#include "NRipCodeTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipCodeTransform, NRipTransform, "code")
