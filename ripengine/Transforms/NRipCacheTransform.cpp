#include "NRipCacheTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipCacheTransform, NRipTransform, "Cache")
