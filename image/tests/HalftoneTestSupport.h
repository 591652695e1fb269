// What the halftone tests share.
#pragma once

#include "TDither.h"

#include <algorithm>
#include <vector>

namespace halftonetest {

// Mean printed amount (level values) of a screen over a 257 x 257 block of
// one 16-bit tone.
inline double MeanLevel(qelht::TDither& s, unsigned short tone)
{
    std::vector<unsigned short> line(257, tone);
    std::vector<unsigned char> out(257);
    double sum = 0;
    for (int y = 0; y < 257; ++y) {
        std::fill(out.begin(), out.end(), 0);
        s.Dither(0, y, line.data(), out.data(), 257, 1);
        for (unsigned char b : out)
            sum += s.levelValue(b);
    }
    return sum / (257.0 * 257.0);
}

} // namespace halftonetest
