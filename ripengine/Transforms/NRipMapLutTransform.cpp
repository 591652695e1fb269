#include "NRipMapLutTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipMapLutTransform, NRipTransform, "MapLut")
