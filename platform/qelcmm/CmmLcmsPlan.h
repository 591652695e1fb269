// What Little CMS makes of a transform between integer pixels: whether it
// evaluates it without a lookup table. That is so when it optimises nothing
// (it leaves 16-bit pixels from a linear RGB profile unoptimised) and when
// its optimisation reduces the chain to per-channel curves, a matrix between
// curves, or nothing at all. Such a transform is exact within the rounding of
// its pixels, where a grid sampled from the chain is not.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <functional>

namespace qelcmm {

class UCmmLcmsPlan {
public:
    enum class EPlan { Unknown, Table, WithoutTable };

    // make builds the transform in the context it is given (one whose
    // transforms are only looked at, never run), with the flags it would be
    // built with for conversions; intent is the one Little CMS optimises
    // the chain for. Unknown when the transform cannot be built.
    static EPlan Of(const std::function<cmsHTRANSFORM(cmsContext)>& make, uint32_t intent);
};

} // namespace qelcmm
