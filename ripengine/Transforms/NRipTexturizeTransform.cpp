#include "NRipTexturizeTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipTexturizeTransform, NRipTransform, "Texturize")
