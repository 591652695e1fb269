#include "NRipTextTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipTextTransform, NRipTransform, "Text")
