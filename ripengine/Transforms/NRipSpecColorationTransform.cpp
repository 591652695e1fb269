#include "NRipSpecColorationTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipSpecColorationTransform, NRipTransform, "SpecColoration")
