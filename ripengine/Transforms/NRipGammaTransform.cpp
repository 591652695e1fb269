#include "NRipGammaTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipGammaTransform, NRipTransform, "Gamma")
