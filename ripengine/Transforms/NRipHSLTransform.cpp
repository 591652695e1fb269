#include "NRipHSLTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipHSLTransform, NRipTransform, "HueSaturation")
