#include "NRipQelRapportTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipQelRapportTransform, NRipTransform, "Rapport")
