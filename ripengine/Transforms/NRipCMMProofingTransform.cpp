#include "NRipCMMProofingTransform.h"

#include "NErrorHandler.h"

QEL_IMPLEMENT_PENDING_TRANSFORM(NRipCMMProofingTransform, NRipTransform, "ProofingProfile")
