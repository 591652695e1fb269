// The plain ink-limit loop, and for 8-bit pixels of up to eight bands two
// loops that limit eight pixels at once: on processors with AVX-512 each pixel
// spread over one 64-bit lane, its ink summed in one step, its factor divided
// and its inks scaled in double precision lane by lane; on processors with
// AVX2 the inks scaled eight samples at a time in 32-bit integers, with the
// exact floor of each scaled ink and a test of the few samples where the
// plain loop's doubles may give one less (see below). Division,
// multiplication and truncation of doubles are exact operations of the
// processor, and every sum and difference taken in doubles here is of
// integers far below 2^53, so the lanes give the samples the plain loop
// gives. The AVX2 loop asks for the lines ahead a cache line a block, and
// streams the tiles of a wide strip past the cache (see streamsLines).
#include "QelInkLimitKernel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 headers begin some results from a vector they leave
// undefined on purpose (`__m512i __Y = __Y;`), and its uninitialized-use
// check then reports that vector wherever such an intrinsic is inlined here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define QEL_INK_WIDE 1
#include <immintrin.h>
#endif

namespace qelink {

namespace {

// The ink a band keeps of its ink over the limit: the ink times the factor d,
// truncated toward zero.
inline int64_t keptInk(int64_t ink, double d)
{
    return int64_t(double(ink) * d);
}

template <class T> void limitLine(const InkLimitRecord& rec, const T* in, T* out, int width, int bands)
{
    const int64_t M = rec.full;
    const int e = rec.excluded;
    // The inks of a pixel are summed as the sum of its samples taken from
    // bands x M, in 32 bits where no sum of the line's format can overflow.
    const int64_t allFull = M * bands;
    const bool narrow = allFull <= INT32_MAX;
    // Pixels within the limit come out as they went in: the line is copied
    // whole, and only the pixels over the limit are written again, rather
    // than one copy called for each pixel.
    if (out != in)
        std::memcpy(out, in, sizeof(T) * size_t(width) * size_t(bands));
    for (int x = 0; x < width; ++x, in += bands, out += bands) {
        int64_t sum;
        if (narrow) {
            int32_t samples = 0;
            for (int k = 0; k < bands; ++k)
                samples += in[k];
            sum = allFull - samples;
        } else {
            sum = 0;
            for (int k = 0; k < bands; ++k)
                sum += M - in[k];
        }
        if (rec.limit >= sum)
            continue;
        const int64_t spent = e >= 0 ? M - in[e] : 0;
        double d = sum == spent ? 0.0 : double(rec.limit - spent) / double(sum - spent);
        if (d < 0.0)
            d = 0.0;
        for (int k = 0; k < bands; ++k)
            out[k] = k == e ? in[k] : T(M - keptInk(M - in[k], d));
    }
}

template <class T>
void plain(const InkLimitRecord& rec, const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, int width,
           int height, int bands)
{
    for (int y = 0; y < height; ++y, in += inStride, out += outStride)
        limitLine(rec, reinterpret_cast<const T*>(in), reinterpret_cast<T*>(out), width, bands);
}

#if defined(QEL_INK_WIDE)
constexpr int kAhead = 8; // lines

// Calls line(in, out) for each of height lines. Lines of a tile lie far apart
// in a large image, each on a page of its own: the lines ahead are asked for
// while this one is limited, or every line would wait for memory from its
// first byte.
template <class Line>
inline void prefetchedLines(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride,
                            size_t lineBytes, int height, const Line& line)
{
    for (int y = 0; y < height; ++y, in += inStride, out += outStride) {
        if (y + kAhead < height) {
            const uint8_t* ahead = in + kAhead * inStride;
            for (size_t k = 0; k < lineBytes; k += 64)
                _mm_prefetch(reinterpret_cast<const char*>(ahead + k), _MM_HINT_T0);
        }
        line(in, out);
    }
}

#define QEL_INK_TARGET __attribute__((target("avx512f,avx512bw,avx512dq,avx512vbmi")))

// Eight pixels of Bands bytes each, lane i holding pixel i's inks (255 - v)
// in its low Bands bytes and zeros above; limited and put back in place. A
// lane whose ink is within the limit has the factor 1, which gives each ink
// back unchanged.
template <int Bands>
QEL_INK_TARGET void limitBytes(const InkLimitRecord& rec, const uint8_t* in, uint8_t* out, int width)
{
    // Spread: byte j of lane i takes byte i x Bands + j of the pixels;
    // gather: the way back.
    alignas(64) uint8_t spread[64], gather[64];
    uint64_t spreadMask = 0, excludedMask = 0;
    for (int k = 0; k < 64; ++k) {
        const int lane = k / 8, j = k % 8;
        spread[k] = uint8_t(j < Bands ? lane * Bands + j : 0);
        if (j < Bands)
            spreadMask |= uint64_t(1) << k;
        if (j == rec.excluded)
            excludedMask |= uint64_t(1) << k;
        gather[k] = uint8_t(k < 8 * Bands ? (k / Bands) * 8 + k % Bands : 0);
    }
    const __m512i spreadIndex = _mm512_load_si512(spread), gatherIndex = _mm512_load_si512(gather);
    const __m512i byte = _mm512_set1_epi64(0xFF), limit = _mm512_set1_epi64(rec.limit);
    const __m512d one = _mm512_set1_pd(1.0), zero = _mm512_setzero_pd();
    const int e = rec.excluded;
    for (int x = 0; x < width; x += 8) {
        const int bytes = (width - x < 8 ? width - x : 8) * Bands;
        const __mmask64 valid = bytes == 64 ? ~__mmask64(0) : (__mmask64(1) << bytes) - 1;
        const __m512i raw = _mm512_maskz_loadu_epi8(valid, in + size_t(x) * Bands);
        const __m512i ink =
            _mm512_maskz_permutexvar_epi8(spreadMask, spreadIndex, _mm512_xor_si512(raw, _mm512_set1_epi8(-1)));
        const __m512i sum = _mm512_sad_epu8(ink, _mm512_setzero_si512());
        const __mmask8 over = _mm512_cmpgt_epi64_mask(sum, limit);
        if (!over) {
            if (out != in)
                _mm512_mask_storeu_epi8(out + size_t(x) * Bands, valid, raw);
            continue;
        }
        const __m512i spent =
            e >= 0 ? _mm512_and_si512(_mm512_srli_epi64(ink, unsigned(8 * e)), byte) : _mm512_setzero_si512();
        const __m512i rest = _mm512_sub_epi64(sum, spent);
        const __m512d quotient = _mm512_div_pd(_mm512_cvtepi64_pd(_mm512_sub_epi64(limit, spent)),
                                               _mm512_cvtepi64_pd(rest));
        // All the ink spent: 0; below 0: 0; within the limit: 1.
        __m512d d = _mm512_max_pd(_mm512_maskz_mov_pd(_mm512_cmpneq_epi64_mask(rest, _mm512_setzero_si512()),
                                                      quotient),
                                  zero);
        d = _mm512_mask_mov_pd(one, over, d);
        __m512i kept = _mm512_setzero_si512();
        for (int j = 0; j < Bands; ++j) {
            const __m512i inkj = _mm512_and_si512(_mm512_srli_epi64(ink, unsigned(8 * j)), byte);
            const __m512i scaled = _mm512_cvttpd_epi64(_mm512_mul_pd(_mm512_cvtepi64_pd(inkj), d));
            kept = _mm512_or_si512(kept, _mm512_slli_epi64(scaled, unsigned(8 * j)));
        }
        // Samples are M less the kept ink; the excluded band keeps its own.
        __m512i samples = _mm512_xor_si512(kept, _mm512_set1_epi8(-1));
        samples = _mm512_mask_blend_epi8(excludedMask, samples, _mm512_xor_si512(ink, _mm512_set1_epi8(-1)));
        _mm512_mask_storeu_epi8(out + size_t(x) * Bands, valid, _mm512_permutexvar_epi8(gatherIndex, samples));
    }
}

template <int Bands>
QEL_INK_TARGET void wideBytes(const InkLimitRecord& rec, const uint8_t* in, size_t inStride, uint8_t* out,
                              size_t outStride, int width, int height, int)
{
    prefetchedLines(
        in, inStride, out, outStride, size_t(width) * Bands, height,
        [&](const uint8_t* line, uint8_t* limited) { limitBytes<Bands>(rec, line, limited, width); });
}

#define QEL_INK_AVX2 __attribute__((target("avx2")))

// The AVX2 loop scales the inks of a block of eight 8-bit pixels in 32-bit
// integers, eight samples a step, and gives the plain loop's samples for these
// reasons. Over the limit, with N = limit - spent and R the ink the pixel
// scales (all but the excluded band's), 0 < N < R <= 8 x 255 = 2040 wherever
// the factor is above 0. The pixel's gain G is N / R in single precision (one
// rounding, within 2^-24 of it) times 2^24, truncated, plus 3: G lies within
// 2^24 N / R + (1, 4). For an ink i, x = i N / R = k + j / R (k whole,
// 0 <= j < R), and i G = 2^24 k + 2^24 j / R + i (1 .. 4):
// - j > 0: 2^24 j / R lies between 2^24 / 2040 > 8224 and 2^24 - 8224, the
//   last term below 1020, so the product's top byte is k and its low 24 bits
//   lie between 8224 and 2^24 - 7204;
// - j = 0, i > 0: the low 24 bits lie between 2 and 1019; the top byte is k.
// So the top byte is the exact floor of x, and the low bits tell whether x is
// whole. The plain loop truncates i x D, D = N / R rounded to a double: where
// x is not whole, i x D lies within 255 x 2^-51 of x and x at least 1 / R
// from any integer, so it truncates to k too. Where x is whole, N / R = k / i
// and D is k / i rounded; i x D lies within i x 2^-54 < 2^-46 of k (D < 1),
// and where k is above 128 the doubles next to k are 2^-45 apart, so it
// rounds to k. Where k is 128 or less it may round to just below k and
// truncate to k - 1: those samples, a few in a hundred blocks, are looked up
// in a table the plain loop's own steps filled. Pixels within the limit take
// the gain 2^24 + 2100, which gives each ink back with low bits of 2100 i
// (never from 1 to 2048), and pixels whose factor is 0 the gain 0; the
// excluded band's inks count as 0 and its samples are copied.
constexpr int kGainShift = 24;
constexpr uint32_t kGainOne = uint32_t(1) << kGainShift;
constexpr uint32_t kCopyGain = kGainOne + 2100;
// A product less 2^24 + 1 has its top bit and bits 11 to 23 all 0 only where
// x is whole and k from 1 to 128.
constexpr uint32_t kWholeBias = kGainOne + 1;
constexpr uint32_t kWholeBits = 0x80000000u | ((kGainOne - 1) & ~uint32_t(2047));

// Where a block's samples go. The block's 8 x Bands samples are taken 32 at
// a time (a chunk), the chunk's first half in the low 128-bit lane of a
// register and its second half in the high one, four samples of each half a
// step (a group), so that the packs back to bytes keep their order within
// each lane. Each half spans at most four pixels, whose gains are put in its
// lane once a chunk; a step takes its samples' gains from there.
template <int Bands> struct Avx2Layout {
    static constexpr int kSamples = 8 * Bands;
    static constexpr int kChunks = (kSamples + 31) / 32;
    // Samples of chunk c, of each half, and steps of the chunk.
    static constexpr int count(int c) { return kSamples - 32 * c < 32 ? kSamples - 32 * c : 32; }
    static constexpr int half(int c) { return count(c) / 2; }
    static constexpr int groups(int c) { return half(c) / 4; }
    // Where lane l's 16 bytes are read from, counted from the chunk's first;
    // a chunk of 8 reads the same 8 bytes into both lanes.
    static constexpr int loadAt(int c, int l) { return l == 1 && count(c) >= 16 ? count(c) - 16 : 0; }
    // The first pixel of the block whose samples lie in lane l of chunk c.
    static constexpr int firstPixel(int c, int l) { return (32 * c + half(c) * l) / Bands; }
    // The sample of chunk c that lane l, place i (0 to 3) of group g holds.
    static constexpr int sampleOf(int c, int g, int l, int i) { return half(c) * l + 4 * g + i; }
    // The lane of pixel p's gain as prepareBlock leaves them: 0, 4, 1, 5, 2,
    // 6, 3, 7.
    static constexpr int gainLane(int p) { return p < 4 ? 2 * p : 2 * (p - 4) + 1; }
};

using Avx2Bytes = std::array<uint8_t, 32>;
using Avx2Lanes = std::array<int32_t, 8>;

// Per chunk and group: which loaded byte each 32-bit place takes.
template <int Bands>
constexpr std::array<std::array<Avx2Bytes, 4>, 2> kInkIndex = [] {
    using L = Avx2Layout<Bands>;
    std::array<std::array<Avx2Bytes, 4>, 2> index{};
    for (int c = 0; c < L::kChunks; ++c)
        for (int g = 0; g < L::groups(c); ++g)
            for (int l = 0; l < 2; ++l)
                for (int i = 0; i < 4; ++i)
                    for (int b = 0; b < 4; ++b)
                        index[size_t(c)][size_t(g)][size_t(16 * l + 4 * i + b)] =
                            uint8_t(b == 0 ? L::sampleOf(c, g, l, i) - L::loadAt(c, l) : 0x80);
    return index;
}();

// Per chunk: the gains of the pixels each lane spans, from its first on.
template <int Bands>
constexpr std::array<Avx2Lanes, 2> kWindowIndex = [] {
    using L = Avx2Layout<Bands>;
    std::array<Avx2Lanes, 2> index{};
    for (int c = 0; c < L::kChunks; ++c)
        for (int l = 0; l < 2; ++l)
            for (int j = 0; j < 4; ++j) {
                const int p = L::firstPixel(c, l) + j;
                index[size_t(c)][size_t(4 * l + j)] = L::gainLane(p < 8 ? p : 7);
            }
    return index;
}();

// Per chunk and group: which gain of its lane's window each place takes.
template <int Bands>
constexpr std::array<std::array<Avx2Bytes, 4>, 2> kWindowGainIndex = [] {
    using L = Avx2Layout<Bands>;
    std::array<std::array<Avx2Bytes, 4>, 2> index{};
    for (int c = 0; c < L::kChunks; ++c)
        for (int g = 0; g < L::groups(c); ++g)
            for (int l = 0; l < 2; ++l)
                for (int i = 0; i < 4; ++i) {
                    const int slot = (32 * c + L::sampleOf(c, g, l, i)) / Bands - L::firstPixel(c, l);
                    for (int b = 0; b < 4; ++b)
                        index[size_t(c)][size_t(g)][size_t(16 * l + 4 * i + b)] = uint8_t(4 * slot + b);
                }
    return index;
}();

// Per chunk: the packed samples' 32-bit words in their order (the low lane's
// half, then the high lane's).
template <int Bands>
constexpr std::array<Avx2Lanes, 2> kOrderIndex = [] {
    using L = Avx2Layout<Bands>;
    std::array<Avx2Lanes, 2> index{};
    for (int c = 0; c < L::kChunks; ++c)
        for (int w = 0; w < 8; ++w) {
            const int words = L::half(c) / 4;
            index[size_t(c)][size_t(w)] = w < words ? w : w < 2 * words ? 4 + w - words : 0;
        }
    return index;
}();

// Where the 16 bytes of pixels 2q and 2q + 1 of a block are read from,
// counted from the block's first byte: as near their start as keeps the read
// within the block (or within 16 bytes, for blocks shorter than that).
template <int Bands> constexpr int kPairAt(int q)
{
    const int last = 8 * Bands - 16 > 0 ? 8 * Bands - 16 : 0;
    return 2 * q * Bands < last ? 2 * q * Bands : last;
}

// Bytes a block of eight pixels reads from its first.
template <int Bands> constexpr size_t kAvx2Reach = 8 * Bands > 16 ? 8 * Bands : 16;

// What a call of the AVX2 loop works out once. The sums of a block's pixels
// are taken from two registers, each with two pairs of pixels, one in each
// 128-bit lane (pixels 0 and 1 and 2 and 3 in the first, 4 and 5 and 6 and 7
// in the second); the byte shuffles put each pixel's inks in an 8-byte group
// of its own. The constants are kept here so that the loops read them rather
// than build them again.
struct Avx2Setup {
    __m256i restIndex[2];  // each group: its pixel's inks but the excluded band's, zeros above
    __m256i spentIndex[2]; // each group: its pixel's excluded ink in byte 0 (first) or 4 (second)
    __m256i limit;         // the limit in each 32-bit lane, at least -1
    __m256i one, three, copyGain, wholeBits, wholeBias, allOnes;
    __m256 gainOne;
    alignas(32) uint8_t keep[2][32];  // per chunk: 0xFF at each loaded byte that is scaled, 0 at the excluded band's
    alignas(32) uint8_t excluded[64]; // 0xFF at each sample of a block that is the excluded band's
};

template <int Bands> QEL_INK_AVX2 void setUpAvx2(const InkLimitRecord& rec, Avx2Setup& s)
{
    const int e = rec.excluded;
    alignas(32) uint8_t rest[2][32], spent[2][32];
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 32; ++k) {
            const int q = 2 * r + k / 16, pixel = 2 * q + (k % 16) / 8, j = k % 8;
            const int at = pixel * Bands - kPairAt<Bands>(q); // the pixel's first byte in its lane
            rest[r][k] = uint8_t(j < Bands && j != e ? at + j : 0x80);
            spent[r][k] = uint8_t(j == 4 * r && e >= 0 ? at + e : 0x80);
        }
    for (int k = 0; k < 64; ++k)
        s.excluded[k] = uint8_t(k % Bands == e ? 0xFF : 0);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 32; ++k) {
            const int sample = 32 * c + Avx2Layout<Bands>::loadAt(c, k / 16) + k % 16;
            s.keep[c][k] = uint8_t(sample % Bands == e ? 0 : 0xFF);
        }
    for (int r = 0; r < 2; ++r) {
        s.restIndex[r] = _mm256_load_si256(reinterpret_cast<const __m256i*>(rest[r]));
        s.spentIndex[r] = _mm256_load_si256(reinterpret_cast<const __m256i*>(spent[r]));
    }
    // Every pixel's ink is at least 0, so any limit below 0 acts as -1; held
    // there, the limit less the spent ink stays within 32 bits.
    s.limit = _mm256_set1_epi32(std::max(rec.limit, -1));
    s.one = _mm256_set1_epi32(1);
    s.three = _mm256_set1_epi32(3);
    s.copyGain = _mm256_set1_epi32(int(kCopyGain));
    s.wholeBits = _mm256_set1_epi32(int(kWholeBits));
    s.wholeBias = _mm256_set1_epi32(int(kWholeBias));
    s.allOnes = _mm256_set1_epi32(-1);
    s.gainOne = _mm256_set1_ps(float(kGainOne));
}

