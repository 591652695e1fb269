#include "NRipSharpenTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipSharpenTransform, NRipTransform, "Sharpen")
