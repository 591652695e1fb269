#include "NRipCMMTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipCMMTransform, NRipTransform, "RipCMM")
