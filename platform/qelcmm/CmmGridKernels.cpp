// The pixel kernels of the sampled grid: one loop per reader, output width
// and writer, instantiated from templates and chosen once per call. The
// loops hold no test on formats; the tetrahedron of a pixel is found by a
// sorting network without branches. Three- and four-channel outputs are
// interpolated and written with SSE2 (part of every x86-64 processor);
// other widths, and other processors, take the plain loops, which compute
// the same integers. On processors with AVX2, three- and four-input grids
// read from 8- and 16-bit pixels find the cells of eight pixels at once (the same
// integers again), and write 8-bit pixels with nothing between them eight
// at a time; the choice is made once per call.
#include "CmmFormats.h"
#include "CmmGrid.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define QEL_GRID_WIDE 1
#include <immintrin.h>
#endif
#include <atomic>

namespace qelcmm {

namespace {

// The per-pixel steps are always inlined: with many loops instantiated from
// them the compiler may otherwise call one out of line for every pixel,
// with its results going through memory.
#if defined(__GNUC__)
#define QEL_GRID_INLINE [[gnu::always_inline]] inline
#else
#define QEL_GRID_INLINE inline
#endif

constexpr uint32_t kOne = 0x4000;        // weights are fractions of 16384
constexpr uint32_t kBias = 32768 * kOne; // what the offset of the nodes takes from a sum

// The corners of the cell a pixel falls in (node offsets in samples) and
// their weights, which add up to kOne: two for one input, the four of a
// tetrahedron for three, that tetrahedron in two slices for four.
template <int Corners> struct TCell {
    uint32_t offset[Corners];
    uint32_t weight[Corners];
};

// Puts the larger key first. The order of a pixel's weights is as good as
// random: a branch on it would be mispredicted half the time and stall the
// table reads behind it, so the compiler is given selects it makes into
// conditional moves.
inline void order(uint32_t& first, uint32_t& second)
{
    const uint32_t a = first, b = second;
    first = a > b ? a : b;
    second = a > b ? b : a;
}

// The tetrahedron of three axes from their lower-node offsets and keys: its
// corners are reached by stepping along the axes in the order of falling
// weight. Sorting the keys sorts the axes; equal weights in either order
// give the same result.
inline void tetrahedron(const uint32_t offset[3], const uint32_t key[3], uint32_t corner[4], uint32_t w[4])
{
    uint32_t high = key[0], middle = key[1], low = key[2];
    order(high, middle);
    order(middle, low);
    order(high, middle);
    corner[0] = offset[0] + offset[1] + offset[2];
    corner[1] = corner[0] + TCmmGrid::KeyStride(high);
    corner[2] = corner[1] + TCmmGrid::KeyStride(middle);
    corner[3] = corner[2] + TCmmGrid::KeyStride(low);
    w[0] = kOne - TCmmGrid::KeyWeight(high);
    w[1] = TCmmGrid::KeyWeight(high) - TCmmGrid::KeyWeight(middle);
    w[2] = TCmmGrid::KeyWeight(middle) - TCmmGrid::KeyWeight(low);
    w[3] = TCmmGrid::KeyWeight(low);
}

template <int Inputs> constexpr int kCorners = Inputs == 1 ? 2 : Inputs == 3 ? 4 : 8;

template <int Inputs>
inline void cellOf(uint32_t firstStride, const uint32_t offset[], const uint32_t key[],
                   TCell<kCorners<Inputs>>& cell)
{
    if constexpr (Inputs == 1) {
        const uint32_t weight = TCmmGrid::KeyWeight(key[0]);
        cell.offset[0] = offset[0];
        cell.offset[1] = offset[0] + firstStride;
        cell.weight[0] = kOne - weight;
        cell.weight[1] = weight;
    } else if constexpr (Inputs == 3) {
        tetrahedron(offset, key, cell.offset, cell.weight);
    } else {
        // The weight of each tetrahedron corner is split between the two
        // slices of the first axis so that every pair still adds up to it.
        const uint32_t weight = TCmmGrid::KeyWeight(key[0]), slice = firstStride;
        tetrahedron(offset + 1, key + 1, cell.offset, cell.weight);
        for (int k = 0; k < 4; ++k) {
            cell.offset[k] += offset[0];
            cell.offset[k + 4] = cell.offset[k] + slice;
            const uint32_t upper = (cell.weight[k] * weight + kOne / 2) / kOne;
            cell.weight[k + 4] = upper;
            cell.weight[k] -= upper;
        }
    }
}

// Readers: where a pixel lies on each axis. They copy what they need of the
// grid before the loop, where stores of pixels (which may alias anything)
// would make the compiler read it again for every pixel.
template <int Inputs> class TRead8 {
public:
    static constexpr int kInputs = Inputs;
    explicit TRead8(const TCmmGrid& g) : _locate(g.Locate8()) {}
    QEL_GRID_INLINE void Axes(const uint8_t* p, uint32_t offset[], uint32_t key[]) const
    {
        for (int a = 0; a < Inputs; ++a) {
            const uint64_t entry = _locate[a * 256 + p[a]];
            offset[a] = static_cast<uint32_t>(entry);
            key[a] = static_cast<uint32_t>(entry >> 32);
        }
    }

private:
    const uint64_t* _locate;
};

// The node tables of each axis, for readers that find a node by its index.
template <int Inputs> class TAxisNodes {
protected:
    explicit TAxisNodes(const TCmmGrid& g)
    {
        for (int a = 0; a < Inputs; ++a) {
            _offset[a] = g.AxisOffsets(a);
            _step[a] = g.AxisSteps(a);
        }
    }
    void At(int a, uint32_t index, uint32_t weight, uint32_t offset[], uint32_t key[]) const
    {
        offset[a] = _offset[a][index];
        key[a] = weight << TCmmGrid::kKeyShift | _step[a][index];
    }

private:
    const uint32_t* _offset[Inputs];
    const uint32_t* _step[Inputs];
};

template <int Inputs> class TRead16 : TAxisNodes<Inputs> {
public:
    static constexpr int kInputs = Inputs;
    explicit TRead16(const TCmmGrid& g) : TAxisNodes<Inputs>(g), _scale(g.Scale16()) {}
    QEL_GRID_INLINE void Axes(const uint8_t* p, uint32_t offset[], uint32_t key[]) const
    {
        uint16_t v[Inputs];
        std::memcpy(v, p, sizeof v);
        for (int a = 0; a < Inputs; ++a) {
            uint32_t index, weight;
            TCmmGrid::Position(v[a], _scale, index, weight);
            this->At(a, index, weight, offset, key);
        }
    }

private:
    uint64_t _scale;
};

// LabQ to the 16-bit Lab encoding: L * 65535 / 100, (a + 128) * 257, with
// a and b clamped to 127 as Little CMS clamps them.
class TReadLabQ : public TRead16<3> {
public:
    using TRead16<3>::TRead16;
    QEL_GRID_INLINE void Axes(const uint8_t* p, uint32_t offset[], uint32_t key[]) const
    {
        int l10, a11, b11;
        UCmmFormats::UnpackLabQ(p, l10, a11, b11);
        const auto ab = [](int eighths) {
            const uint32_t e = static_cast<uint32_t>(std::min(eighths, 127 * 8) + 1024); // 0..2040
            return static_cast<uint16_t>((e * 257 + 4) / 8);
        };
        uint16_t words[3] = {
            static_cast<uint16_t>((static_cast<uint32_t>(l10) * 65535 * 2 + 1023) / (2 * 1023)), ab(a11),
            ab(b11)};
        TRead16<3>::Axes(reinterpret_cast<const uint8_t*>(words), offset, key);
    }
};

#if defined(__SSE2__)
// Adds two corners of four samples each to a pixel's sums: their samples
// interleaved, multiplied by their weights (the first in the low half of
// weights, the second in the high half) and added in one step.
inline __m128i addPair(__m128i total, const int16_t* nodes, uint32_t first, uint32_t second, uint32_t weights)
{
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(nodes + first));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(nodes + second));
    return _mm_add_epi32(total,
                         _mm_madd_epi16(_mm_unpacklo_epi16(a, b), _mm_set1_epi32(static_cast<int>(weights))));
}
#endif

