#include "NRipColorlayoutExTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipColorlayoutExTransform, NRipTransform, "Colorlayout")
