#pragma once

// Rounding of the deformation grids: half away from zero (0.5 added to a
// non-negative value, -0.5 to a negative one, then truncated), saturating at
// the limits of the target integer so that a far-off coordinate never wraps
// into another one; NaN gives 0.

#include <cmath>
#include <cstdint>
#include <limits>

namespace qelgrid {

template <typename I> I RoundHalfAway(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::trunc(value >= 0 ? value + 0.5 : value - 0.5);
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<I>::max());
    if (rounded <= lo)
        return std::numeric_limits<I>::min();
    if (rounded >= hi)
        return std::numeric_limits<I>::max();
    return static_cast<I>(rounded);
}

} // namespace qelgrid
