#pragma once

// The "BandCount" transform: white bands added, trailing bands dropped, a run
// of bands extracted, or the bands of another source of the job appended
// (NRipBandChange). Its number (the element's text) is the band count wanted; 0 ends the
// run with no image and no message.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipBandCountTransform, NRipTransform)
