#pragma once

// The test of a matrix factor that the pages and objects share: a factor
// counts as 1 when, rounded to four decimals (halves away from zero), it is
// exactly 1, so the page's zoom and the object's scale do not resample an
// image for noise in the last digits.

#include <cmath>

namespace riprules {

inline double FourDecimals(double value)
{
    return std::trunc(value * 10000 + (value < 0 ? -0.5 : 0.5)) / 10000;
}

inline bool ScalesAtFourDecimals(double sx, double sy)
{
    return FourDecimals(sx) != 1 || FourDecimals(sy) != 1;
}

} // namespace riprules
