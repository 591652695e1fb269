#pragma once

// NRipBlurTransform ("Blur"): a Gaussian blur with the standard deviation
// "radius" in pixels (0 to 100; empty or 0 is 3), by libvips' integer
// Gaussian mask (minimum amplitude 0.1) and its integer convolution.
// Without refactored data the bare failure marker leaves Link, so the whole
// list of the object stops.

#include "NRipTransformClass.h"

#include <memory>

QEL_DECLARE_TRANSFORM_CLASS(NRipBlurTransform, NRipTransform)

namespace vips {
class VIMask;
}

namespace ripblur {
// libvips' integer Gaussian mask of that sigma and minimum amplitude.
std::unique_ptr<vips::VIMask> GaussMask(double sigma, double minimumAmplitude);
} // namespace ripblur