// Sums of weight times node encoding per channel (encodings times 16384).
template <int Corners, int Outputs>
inline void interpolate(const int16_t* nodes, const TCell<Corners>& c, int outputs, uint32_t sum[])
{
#if defined(__SSE2__)
    if constexpr (Outputs == 3 || Outputs == 4) {
        // Four samples of a node in one load (the fourth of a three-channel
        // node belongs to the next one and is not used; the table has room
        // after its last node); two corners interleaved, multiplied by their
        // weights and added in one step.
        __m128i total = _mm_set1_epi32(static_cast<int>(kBias));
        for (int k = 0; k < Corners; k += 2)
            total = addPair(total, nodes, c.offset[k], c.offset[k + 1], c.weight[k] | c.weight[k + 1] << 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sum), total); // sum has room for four
        return;
    }
#endif
    const int n = Outputs ? Outputs : outputs;
    for (int k = 0; k < n; ++k) {
        int32_t s = 0;
        for (int j = 0; j < Corners; ++j)
            s += static_cast<int32_t>(c.weight[j]) * nodes[c.offset[j] + k];
        sum[k] = static_cast<uint32_t>(s) + kBias;
    }
}

inline uint32_t toWord(uint32_t sum)
{
    return (sum + kOne / 2) / kOne;
}

