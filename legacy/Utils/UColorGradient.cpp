#include "UColorGradient.h"

#include <cmath>

void UColorGradient::ColorBetween2Colors(const uint8_t* first, const uint8_t* second, int position, uint8_t* out,
                                         int steps)
{
    for (int k = 0; k < 4; ++k) {
        if (steps < 2) {
            out[k] = second[k];
            continue;
        }
        const double d = double(int(second[k]) - int(first[k])) / double(steps - 1) * position;
        out[k] = uint8_t(int(second[k]) - int(std::lround(d)));
    }
}
