#pragma once

// The "ConvertProfile" transform; its image work is still to come (Link reports it).
// Made from "ConvertProfile" and "ConvertProfiles" elements alike.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipCMMConvertTransform, NRipTransform)
