#pragma once

// The "Colorsampler" transform; its image work is still to come (Link reports it).

#include "NRipColorationExTransform.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipColorsamplerExTransform, NRipColorationExTransform)
