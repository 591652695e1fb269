#include "CmmGrid.h"

#include <algorithm>
#include <cmath>

namespace qelcmm {

int TCmmGrid::PointsFor(int inputs)
{
    switch (inputs) {
    case 1:
        return 256; // every 8-bit value a node
    case 3:
        // 49 = 6 * 8 + 1: a node on every eighth of each axis (8-bit
        // multiples of 32 lie close to them), so colours there stay the
        // unoptimised transform itself instead of an interpolation across a
        // cell. That matters where an output clips: with sRGB in, yellow
        // reaches full ink a little below blue 64, a kink inside a cell that
        // the chord of a grid without those nodes (45 or 52 points) misses
        // by 3 units and more. And the table (49^3 nodes of eight bytes,
        // 0.9 MB) stays within a core's 1 MB second-level cache, where
        // 65 points (2.2 MB) made every pixel wait on the shared cache;
        // the grid is still closer to the unoptimised transform than Little
        // CMS's own precalculation (33 points), everywhere.
        return 49;
    case 4:
        return 23; // Little CMS takes 17 (23 at high resolution)
    default:
        return 0;
    }
}

bool TCmmGrid::Build(int inputs, int outputs,
                     const std::function<bool(const uint16_t* in, uint16_t* out, size_t count)>& evaluate)
{
    const int points = PointsFor(inputs);
    if (!points || outputs < 1 || outputs > kMaxOutputs)
        return false;
    _inputs = inputs;
    _outputs = outputs;
    _points = points;
    _scale16 = ((uint64_t(points - 1) << 32) + 32767) / 65535;
    // Three channels take the room of four, so that a node is one aligned
    // eight-byte read.
    const auto pitch = static_cast<uint32_t>(outputs == 3 ? 4 : outputs);
    size_t nodes = 1, size = 4; // room to read four samples at the farthest corner
    for (int a = inputs - 1; a >= 0; --a) {
        const auto stride = static_cast<uint32_t>(nodes * pitch);
        for (uint32_t k = 0; k <= static_cast<uint32_t>(points); ++k) {
            _axisOffset[a][k] = k * stride;
            _axisStep[a][k] = stride;
        }
        size += static_cast<size_t>(points) * stride;
        nodes *= static_cast<size_t>(points);
    }
    std::vector<uint16_t> level(static_cast<size_t>(points));
    for (int k = 0; k < points; ++k)
        level[k] = static_cast<uint16_t>(std::lround(k * 65535.0 / (points - 1)));
    // The first node starts a cache line (64 bytes, 32 samples).
    _nodes.assign(size + 32, 0);
    _align = (64 - reinterpret_cast<uintptr_t>(_nodes.data()) % 64) % 64 / 2;
    int16_t* const table = _nodes.data() + _align;

    // Evaluated in parts so that the input encodings need little room.
    constexpr size_t kPart = 4096;
    std::vector<uint16_t> in(kPart * inputs), out(kPart * outputs);
    std::vector<size_t> where(kPart);
    for (size_t first = 0; first < nodes; first += kPart) {
        const size_t n = std::min(kPart, nodes - first);
        for (size_t i = 0; i < n; ++i) {
            size_t rest = first + i;
            where[i] = 0;
            for (int a = inputs - 1; a >= 0; --a) {
                const size_t k = rest % points;
                in[i * inputs + a] = level[k];
                where[i] += _axisOffset[a][k];
                rest /= points;
            }
        }
        if (!evaluate(in.data(), out.data(), n))
            return false;
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < outputs; ++c)
                table[where[i] + c] = static_cast<int16_t>(out[i * outputs + c] - 32768);
    }

    for (int v = 0; v < 256; ++v)
        for (int a = 0; a < inputs; ++a) {
            uint32_t offset, key;
            Locate16(a, static_cast<uint32_t>(v) * 257, offset, key);
            _locate8[a][v] = uint64_t(key) << 32 | offset;
        }
    return true;
}

} // namespace qelcmm
