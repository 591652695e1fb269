#include "NRipChromundCMMTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipChromundCMMTransform, NRipTransform, "ChromundCMM")
