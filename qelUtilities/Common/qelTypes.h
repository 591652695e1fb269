#pragma once

// Plain records shared by the foundation, the colour model and the image code.

#include <cstdint>

#ifdef __APPLE__
#include <MacTypes.h> // the platform's Point
#else
// The platform's 16-bit point record, vertical coordinate first.
struct Point {
    int16_t v;
    int16_t h;
};
#endif

namespace qelTypes {

// Integer point of the image code: two signed 32-bit coordinates, vertical
// first, then horizontal (the same order as the platform's Point).
struct VPoint {
    int32_t v;
    int32_t h;
};

} // namespace qelTypes
