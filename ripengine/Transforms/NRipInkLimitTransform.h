#pragma once

// NRipInkLimitTransform ("InkLimit"): caps the total ink of every pixel at
// "totalLimit" per cent of one full channel (300 allows three full
// channels), never reducing the band "lockedChannelIndex" names (band 0
// when absent), with the image engine's ink limit. Samples are inverted: the
// largest value is no ink. The limit in sample units is computed in 64 bits,
// so every limit the validator allows is exact. Without refactored data the
// failure marker leaves the link, so the manager's run stops.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipInkLimitTransform, NRipTransform)
