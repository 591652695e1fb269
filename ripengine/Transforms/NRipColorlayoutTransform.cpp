#include "NRipColorlayoutTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipColorlayoutTransform, NRipTransform, "Colorlayout")
