// A transform sampled once on a regular device-to-device grid, and the
// kernels that convert pixels through it.
//
// The grid has the same number of points on each input axis; node values are
// the 16-bit encodings of the output side (device values 0..65535 in ICC
// sense, Lab in the ICC v4 16-bit encoding), kept node after node (three
// channels in the room of four) with the first input axis varying slowest.
// Input values are 16-bit encodings of the input side as well; 8-bit samples
// v stand for v * 257, so an 8-bit pixel gives exactly what the same pixel
// widened to 16 bits gives.
//
// Interpolation is integer throughout: tetrahedral for three inputs, two
// tetrahedra and a linear step along the first axis for four, linear for one.
// Nodes are kept as signed 16-bit numbers (encoding - 32768) and weights are
// fractions of 16384, so that two corners take one signed multiply-add of
// 16-bit pairs and every sum stays within 31 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qelcmm {

class TCmmGrid {
public:
    static constexpr int kMaxOutputs = 15;

    // Points per axis for a number of inputs, 0 when the grid does not serve
    // that many. Denser than Little CMS's own precalculation, so that the
    // grid comes closer to the unoptimised transform; for three inputs a
    // table that stays within a core's second-level cache (0.9 MB).
    static int PointsFor(int inputs);

    // Fills the nodes: evaluate gets count nodes as 16-bit input encodings
    // (inputs values each) and writes outputs 16-bit output encodings each.
    // False when the sizes are not served or evaluate fails.
    bool Build(int inputs, int outputs,
               const std::function<bool(const uint16_t* in, uint16_t* out, size_t count)>& evaluate);

    int Inputs() const { return _inputs; }
    int Outputs() const { return _outputs; }
    int Points() const { return _points; }

    // Where a 16-bit input value lies on an axis: the offset of the lower
    // node, and a key holding the weight of the upper one (0..16384) above
    // bit 17 and the step from the lower node to the upper one below (steps
    // stay below 2^17; KeyWeight and KeyStride take it apart).
    static constexpr int kKeyShift = 17;
    static uint32_t KeyWeight(uint32_t key) { return key >> kKeyShift; }
    static uint32_t KeyStride(uint32_t key) { return key & ((1u << kKeyShift) - 1); }
    void Locate16(int axis, uint32_t value, uint32_t& offset, uint32_t& key) const
    {
        uint32_t index, weight;
        Position(value, _scale16, index, weight);
        offset = _axisOffset[axis][index];
        key = weight << kKeyShift | _axisStep[axis][index];
    }
    // The lower node's index on an axis and the weight of the upper one.
    static void Position(uint32_t value, uint64_t scale, uint32_t& index, uint32_t& weight)
    {
        // value / 65535 of the domain, in 16.16 and rounded: exact at the
        // nodes, so that 8-bit values on a node take it alone. The last node
        // has a weight of 0 for the node above it, which the room after the
        // table stands for.
        const auto fixed = static_cast<uint32_t>((uint64_t(value) * scale + 0x8000) >> 16);
        index = fixed >> 16;
        weight = (fixed & 0xFFFF) >> 2;
    }
    // Where each 8-bit value lies on every axis, one entry per value and
    // axis (256 entries an axis, the first axis first): the lower node's
    // offset in the low 32 bits and its key in the high 32, so that a pixel
    // takes one read per axis from one table.
    const uint64_t* Locate8() const { return _locate8[0]; }
    // Per node index on an axis (and one past the last): the node's part of
    // an offset, and the step to the next node.
    const uint32_t* AxisOffsets(int axis) const { return _axisOffset[axis]; }
    const uint32_t* AxisSteps(int axis) const { return _axisStep[axis]; }
    uint64_t Scale16() const { return _scale16; }
    // The step along an axis, the same from every node.
    uint32_t Stride(int axis) const { return _axisStep[axis][0]; }
    // The nodes (encoding - 32768), followed by room for the corners one
    // step beyond the last node on each axis (which weigh nothing) and for
    // the kernels to read four samples at the last of them.
    const int16_t* Nodes() const { return _nodes.data() + _align; }

private:
    int _inputs = 0, _outputs = 0, _points = 0;
    uint64_t _scale16 = 0; // (points - 1) * 2^32 / 65535, rounded
    std::vector<int16_t> _nodes;
    size_t _align = 0;                 // samples before the first node, which starts a cache line
    uint32_t _axisOffset[4][257] = {}; // in samples
    uint32_t _axisStep[4][257] = {};
    uint64_t _locate8[4][256] = {};
};

// How the kernels read and write pixels: integers only (float pixels are
// converted exactly, not through a grid).
enum class EGridInput { U8, U16, LabQ };
enum class EGridOutput { U8, U16, LabQ };

// LabQ output: value of channel c = sample * scale[c] + offset[c], the
// sample being the 16-bit encoding.
struct TGridOutputScale {
    float scale[TCmmGrid::kMaxOutputs] = {};
    float offset[TCmmGrid::kMaxOutputs] = {};
};

// Converts count pixels from source (inStep bytes apart) to destination
// (outStep bytes apart). A pixel is read whole before it is written, so the
// two may be the same pixels when the output is no wider than the input.
using TGridKernel = void (*)(const TCmmGrid& grid, const uint8_t* source, size_t inStep, uint8_t* destination,
                             size_t outStep, size_t count, const TGridOutputScale& scale);

class UCmmGridKernels {
public:
    // The kernel for a grid's shape and a pair of pixel encodings, chosen
    // once per call; null when there is none (Lab in takes three inputs).
    static TGridKernel Choose(int inputs, int outputs, EGridInput in, EGridOutput out);
    // Whether Choose may take the loops that need more than the baseline
    // processor (for tests, which compare them with the plain ones); answers
    // whether this processor has them.
    static bool AllowWide(bool allow);
};

} // namespace qelcmm
