#pragma once

// The "BandOrder" transform: its children (any name; the validators check the
// first "order") move input band "OldPosition" to output band "Position"
// (TRipBandOrderTable). Bands the colour engine already placed where they are
// wanted stay; an order that moves nothing answers the input itself.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipBandOrderTransform, NRipTransform)
