#pragma once

// The "Colorlayout" transform; its image work is still to come (Link reports it).
// The job's own colour-layout step; no ticket element creates it by name.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipColorlayoutTransform, NRipTransform)
