#pragma once

// NRipSharpenTransform ("Sharpen"): sharpens the image in CIE Lab (libvips'
// im_sharpen on the L channel) and converts it back: a CMYK input to its own
// profile (or the framework's CMYK without one), an RGB or sRGB input to its
// own profile or "@sRGB", any other input stays in Lab. A Lab input is
// sharpened as it is.
//
// Parameters: "radius" (whole mask radius; a text that is not a whole number
// reads as 0), "frequency" (threshold), "min" and "max" (largest
// brightening and darkening) and "sharpenMin" / "sharpenMax" (slopes of flat
// and jaggy areas).
//
// The input's own profile (found by its "qel-icc-checksum") is written to a
// uniquely named file made with mkstemps in the job's own temporary folder
// (TempCenter, the engine's private folder), readable by the owner only; a
// transform without that folder fails rather than write into the folder all
// processes share. The file lives as long as the images that read it (the
// result, and the transform's copy of it) and is removed when the last of
// them closes. A parameter failure lets the failure marker leave the link.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipSharpenTransform, NRipTransform)
