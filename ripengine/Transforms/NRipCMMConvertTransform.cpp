#include "NRipCMMConvertTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipCMMConvertTransform, NRipTransform, "ConvertProfile")