// What a block of eight pixels needs before its samples are scaled: the gain
// of each, and whether any is over the limit.
struct Avx2Block {
    __m256i gain;
    bool over;
};

// The inks of pixels 4r to 4r + 3 of the block from in, a pair in each lane.
template <int Bands, int R> QEL_INK_AVX2 inline __m256i pairInks(const Avx2Setup& s, const uint8_t* in)
{
    const __m256i bytes = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + kPairAt<Bands>(2 * R)))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + kPairAt<Bands>(2 * R + 1))), 1);
    return _mm256_xor_si256(bytes, s.allOnes);
}

// The sums and gains of the eight pixels from in (kAvx2Reach bytes
// readable).
template <int Bands> QEL_INK_AVX2 inline void prepareBlock(const Avx2Setup& s, const uint8_t* in, Avx2Block& block)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = pairInks<Bands, 0>(s, in), high = pairInks<Bands, 1>(s, in);
    // Sums of at most 2040 in the low 16 bits of 64-bit lanes, moved into
    // 32-bit lanes: pixels 0, 4, 1, 5, 2, 6, 3, 7.
    const __m256i rest = _mm256_or_si256(
        _mm256_sad_epu8(_mm256_shuffle_epi8(low, s.restIndex[0]), zero),
        _mm256_slli_epi64(_mm256_sad_epu8(_mm256_shuffle_epi8(high, s.restIndex[1]), zero), 32));
    const __m256i spent =
        _mm256_or_si256(_mm256_shuffle_epi8(low, s.spentIndex[0]), _mm256_shuffle_epi8(high, s.spentIndex[1]));
    const __m256i over = _mm256_cmpgt_epi32(_mm256_add_epi32(rest, spent), s.limit);
    block.over = !_mm256_testz_si256(over, over);
    if (!block.over)
        return;
    const __m256i left = _mm256_sub_epi32(s.limit, spent);
    const __m256i scaled = _mm256_and_si256(over, _mm256_cmpgt_epi32(left, zero));
    // Where a pixel is not scaled its quotient is not used; its terms are
    // held where it stays between 0 and 1.
    const __m256 ratio = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_max_epi32(_mm256_min_epi32(left, rest), zero)),
                                       _mm256_cvtepi32_ps(_mm256_max_epi32(rest, s.one)));
    const __m256i gain = _mm256_add_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(ratio, s.gainOne)), s.three);
    block.gain = _mm256_blendv_epi8(_mm256_andnot_si256(over, s.copyGain), gain, scaled);
}

