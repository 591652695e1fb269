#pragma once

// The colour-managed round trip of the hue and colour replacement
// transforms: the image goes from its own profile (the cached profile its
// "qel-icc-checksum" names, else the working profile of its interpretation)
// into a working space as 32-bit float samples, is adjusted there, and comes
// back to that same profile or colour space as 16-bit samples. Both
// conversions use absolute colorimetric intent and the given colour engine.
// The profile's bytes are copied before the profile reference is given
// back, and live as long as the images that read them.

#include "NDataContainer.h"
#include "QelVImage.h"

#include <cstdint>
#include <functional>

namespace NRipPerceptualRoundTrip {

// Colour-management space codes of the working spaces.
constexpr int32_t kLab = 2;
constexpr int32_t kHSL = 10;

QelVImage Run(const QelVImage& input, int32_t workingSpace, int32_t engine,
              const std::function<QelVImage(QelVImage)>& adjust);

// The child's attribute as a decimal number (0 when it is not one), or the
// fallback when the child lacks it: how both transforms read an adjustment.
double ChildNumber(NDataContainer& child, const char* name, double fallback);

} // namespace NRipPerceptualRoundTrip
