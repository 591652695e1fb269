#include "NRipCMMAssignTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipCMMAssignTransform, NRipTransform, "AssignProfile")
