#pragma once

// NRipChokeTransform ("Choke"): shrinks or grows the shapes of the image's
// bands with the image engine's choke. Attributes: "bandAlpha" (band scaling
// the stamp, -1 none), "thresholdPercentage", the distances "left", "right",
// "top" and "bottom" (lengths with units; a bare number is in points; a side
// that is absent takes the text of the side read before it, so "left" alone
// chokes all four sides), "bandsToInspect" and "band" (lists of band numbers
// 0..55 separated by ","), "shape" (rect, rectangle, square / circle, oval,
// ellipse) and "smoothness" (none, no, false / linear, yes, true).
//
// A band list with a number outside 0..55 or an item that is not a whole
// number fails the link with the failure marker, which leaves the link (no
// validators are registered for the element).

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipChokeTransform, NRipTransform)