template <size_t N> QEL_INK_AVX2 inline __m256i loadIndex(const std::array<uint8_t, N>& index)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index.data()));
}

template <size_t N> QEL_INK_AVX2 inline __m256i loadIndex(const std::array<int32_t, N>& index)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index.data()));
}

// The inks of chunk c of a block as the lanes read them, the excluded band's
// as 0.
template <int Bands, int Chunk> QEL_INK_AVX2 inline __m256i chunkInks(const Avx2Setup& s, const uint8_t* in)
{
    using Layout = Avx2Layout<Bands>;
    constexpr int n = Layout::count(Chunk);
    const uint8_t* at = in + 32 * Chunk;
    __m256i bytes;
    if constexpr (n == 8) {
        bytes = _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
    } else {
        bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + Layout::loadAt(Chunk, 1))), 1);
    }
    return _mm256_andnot_si256(bytes, _mm256_load_si256(reinterpret_cast<const __m256i*>(s.keep[Chunk])));
}

// The gains of the pixels the lanes of chunk c span.
template <int Bands, int Chunk> QEL_INK_AVX2 inline __m256i chunkGains(__m256i gain)
{
    return _mm256_permutevar8x32_epi32(gain, loadIndex(kWindowIndex<Bands>[Chunk]));
}

// The products of group g of chunk c: each ink times its pixel's gain.
template <int Bands, int Chunk>
QEL_INK_AVX2 inline __m256i groupProducts(__m256i inks, __m256i gains, int group)
{
    return _mm256_mullo_epi32(_mm256_shuffle_epi8(inks, loadIndex(kInkIndex<Bands>[Chunk][size_t(group)])),
                              _mm256_shuffle_epi8(gains, loadIndex(kWindowGainIndex<Bands>[Chunk][size_t(group)])));
}

