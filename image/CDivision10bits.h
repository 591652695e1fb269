#pragma once

// CDivision10bits: the reciprocals through which the colour mixing divides a
// non-negative sum s by a count d of at most 1024 without a division:
// s / d is (s * sMult[d] + 1023) >> 18, sMult[d] being 2^18 / d (sMult[0]
// is 0). Every construction fills the class-wide table with the same values,
// so concurrent constructions do no harm.

#include <cstdint>

class CDivision10bits {
public:
    static constexpr int kSize = 1025;
    static constexpr int kShift = 18;

    CDivision10bits();
    virtual ~CDivision10bits() = default;

    static int32_t sMult[kSize];

    static uint32_t Divide(uint32_t sum, int count)
    {
        return uint32_t((uint64_t(sum) * uint32_t(sMult[count]) + 1023) >> kShift);
    }
};
