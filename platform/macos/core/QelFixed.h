#pragma once

// The platform's 16.16 fixed-point numbers (a signed 32-bit value whose low
// 16 bits are the fraction), as the plug-ins keep resolutions in pixels per
// inch. X2Fix rounds to the nearest representable value (halves away from
// zero) and saturates at the type's ends; Fix2X is exact.

#include <cstdint>

int32_t X2Fix(double value);
double Fix2X(int32_t fixed);