#if defined(__SSE2__)
// Four channel sums as 16-bit encodings in the low four words.
inline __m128i wordsOf(const uint32_t sum[])
{
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum));
    const __m128i w = _mm_srli_epi32(_mm_add_epi32(s, _mm_set1_epi32(kOne / 2)), 14);
    // Packed with signed saturation around the middle, then moved back.
    const __m128i centred = _mm_sub_epi32(w, _mm_set1_epi32(0x8000));
    return _mm_add_epi16(_mm_packs_epi32(centred, centred), _mm_set1_epi16(static_cast<short>(0x8000)));
}
#endif

// Writers: a pixel from the channel sums. Words are rounded to 8 bits as
// Little CMS rounds them (word / 257).
struct TWrite8 {
    template <int Outputs> static void Put(const uint32_t sum[], int n, uint8_t* p, const TGridOutputScale&)
    {
#if defined(__SSE2__)
        if constexpr (Outputs == 3 || Outputs == 4) {
            const __m128i w = wordsOf(sum);
            const __m128i b =
                _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(w, _mm_set1_epi16(static_cast<short>(65281))),
                                             _mm_set1_epi16(128)),
                               8);
            const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(b, b)));
            std::memcpy(p, &bytes, Outputs);
            return;
        }
#endif
        for (int k = 0; k < (Outputs ? Outputs : n); ++k)
            p[k] = static_cast<uint8_t>((((toWord(sum[k]) * 65281) >> 16) + 128) >> 8);
    }
};

struct TWrite16 {
    template <int Outputs> static void Put(const uint32_t sum[], int n, uint8_t* p, const TGridOutputScale&)
    {
#if defined(__SSE2__)
        if constexpr (Outputs == 3 || Outputs == 4) {
            uint16_t w[8];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w), wordsOf(sum));
            std::memcpy(p, w, 2 * Outputs);
            return;
        }
#endif
        uint16_t w[TCmmGrid::kMaxOutputs];
        const int count = Outputs ? Outputs : n;
        for (int k = 0; k < count; ++k)
            w[k] = static_cast<uint16_t>(toWord(sum[k]));
        std::memcpy(p, w, 2 * static_cast<size_t>(count));
    }
};

struct TWriteLabQ {
    template <int Outputs> static void Put(const uint32_t sum[], int, uint8_t* p, const TGridOutputScale& s)
    {
        float lab[3];
        for (int k = 0; k < 3; ++k)
            lab[k] = static_cast<float>(sum[k]) * (s.scale[k] * (1.0f / kOne)) + s.offset[k];
        UCmmFormats::PackLabQ(lab, p);
    }
};

