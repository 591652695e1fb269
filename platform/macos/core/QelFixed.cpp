#include "QelFixed.h"

#include <cmath>
#include <limits>

int32_t X2Fix(double value)
{
    if (std::isnan(value))
        return 0;
    const double scaled = std::round(value * 65536.0);
    if (scaled >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (scaled <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(scaled);
}

double Fix2X(int32_t fixed)
{
    return double(fixed) / 65536.0;
}
