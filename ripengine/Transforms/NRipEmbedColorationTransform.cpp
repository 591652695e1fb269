#include "NRipEmbedColorationTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipEmbedColorationTransform, NRipTransform, "EmbedColoration")
