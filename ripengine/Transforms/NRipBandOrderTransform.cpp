#include "NRipBandOrderTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipBandOrderTransform, NRipTransform, "BandOrder")
