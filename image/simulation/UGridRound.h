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

// A scaled cell's top and left: floor for v >= 0, floor(v + 0.99999) below.
inline int32_t RoundCellDown(double v)
{
    return static_cast<int32_t>(v >= 0 ? std::floor(v) : std::floor(v + 0.99999));
}

// A scaled cell's bottom and right: ceil for v >= 0, ceil(v - 0.99999) below.
inline int32_t RoundCellUp(double v)
{
    return static_cast<int32_t>(v >= 0 ? std::ceil(v) : std::ceil(v - 0.99999));
}

} // namespace qelgrid
