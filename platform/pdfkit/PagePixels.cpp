/*
 * Sizes page sides in doubles and checks their range before the narrowing cast, which is undefined
 * beyond int32_t.
 */
#include "PagePixels.h"

#include <vips/vips.h>

#include <cmath>

int32_t LargestPageSide()
{
    return VIPS_MAX_COORD;
}

bool PagePixels(double points, double dpi, int32_t& pixels)
{
    const double size = std::fabs(points) / 72 * dpi;
    // Truncation brings anything under the largest side plus one back within it.
    if (!std::isfinite(size) || size >= double(LargestPageSide()) + 1)
        return false;
    pixels = int32_t(size);
    return true;
}