// 0 in each lane whose product stands for a whole x.
QEL_INK_AVX2 inline __m256i wholeBitsOf(const Avx2Setup& s, __m256i products)
{
    return _mm256_and_si256(_mm256_sub_epi32(products, s.wholeBias), s.wholeBits);
}

// Bytes bytes (8, 16, 24 or 32) from at, and back.
template <int Bytes> QEL_INK_AVX2 inline __m256i loadBytes(const uint8_t* at)
{
    if constexpr (Bytes == 32)
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    else if constexpr (Bytes == 24)
        return _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + 16)), 1);
    else if constexpr (Bytes == 16)
        return _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    else
        return _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
}

template <int Bytes> QEL_INK_AVX2 inline void storeBytes(uint8_t* at, __m256i v)
{
    if constexpr (Bytes == 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
    } else {
        const __m128i first = _mm256_castsi256_si128(v);
        if constexpr (Bytes == 8)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(at), first);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), first);
        if constexpr (Bytes == 24)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 16), _mm256_extracti128_si256(v, 1));
    }
}

// Bytes bytes (16 or 32) to at, 16-byte aligned, past the cache: a line
// of a wide strip is read again only when every tile across the strip is
// done, so having it read in before it is written only doubles the traffic.
template <int Bytes> QEL_INK_AVX2 inline void streamBytes(uint8_t* at, __m256i v)
{
    static_assert(Bytes == 16 || Bytes == 32, "streamed blocks are whole 16-byte pieces");
    _mm_stream_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(v));
    if constexpr (Bytes == 32)
        _mm_stream_si128(reinterpret_cast<__m128i*>(at + 16), _mm256_extracti128_si256(v, 1));
}

