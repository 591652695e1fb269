#include "NRipPosterizeTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipPosterizeTransform, NRipTransform, "Posterize")
