#include "NRipLayoutspecialTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipLayoutspecialTransform, NRipTransform, "Layoutspecial")