// A block's chunks (first, and second where it has two) to out, streamed
// or stored.
template <int Bands, bool Streamed>
QEL_INK_AVX2 inline void putBlock(uint8_t* out, __m256i first, __m256i second)
{
    using Layout = Avx2Layout<Bands>;
    if constexpr (Streamed)
        streamBytes<Layout::count(0)>(out, first);
    else
        storeBytes<Layout::count(0)>(out, first);
    if constexpr (Layout::kChunks > 1) {
        if constexpr (Streamed)
            streamBytes<Layout::count(1)>(out + 32, second);
        else
            storeBytes<Layout::count(1)>(out + 32, second);
    } else {
        (void)second;
    }
}

// 0 in each lane of whole wherever a product stands for a whole x; the
// kept inks of the products (their floors).
QEL_INK_AVX2 inline __m256i keptOf(const Avx2Setup& s, __m256i products, __m256i& whole)
{
    whole = _mm256_min_epu32(whole, wholeBitsOf(s, products));
    return _mm256_srli_epi32(products, kGainShift);
}

// Chunk c of a block limited: its samples in order, and in whole a lane that
// is 0 wherever a product of the chunk stands for a whole x.
template <int Bands, int Chunk>
QEL_INK_AVX2 inline __m256i limitChunk(const Avx2Setup& s, const uint8_t* in, __m256i gain, __m256i& whole)
{
    using Layout = Avx2Layout<Bands>;
    constexpr int n = Layout::count(Chunk), groups = Layout::groups(Chunk);
    const __m256i inks = chunkInks<Bands, Chunk>(s, in);
    const __m256i gains = chunkGains<Bands, Chunk>(gain);
    const __m256i k0 = keptOf(s, groupProducts<Bands, Chunk>(inks, gains, 0), whole);
    __m256i k1 = _mm256_setzero_si256(), k2 = k1, k3 = k1;
    if constexpr (groups > 1)
        k1 = keptOf(s, groupProducts<Bands, Chunk>(inks, gains, 1), whole);
    if constexpr (groups > 2)
        k2 = keptOf(s, groupProducts<Bands, Chunk>(inks, gains, 2), whole);
    if constexpr (groups > 3)
        k3 = keptOf(s, groupProducts<Bands, Chunk>(inks, gains, 3), whole);
    __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(k0, k1), _mm256_packus_epi32(k2, k3));
    if constexpr (n < 32)
        bytes = _mm256_permutevar8x32_epi32(bytes, loadIndex(kOrderIndex<Bands>[Chunk]));
    return _mm256_blendv_epi8(_mm256_xor_si256(bytes, s.allOnes), loadBytes<n>(in + 32 * Chunk),
                              _mm256_load_si256(reinterpret_cast<const __m256i*>(s.excluded + 32 * Chunk)));
}

