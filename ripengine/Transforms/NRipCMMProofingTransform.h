#pragma once

// The "ProofingProfile" transform; its image work is still to come (Link reports it).
// The page's proofing step; no ticket element creates it by name.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipCMMProofingTransform, NRipTransform)
