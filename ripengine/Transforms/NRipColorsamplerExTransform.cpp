#include "NRipColorsamplerExTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipColorsamplerExTransform, NRipColorationExTransform, "Colorsampler")