template <class Reader, int Outputs, class Writer>
void kernel(const TCmmGrid& g, const uint8_t* src, size_t inStep, uint8_t* dst, size_t outStep, size_t count,
            const TGridOutputScale& scale)
{
    // Nothing in the loop waits on a branch, so the processor reads the
    // nodes of several pixels at once.
    constexpr int kInputs = Reader::kInputs, kN = kCorners<kInputs>;
    const Reader reader(g);
    const int outputs = g.Outputs();
    const uint32_t first = g.Stride(0);
    const int16_t* nodes = g.Nodes();
    uint32_t offset[4], sum[TCmmGrid::kMaxOutputs + 1];
    uint32_t key[4];
    for (size_t i = 0; i < count; ++i, src += inStep, dst += outStep) {
        TCell<kN> cell;
        reader.Axes(src, offset, key);
        cellOf<kInputs>(first, offset, key, cell);
        interpolate<kN, Outputs>(nodes, cell, outputs, sum);
        Writer::template Put<Outputs>(sum, outputs, dst, scale);
    }
}

#if defined(QEL_GRID_WIDE)
// Three or four inputs from 8- or 16-bit samples, eight pixels at a time:
// their positions, tetrahedra and weights (for four inputs the tetrahedron
// of the last three axes split between two slices of the first) are worked
// out side by side in the lanes of AVX2 registers, exactly as Position and
// cellOf work them out for one pixel, and then each pixel is interpolated as in the plain
// loop (8-bit pixels with nothing between them two to a register, written
// eight at a time: bytesWide). Pixels are read eight at a time before any of them is written,
// which keeps a conversion in place safe. The last pixels of a call (fewer
// than eight) go through the plain loop.
template <class Sample> struct TWideSample;
template <> struct TWideSample<uint8_t> {
    template <int Inputs> using Reader = TRead8<Inputs>;
    static int Value(const uint8_t* p, int a) { return p[a]; }
};
template <> struct TWideSample<uint16_t> {
    template <int Inputs> using Reader = TRead16<Inputs>;
    static int Value(const uint8_t* p, int a)
    {
        uint16_t v;
        std::memcpy(&v, p + 2 * a, sizeof v);
        return v;
    }
};

// order for eight keys at once.
__attribute__((target("avx2"))) inline void orderWide(__m256i& first, __m256i& second)
{
    const __m256i a = first;
    first = _mm256_max_epu32(a, second);
    second = _mm256_min_epu32(a, second);
}

// The cells of eight pixels: corner offsets, and their weights in pairs
// (the first and second corner's in one word, the third and fourth's in
// the next, and so on), as addPair takes them.
template <int Corners> struct alignas(32) TWideCells {
    uint32_t corner[Corners][8];
    uint32_t pairs[Corners / 2][8];
};

// What kernelWide needs of the grid, in registers for the whole call.
struct TWideGrid {
    __m256i high, low, stride[4];
};