// The samples of chunk c whose products stand for a whole x, as bits from
// the chunk's first sample.
template <int Bands, int Chunk> QEL_INK_AVX2 uint32_t wholeSamples(const Avx2Setup& s, const uint8_t* in, __m256i gain)
{
    using Layout = Avx2Layout<Bands>;
    const __m256i inks = chunkInks<Bands, Chunk>(s, in);
    const __m256i gains = chunkGains<Bands, Chunk>(gain);
    uint32_t samples = 0;
    for (int g = 0; g < Layout::groups(Chunk); ++g) {
        // Lanes 0 to 3 hold samples 4g onwards, lanes 4 to 7 the same of the
        // chunk's second half.
        const uint32_t lanes = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(
            _mm256_cmpeq_epi32(wholeBitsOf(s, groupProducts<Bands, Chunk>(inks, gains, g)), _mm256_setzero_si256()))));
        samples |= (lanes & 0xF) << Layout::sampleOf(Chunk, g, 0, 0) | (lanes >> 4) << Layout::sampleOf(Chunk, g, 1, 0);
    }
    return samples;
}

// For each ink i of 8 bits and each k from 1 to i - 1, whether i times k / i
// rounded to a double falls below k when truncated: worked out once, with the
// plain loop's own steps.
class FallingProducts {
public:
    FallingProducts()
    {
        for (int ink = 1; ink < 256; ++ink)
            for (int kept = 1; kept < ink; ++kept)
                if (keptInk(ink, double(kept) / double(ink)) < kept)
                    bits_[ink][kept / 64] |= uint64_t(1) << (kept % 64);
    }
    bool operator()(int ink, int kept) const { return (bits_[ink][kept / 64] >> (kept % 64)) & 1; }

private:
    uint64_t bits_[256][4] = {};
};

const FallingProducts& fallingProducts()
{
    static const FallingProducts table;
    return table;
}

