#include "NRipChokeTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipChokeTransform, NRipTransform, "Choke")