// The cells of the eight pixels from src on, as Position and tetrahedron
// work them out for one pixel.
template <class Sample, int Inputs>
__attribute__((target("avx2"))) inline void cellsWide(const TWideGrid& g, const uint8_t* src, size_t inStep,
                                                      TWideCells<kCorners<Inputs>>& cells)
{
    const __m256i half = _mm256_set1_epi32(0x8000), fraction = _mm256_set1_epi32(0xFFFF);
    const __m256i strideMask = _mm256_set1_epi32((1 << TCmmGrid::kKeyShift) - 1);
    __m256i offset[4], key[4];
    for (int a = 0; a < Inputs; ++a) {
        // Put together in registers: eight stores and a wide load of
        // them would wait for the stores to finish.
        using S = TWideSample<Sample>;
        __m256i v = _mm256_setr_epi32(S::Value(src, a), S::Value(src + inStep, a),
                                      S::Value(src + 2 * inStep, a), S::Value(src + 3 * inStep, a),
                                      S::Value(src + 4 * inStep, a), S::Value(src + 5 * inStep, a),
                                      S::Value(src + 6 * inStep, a), S::Value(src + 7 * inStep, a));
        if constexpr (sizeof(Sample) == 1)
            v = _mm256_or_si256(v, _mm256_slli_epi32(v, 8)); // times 257
        // scale * value in 16.16, in two products that stay within 32
        // bits: value * (scale >> 16) is whole, value * (scale & 0xFFFF) +
        // 0x8000 the rest, shifted down.
        const __m256i fixed =
            _mm256_add_epi32(_mm256_mullo_epi32(v, g.high),
                             _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(v, g.low), half), 16));
        offset[a] = _mm256_mullo_epi32(_mm256_srli_epi32(fixed, 16), g.stride[a]);
        const __m256i weight = _mm256_srli_epi32(_mm256_and_si256(fixed, fraction), 2);
        key[a] = _mm256_or_si256(_mm256_slli_epi32(weight, TCmmGrid::kKeyShift), g.stride[a]);
    }
    // The sorting network of tetrahedron, lane by lane, on the last three
    // axes.
    constexpr int t = Inputs - 3;
    orderWide(key[t], key[t + 1]);
    orderWide(key[t + 1], key[t + 2]);
    orderWide(key[t], key[t + 1]);
    __m256i corner[8], w[8];
    corner[0] = _mm256_add_epi32(_mm256_add_epi32(offset[t], offset[t + 1]), offset[t + 2]);
    __m256i previous = _mm256_set1_epi32(static_cast<int>(kOne));
    for (int k = 0; k < 3; ++k) {
        corner[k + 1] = _mm256_add_epi32(corner[k], _mm256_and_si256(key[t + k], strideMask));
        const __m256i weight = _mm256_srli_epi32(key[t + k], TCmmGrid::kKeyShift);
        w[k] = _mm256_sub_epi32(previous, weight);
        previous = weight;
    }
    w[3] = previous;
    if constexpr (Inputs == 4) {
        // Each corner's weight split between the two slices of the first
        // axis, rounded as cellOf rounds it (weights and their products
        // stay within 32 bits).
        const __m256i slice = _mm256_srli_epi32(key[0], TCmmGrid::kKeyShift);
        for (int k = 0; k < 4; ++k) {
            corner[k] = _mm256_add_epi32(corner[k], offset[0]);
            corner[k + 4] = _mm256_add_epi32(corner[k], g.stride[0]);
            const __m256i upper = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_mullo_epi32(w[k], slice), _mm256_set1_epi32(kOne / 2)), 14);
            w[k + 4] = upper;
            w[k] = _mm256_sub_epi32(w[k], upper);
        }
    }
    for (int k = 0; k < kCorners<Inputs>; ++k)
        _mm256_store_si256(reinterpret_cast<__m256i*>(cells.corner[k]), corner[k]);
    for (int k = 0; k < kCorners<Inputs> / 2; ++k)
        _mm256_store_si256(reinterpret_cast<__m256i*>(cells.pairs[k]),
                           _mm256_or_si256(w[2 * k], _mm256_slli_epi32(w[2 * k + 1], 16)));
}

