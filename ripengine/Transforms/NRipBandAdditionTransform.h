#pragma once

// The "BandAddition" transform: white bands added, trailing bands dropped, a run
// of bands extracted, or the bands of another source of the job appended
// (NRipBandChange). Its number (the element's text) is the count of bands to add, or
// when zero or negative the count to take away.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipBandAdditionTransform, NRipTransform)
