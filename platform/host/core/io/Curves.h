#pragma once

// Curves files (".acv"): big-endian 16-bit words, a version (1 or 4), the
// number of curves, then per curve its number of points and the points as
// (output, input) pairs from 0 to 255 with rising inputs. The first curve
// is the composite one, the others follow the mode's channels. Values
// between points are interpolated linearly; before the first point and
// after the last the curve is flat.

#include <cstdint>
#include <string>
#include <vector>

namespace qelhost {

struct Curve {
    std::vector<std::pair<int32_t, int32_t>> points; // (input, output), inputs rising
    // The curve at v (0 to 1).
    double apply(double v) const;
};

struct CurvesFile {
    int32_t version = 0;
    std::vector<Curve> curves; // at least one
};

// Reads a curves file; HostError -50 for anything that is not one (every
// count checked against the bytes left).
CurvesFile parseCurves(const std::string& bytes);

} // namespace qelhost
