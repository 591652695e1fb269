#pragma once

// The "Colorspecial" transform; its image work is still to come (Link reports it).

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipColorspecialExTransform, NRipTransform)
