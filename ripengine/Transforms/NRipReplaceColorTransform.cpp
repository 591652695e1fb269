#include "NRipReplaceColorTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipReplaceColorTransform, NRipTransform, "ReplaceColor")