// Eight pixels' 8-bit three- or four-channel results, interpolated two
// pixels to a register and rounded together, stored as one run of bytes:
// the same integers as addPair, wordsOf and TWrite8 give one pixel at a
// time. Writes exactly 8 * Outputs bytes from dst.
template <int Outputs, int Corners>
__attribute__((target("avx2"))) inline void bytesWide(const int16_t* nodes, const TWideCells<Corners>& cells,
                                                      uint8_t* dst)
{
    constexpr int kPairs = Corners / 2;
    __m256i pairs[kPairs];
    for (int k = 0; k < kPairs; ++k)
        pairs[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(cells.pairs[k]));
    const auto corner = [&](int k, int i) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(nodes + cells.corner[k][i]));
    };
    __m256i words[4];
    for (int pair = 0; pair < 4; ++pair) {
        const int i = 2 * pair;
        // Pixel i in the low half, pixel i + 1 in the high half.
        const __m256i pick = _mm256_setr_epi32(i, i, i, i, i + 1, i + 1, i + 1, i + 1);
        __m256i total = _mm256_set1_epi32(static_cast<int>(kBias));
        for (int k = 0; k < kPairs; ++k) {
            const __m256i ab =
                _mm256_set_m128i(_mm_unpacklo_epi16(corner(2 * k, i + 1), corner(2 * k + 1, i + 1)),
                                 _mm_unpacklo_epi16(corner(2 * k, i), corner(2 * k + 1, i)));
            total = _mm256_add_epi32(total, _mm256_madd_epi16(ab, _mm256_permutevar8x32_epi32(pairs[k], pick)));
        }
        total = _mm256_srli_epi32(_mm256_add_epi32(total, _mm256_set1_epi32(kOne / 2)), 14);
        words[pair] = _mm256_sub_epi32(total, _mm256_set1_epi32(0x8000));
    }
    // Each 128-bit half packs on its own: pixels 0 2 | 1 3, then 4 6 | 5 7.
    const __m256i toBytes = _mm256_set1_epi16(static_cast<short>(65281));
    const __m256i middle = _mm256_set1_epi16(static_cast<short>(0x8000)), round = _mm256_set1_epi16(128);
    __m256i w[2];
    for (int h = 0; h < 2; ++h) {
        const __m256i packed = _mm256_add_epi16(_mm256_packs_epi32(words[2 * h], words[2 * h + 1]), middle);
        w[h] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(packed, toBytes), round), 8);
    }
    // Bytes of pixels 0 2 4 6 | 1 3 5 7, put in order.
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w[0], w[1]),
                                                      _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    if constexpr (Outputs == 4) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), bytes);
    } else {
        // Three bytes of each pixel, twelve to a half.
        const __m256i drop = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2,
                                              4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
        const __m256i three = _mm256_shuffle_epi8(bytes, drop);
        const __m128i upper = _mm256_extracti128_si256(three, 1);
        // The lower half's sixteen bytes first; the upper half's twelve
        // then overwrite its last four.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(three));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 12), upper);
        const uint32_t last = static_cast<uint32_t>(_mm_extract_epi32(upper, 2));
        std::memcpy(dst + 20, &last, 4);
    }
}

template <class Sample, int Inputs, int Outputs, class Writer, bool Packed>
__attribute__((target("avx2"))) void loopWide(const TCmmGrid& g, const uint8_t* src, size_t inStep,
                                              uint8_t* dst, size_t outStep, size_t batches,
                                              const TGridOutputScale& scale)
{
    constexpr size_t kLanes = 8;
    const int16_t* nodes = g.Nodes();
    TWideGrid wide;
    wide.high = _mm256_set1_epi32(static_cast<int>(g.Scale16() >> 16));
    wide.low = _mm256_set1_epi32(static_cast<int>(g.Scale16() & 0xFFFF));
    for (int a = 0; a < Inputs; ++a)
        wide.stride[a] = _mm256_set1_epi32(static_cast<int>(g.Stride(a)));
    TWideCells<kCorners<Inputs>> cells;
    uint32_t sum[TCmmGrid::kMaxOutputs + 1];
    for (size_t b = 0; b < batches; ++b, src += kLanes * inStep) {
        cellsWide<Sample, Inputs>(wide, src, inStep, cells);
        if constexpr (Packed) {
            bytesWide<Outputs>(nodes, cells, dst);
            dst += kLanes * Outputs;
        } else {
            for (size_t i = 0; i < kLanes; ++i, dst += outStep) {
                __m128i total = _mm_set1_epi32(static_cast<int>(kBias));
                for (int k = 0; k < kCorners<Inputs> / 2; ++k)
                    total = addPair(total, nodes, cells.corner[2 * k][i], cells.corner[2 * k + 1][i],
                                    cells.pairs[k][i]);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(sum), total);
                Writer::template Put<Outputs>(sum, Outputs, dst, scale);
            }
        }
    }
}

template <class Sample, int Inputs, int Outputs, class Writer>
__attribute__((target("avx2"))) void kernelWide(const TCmmGrid& g, const uint8_t* src, size_t inStep,
                                                uint8_t* dst, size_t outStep, size_t count,
                                                const TGridOutputScale& scale)
{
    constexpr size_t kLanes = 8;
    const size_t batches = count / kLanes;
    // 8-bit pixels with nothing between them are written eight at a time.
    constexpr bool kBytes = std::is_same_v<Writer, TWrite8>;
    if (kBytes && outStep == Outputs)
        loopWide<Sample, Inputs, Outputs, Writer, kBytes>(g, src, inStep, dst, outStep, batches, scale);
    else
        loopWide<Sample, Inputs, Outputs, Writer, false>(g, src, inStep, dst, outStep, batches, scale);
    const size_t done = batches * kLanes;
    if (done < count)
        kernel<typename TWideSample<Sample>::template Reader<Inputs>, Outputs, Writer>(
            g, src + done * inStep, inStep, dst + done * outStep, outStep, count - done, scale);
}

