#include "NRipCropTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipCropTransform, NRipTransform, "Crop")
