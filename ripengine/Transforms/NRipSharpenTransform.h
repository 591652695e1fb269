#pragma once

// The "Sharpen" transform; its image work is still to come (Link reports it).

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipSharpenTransform, NRipTransform)
