#include "NRipInvertTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipInvertTransform, NRipTransform, "Invert")
