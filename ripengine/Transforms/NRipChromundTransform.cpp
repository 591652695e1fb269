#include "NRipChromundTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipChromundTransform, NRipTransform, "Chromund")
