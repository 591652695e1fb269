#include "NRipBitsPerComponentTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipBitsPerComponentTransform, NRipTransform, "BitsPerComponent")