// The block's limited samples written out, those that may keep one ink
// less worked out again: the ink i keeps k, or k - 1 where i x (k / i
// rounded) falls below k. Seldom taken.
template <int Bands, bool Streamed>
QEL_INK_AVX2 __attribute__((noinline)) void finishWholeBlock(const Avx2Setup& s, __m256i gain, const uint8_t* in,
                                                              uint8_t* out, __m256i first, __m256i second)
{
    alignas(32) uint8_t limited[64];
    _mm256_store_si256(reinterpret_cast<__m256i*>(limited), first);
    _mm256_store_si256(reinterpret_cast<__m256i*>(limited + 32), second);
    uint64_t samples = wholeSamples<Bands, 0>(s, in, gain);
    if constexpr (Avx2Layout<Bands>::kChunks > 1)
        samples |= uint64_t(wholeSamples<Bands, 1>(s, in, gain)) << 32;
    // Read before the block is written, as out may be in.
    const FallingProducts& falling = fallingProducts();
    uint64_t lower = 0;
    for (uint64_t left = samples; left; left &= left - 1) {
        const int at = __builtin_ctzll(left);
        if (falling(255 - in[at], 255 - limited[at]))
            lower |= uint64_t(1) << at;
    }
    // Put out once, corrected: a streamed block is not read back.
    for (; lower; lower &= lower - 1)
        ++limited[__builtin_ctzll(lower)];
    putBlock<Bands, Streamed>(out, _mm256_load_si256(reinterpret_cast<const __m256i*>(limited)),
                              _mm256_load_si256(reinterpret_cast<const __m256i*>(limited + 32)));
}

// The eight pixels from in to out (8 x Bands bytes) as block has them.
template <int Bands, bool Streamed>
QEL_INK_AVX2 inline void finishBlock(const Avx2Setup& s, const Avx2Block& block, const uint8_t* in, uint8_t* out)
{
    if (!block.over) {
        if constexpr (Streamed) {
            __m256i second = _mm256_setzero_si256();
            if constexpr (Avx2Layout<Bands>::kChunks > 1)
                second = loadBytes<Avx2Layout<Bands>::count(1)>(in + 32);
            putBlock<Bands, true>(out, loadBytes<Avx2Layout<Bands>::count(0)>(in), second);
        } else if (out != in)
            std::memcpy(out, in, 8 * Bands);
        return;
    }
    __m256i whole = s.allOnes;
    const __m256i first = limitChunk<Bands, 0>(s, in, block.gain, whole);
    __m256i second = _mm256_setzero_si256();
    if constexpr (Avx2Layout<Bands>::kChunks > 1)
        second = limitChunk<Bands, 1>(s, in, block.gain, whole);
    if (!_mm256_testz_si256(_mm256_cmpeq_epi32(whole, _mm256_setzero_si256()), s.allOnes)) {
        finishWholeBlock<Bands, Streamed>(s, block.gain, in, out, first, second);
        return;
    }
    putBlock<Bands, Streamed>(out, first, second);
}

// The line ahead, from aheadIn to aheadOut, is asked for a cache line each
// block: spread so, the requests keep pace with the blocks, where a whole
// line's asked for at once would fill the queue of misses and stall the
// loop behind it. A streamed line is not asked for, as it is not read.
template <int Bands, bool Streamed>
QEL_INK_AVX2 void limitLineAvx2(const Avx2Setup& s, const uint8_t* in, uint8_t* out, int width,
                                const uint8_t* aheadIn, const uint8_t* aheadOut)
{
    constexpr size_t step = 8 * Bands;
    const size_t lineBytes = size_t(width) * Bands;
    // The blocks read in place; each one's gains are worked out while the
    // block before it is scaled, so that its divisions do not hold up the
    // samples that wait for them. The block in hand is carried from one
    // step to the next by value, which keeps it in registers: an array
    // indexed by the step would be read back from memory each time.
    const size_t direct = lineBytes < kAvx2Reach<Bands> ? 0 : (lineBytes - kAvx2Reach<Bands>) / step + 1;
    Avx2Block current{};
    if (direct > 0)
        prepareBlock<Bands>(s, in, current);
    for (size_t i = 0; i < direct; ++i) {
        _mm_prefetch(reinterpret_cast<const char*>(aheadIn + i * step), _MM_HINT_T0);
        if constexpr (!Streamed)
            _mm_prefetch(reinterpret_cast<const char*>(aheadOut + i * step), _MM_HINT_T0);
        Avx2Block next{};
        if (i + 1 < direct)
            prepareBlock<Bands>(s, in + (i + 1) * step, next);
        finishBlock<Bands, Streamed>(s, current, in + i * step, out + i * step);
        current = next;
    }
    // The last pixels go through a copy, so that no read passes the line.
    alignas(32) uint8_t stage[kAvx2Reach<Bands>] = {};
    alignas(32) uint8_t limited[step];
    for (size_t at = direct * step; at < lineBytes; at += step) {
        const size_t bytes = lineBytes - at < step ? lineBytes - at : step;
        std::memcpy(stage, in + at, bytes);
        Avx2Block last{};
        prepareBlock<Bands>(s, stage, last);
        finishBlock<Bands, false>(s, last, stage, limited);
        std::memcpy(out + at, limited, bytes);
    }
}

// Lines this many ahead are asked for while one is limited: far enough for
// memory to answer within the time of the lines between.
constexpr int kAvx2Ahead = 4;

