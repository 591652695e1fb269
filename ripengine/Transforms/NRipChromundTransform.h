#pragma once

// The "Chromund" transform; its image work is still to come (Link reports it).

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipChromundTransform, NRipTransform)
