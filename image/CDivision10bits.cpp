/*
 * Fills the shared reciprocal table; a count of 0 divides to 0.
 */
#include "CDivision10bits.h"

int32_t CDivision10bits::sMult[CDivision10bits::kSize];

CDivision10bits::CDivision10bits()
{
    sMult[0] = 0;
    for (int d = 1; d < kSize; ++d)
        sMult[d] = (int32_t(1) << kShift) / d;
}
