// The shape template and the edge rule of choke and spread, shared by the
// operation and its tests.
//
// The template holds (left + right + 1) x (top + bottom + 1) weights of 0 to
// M (the full sample value), rows from -top to bottom, each row from column
// -left to right. A rectangle weighs every cell, an ellipse leaves out the
// off-axis cells beyond their quadrant's radius; a linear fall-off weighs a
// cell by 1 - d / (R + 1) (d Euclidean for the ellipse, Chebyshev for the
// rectangle), rounded half away from zero.
#pragma once

#include "QelInkOperations.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace qelchoke {

// Whether a pixel with this mask of full neighbours (bit 0 top-left, then
// clockwise) counts as an edge: 2 to 5 full, longest circular run 2 to 4.
inline constexpr std::array<bool, 256> kEdgeMasks = [] {
    std::array<bool, 256> table{};
    for (int mask = 0; mask < 256; ++mask) {
        const int count = std::popcount(unsigned(mask));
        const unsigned twice = unsigned(mask) | (unsigned(mask) << 8);
        int run = 0;
        int longest = 0;
        for (int i = 0; i < 16; ++i) {
            run = (twice >> i) & 1U ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        longest = std::min(longest, 8);
        table[size_t(mask)] = count >= 2 && count <= 5 && longest >= 2 && longest <= 4;
    }
    return table;
}();

// The weights for shape 0 or 1 (an empty vector for any other shape).
inline std::vector<int32_t> BuildTemplate(const ChokeOptions& o, int full)
{
    if (o.shape != 0 && o.shape != 1)
        return {};
    const int width = o.left + o.right + 1;
    const int height = o.top + o.bottom + 1;
    std::vector<int32_t> weights(size_t(width) * size_t(height), 0);
    const double tl = (o.left + o.top) / 2.0;
    const double tr = (o.right + o.top) / 2.0;
    const double bl = (o.left + o.bottom) / 2.0;
    const double br = (o.right + o.bottom) / 2.0;
    const bool ellipse = o.shape == 1;
    const bool smooth = o.smoothness != 0;
    for (int r = -o.top; r <= o.bottom; ++r) {
        for (int c = -o.left; c <= o.right; ++c) {
            const double euclid = std::sqrt(double(r) * r + double(c) * c);
            bool inside = true;
            if (ellipse && r != 0 && c != 0) {
                const double radius = r < 0 ? (c < 0 ? tl : tr) : (c < 0 ? bl : br);
                inside = euclid <= radius;
            }
            int32_t weight = 0;
            if (inside && !smooth) {
                weight = full;
            } else if (inside) {
                double t = 1.0;
                if (r != 0 || c != 0) {
                    const double d = ellipse ? euclid : double(std::max(std::abs(r), std::abs(c)));
                    double radius;
                    if (r < 0 && c <= 0)
                        radius = tl;
                    else if (r <= 0 && c > 0)
                        radius = tr;
                    else if (r >= 0 && c < 0)
                        radius = bl;
                    else
                        radius = br;
                    t = 1.0 - d / (radius + 1.0);
                }
                // Cells beyond their quadrant's reach would weigh below 0:
                // they stamp nothing.
                weight = int32_t(std::max(0L, std::lround(t * full)));
            }
            weights[size_t(r + o.top) * size_t(width) + size_t(c + o.left)] = weight;
        }
    }
    return weights;
}

} // namespace qelchoke
