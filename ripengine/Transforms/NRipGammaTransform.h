#pragma once

// NRipGammaTransform ("Gamma"): raises the samples of every band, or of the
// one band "channel" names, to the power "exponent", on samples normalised
// to 0..1 (the image engine's gammacorrect). A 16-bit input is worked at 8
// bits and widened back, so its low bytes repeat its high bytes. A channel
// that is not a band changes nothing. Every failure, the refused parameters
// included, ends the link with the empty image.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipGammaTransform, NRipTransform)
