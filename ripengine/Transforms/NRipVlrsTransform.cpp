#include "NRipVlrsTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipVlrsTransform, NRipTransform, "Vlrs")
