#include "NRipBandCountTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipBandCountTransform, NRipTransform, "BandCount")
