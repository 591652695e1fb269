#include "NRipBandAdditionTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipBandAdditionTransform, NRipTransform, "BandAddition")