template <int Bands, bool Streamed>
QEL_INK_AVX2 void avx2Lines(const Avx2Setup& s, const uint8_t* in, size_t inStride, uint8_t* out,
                            size_t outStride, int width, int height)
{
    const size_t lineBytes = size_t(width) * Bands;
    // The first lines are asked for at once: nothing ran before them.
    for (int y = 0; y < kAvx2Ahead && y < height; ++y)
        for (size_t k = 0; k < lineBytes; k += 64) {
            _mm_prefetch(reinterpret_cast<const char*>(in + size_t(y) * inStride + k), _MM_HINT_T0);
            if constexpr (!Streamed)
                _mm_prefetch(reinterpret_cast<const char*>(out + size_t(y) * outStride + k), _MM_HINT_T0);
        }
    for (int y = 0; y < height; ++y) {
        // The last lines ask again for the last, which memory holds by then.
        const size_t ahead = size_t(std::min(y + kAvx2Ahead, height - 1));
        limitLineAvx2<Bands, Streamed>(s, in + size_t(y) * inStride, out + size_t(y) * outStride, width,
                                       in + ahead * inStride, out + ahead * outStride);
    }
    if constexpr (Streamed)
        _mm_sfence(); // the streamed lines seen by whoever reads them next
}

// Lines written more than this span apart (from the first line's first
// byte to the last line's end) are streamed past the cache.
constexpr size_t kStreamedSpan = size_t(1) << 20;

// Whether the lines go past the cache: a tile of a wide strip (its lines a
// strip's width apart, the strip read only when every tile across it is
// done) or of a whole image leaves this core's cache before anyone reads it.
// Streamed blocks are whole 16-byte pieces on 16-byte bounds, so the bands
// are even and the lines aligned; lines limited in place were just read and
// stay.
template <int Bands>
bool streamsLines(const uint8_t* in, const uint8_t* out, size_t outStride, size_t lineBytes, int height)
{
    return Bands % 2 == 0 && in != out && (reinterpret_cast<uintptr_t>(out) | outStride) % 16 == 0 &&
           size_t(height - 1) * outStride + lineBytes >= kStreamedSpan;
}

template <int Bands>
QEL_INK_AVX2 void avx2Bytes(const InkLimitRecord& rec, const uint8_t* in, size_t inStride, uint8_t* out,
                            size_t outStride, int width, int height, int)
{
    if (width <= 0 || height <= 0)
        return;
    Avx2Setup s;
    setUpAvx2<Bands>(rec, s);
    if constexpr (Bands % 2 == 0) {
        if (streamsLines<Bands>(in, out, outStride, size_t(width) * Bands, height)) {
            avx2Lines<Bands, true>(s, in, inStride, out, outStride, width, height);
            return;
        }
    }
    avx2Lines<Bands, false>(s, in, inStride, out, outStride, width, height);
}

#endif

std::atomic<int> sWidest{int(InkLimitWidth::Avx512)};

// The widest loops this processor has.
InkLimitWidth processorWidth()
{
    static const InkLimitWidth width = [] {
#if defined(QEL_INK_WIDE)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vbmi") &&
            __builtin_cpu_supports("avx2"))
            return InkLimitWidth::Avx512;
        if (__builtin_cpu_supports("avx2"))
            return InkLimitWidth::Avx2;
#endif
        return InkLimitWidth::Plain;
    }();
    return width;
}

} // namespace

InkLimitKernel PlainInkLimitKernel(bool sixteenBits)
{
    return sixteenBits ? plain<uint16_t> : plain<uint8_t>;
}

InkLimitKernel ChooseInkLimitKernel(bool sixteenBits, int bands)
{
#if defined(QEL_INK_WIDE)
    if (!sixteenBits && bands >= 1 && bands <= 8) {
        static constexpr InkLimitKernel kAvx512[] = {wideBytes<1>, wideBytes<2>, wideBytes<3>, wideBytes<4>,
                                                     wideBytes<5>, wideBytes<6>, wideBytes<7>, wideBytes<8>};
        static constexpr InkLimitKernel kAvx2[] = {avx2Bytes<1>, avx2Bytes<2>, avx2Bytes<3>, avx2Bytes<4>,
                                                   avx2Bytes<5>, avx2Bytes<6>, avx2Bytes<7>, avx2Bytes<8>};
        const int widest = std::min(sWidest.load(std::memory_order_relaxed), int(processorWidth()));
        if (widest == int(InkLimitWidth::Avx512))
            return kAvx512[bands - 1];
        if (widest == int(InkLimitWidth::Avx2))
            return kAvx2[bands - 1];
    }
#else
    (void)bands;
#endif
    return PlainInkLimitKernel(sixteenBits);
}

bool CapInkLimitWidth(InkLimitWidth widest)
{
    sWidest.store(int(widest), std::memory_order_relaxed);
    return int(processorWidth()) >= int(widest);
}

bool AllowWideInkLimit(bool allow)
{
    CapInkLimitWidth(allow ? InkLimitWidth::Avx512 : InkLimitWidth::Plain);
    return processorWidth() != InkLimitWidth::Plain;
}

} // namespace qelink
