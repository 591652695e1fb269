#include "NRipInkLimitTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipInkLimitTransform, NRipTransform, "InkLimit")
