#include "NRipLumetraTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipLumetraTransform, NRipTransform, "Lumetra")