bool hasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

std::atomic<bool> sWideAllowed{true};

// The wide loop for three or four inputs from 8- or 16-bit samples into
// three or four outputs, where the processor has it; null otherwise.
template <class Writer> TGridKernel wideKernel(int inputs, int outputs, EGridInput in)
{
#if defined(QEL_GRID_WIDE)
    if ((inputs != 3 && inputs != 4) || (outputs != 3 && outputs != 4) || !hasAvx2() ||
        !sWideAllowed.load(std::memory_order_relaxed))
        return nullptr;
    if (in == EGridInput::U8 && inputs == 3)
        return outputs == 3 ? kernelWide<uint8_t, 3, 3, Writer> : kernelWide<uint8_t, 3, 4, Writer>;
    if (in == EGridInput::U8)
        return outputs == 3 ? kernelWide<uint8_t, 4, 3, Writer> : kernelWide<uint8_t, 4, 4, Writer>;
    if (in == EGridInput::U16 && inputs == 3)
        return outputs == 3 ? kernelWide<uint16_t, 3, 3, Writer> : kernelWide<uint16_t, 3, 4, Writer>;
    if (in == EGridInput::U16)
        return outputs == 3 ? kernelWide<uint16_t, 4, 3, Writer> : kernelWide<uint16_t, 4, 4, Writer>;
#else
    (void)inputs, (void)outputs, (void)in;
#endif
    return nullptr;
}

// Output widths with loops of their own; others share one of run-time width.
template <class Reader, class Writer> TGridKernel byWidth(int outputs)
{
    switch (outputs) {
    case 1:
        return kernel<Reader, 1, Writer>;
    case 3:
        return kernel<Reader, 3, Writer>;
    case 4:
        return kernel<Reader, 4, Writer>;
    default:
        return kernel<Reader, 0, Writer>;
    }
}

template <class Reader> TGridKernel byWriter(int outputs, EGridOutput out)
{
    switch (out) {
    case EGridOutput::U8:
        return byWidth<Reader, TWrite8>(outputs);
    case EGridOutput::U16:
        return byWidth<Reader, TWrite16>(outputs);
    default:
        return outputs == 3 ? kernel<Reader, 3, TWriteLabQ> : nullptr;
    }
}

template <template <int> class Reader> TGridKernel byInputs(int inputs, int outputs, EGridOutput out)
{
    switch (inputs) {
    case 1:
        return byWriter<Reader<1>>(outputs, out);
    case 3:
        return byWriter<Reader<3>>(outputs, out);
    case 4:
        return byWriter<Reader<4>>(outputs, out);
    default:
        return nullptr;
    }
}

} // namespace

TGridKernel UCmmGridKernels::Choose(int inputs, int outputs, EGridInput in, EGridOutput out)
{
    if (outputs < 1 || outputs > TCmmGrid::kMaxOutputs)
        return nullptr;
    TGridKernel wide = nullptr;
    switch (out) {
    case EGridOutput::U8:
        wide = wideKernel<TWrite8>(inputs, outputs, in);
        break;
    case EGridOutput::U16:
        wide = wideKernel<TWrite16>(inputs, outputs, in);
        break;
    default:
        wide = outputs == 3 ? wideKernel<TWriteLabQ>(inputs, outputs, in) : nullptr;
        break;
    }
    if (wide)
        return wide;
    switch (in) {
    case EGridInput::U8:
        return byInputs<TRead8>(inputs, outputs, out);
    case EGridInput::U16:
        return byInputs<TRead16>(inputs, outputs, out);
    default:
        return inputs == 3 ? byWriter<TReadLabQ>(outputs, out) : nullptr;
    }
}

bool UCmmGridKernels::AllowWide(bool allow)
{
    sWideAllowed.store(allow, std::memory_order_relaxed);
#if defined(QEL_GRID_WIDE)
    return hasAvx2();
#else
    return false;
#endif
}

} // namespace qelcmm
