// The plain ink-limit loop, and for 8-bit pixels of up to eight bands two
// loops that limit eight pixels at once: on processors with AVX-512 each pixel
// spread over one 64-bit lane, its ink summed in one step, its factor divided
// and its inks scaled in double precision lane by lane; on processors with
// AVX2 the factors of four pixels divided at once and the inks scaled four
// samples at a time in their own order, each sample beside its pixel's
// factor. Division, multiplication and truncation of doubles are exact
// operations of the processor, and every sum and difference taken in doubles
// here is of integers far below 2^53, so the lanes give the samples the plain
// loop gives.
#include "QelInkLimitKernel.h"

#include <algorithm>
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
            out[k] = k == e ? in[k] : T(M - int64_t(double(M - in[k]) * d));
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

// What a call of the AVX2 loop works out once. Two pixels lie in each 128-bit
// lane of a step's registers (pixels 0 and 1 from the block's first byte, 2
// and 3 from byte 2 x Bands, and so on); the byte shuffles put each one's
// inks in an 8-byte group of its own.
struct Avx2Setup {
    __m256i restIndex;  // each group: its pixel's inks but the excluded band's, zeros above
    __m256i spentIndex; // each group: its pixel's excluded ink in the low byte, or nothing
    __m256d limit;
    alignas(16) uint8_t excluded[64]; // 0xFF at each sample of a block that is the excluded band's
};

template <int Bands> QEL_INK_AVX2 void setUpAvx2(const InkLimitRecord& rec, Avx2Setup& s)
{
    alignas(32) uint8_t rest[32], spent[32];
    for (int k = 0; k < 32; ++k) {
        const int pixel = (k % 16) / 8, j = k % 8;
        rest[k] = uint8_t(j < Bands && j != rec.excluded ? pixel * Bands + j : 0x80);
        spent[k] = uint8_t(j == 0 && rec.excluded >= 0 ? pixel * Bands + rec.excluded : 0x80);
    }
    for (int k = 0; k < 64; ++k)
        s.excluded[k] = uint8_t(k % Bands == rec.excluded ? 0xFF : 0);
    s.restIndex = _mm256_load_si256(reinterpret_cast<const __m256i*>(rest));
    s.spentIndex = _mm256_load_si256(reinterpret_cast<const __m256i*>(spent));
    s.limit = _mm256_set1_pd(double(rec.limit));
}

// Bytes a block of eight pixels reads from its first: the last pair's lane
// is 16 bytes long.
template <int Bands> constexpr size_t kAvx2Reach = 6 * Bands + 16 > 8 * Bands ? 6 * Bands + 16 : 8 * Bands;

// Integers from 0 to 2^52 in 64-bit lanes as doubles, exactly: their bits
// below those of 2^52, less 2^52.
QEL_INK_AVX2 inline __m256d exactDoubles(__m256i v)
{
    const __m256i twoTo52 = _mm256_set1_epi64x(0x4330000000000000);
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, twoTo52)), _mm256_castsi256_pd(twoTo52));
}

// Four pixels' sums: the ink they scale (all but the excluded band's) and the
// ink spent in the excluded band, as doubles, and the lanes over the limit.
struct Avx2Sums {
    __m256d rest, spent, over;
};

QEL_INK_AVX2 inline Avx2Sums sumsOf(const Avx2Setup& s, __m256i inks)
{
    Avx2Sums sums;
    sums.rest = exactDoubles(_mm256_sad_epu8(_mm256_shuffle_epi8(inks, s.restIndex), _mm256_setzero_si256()));
    sums.spent = exactDoubles(_mm256_shuffle_epi8(inks, s.spentIndex));
    sums.over = _mm256_cmp_pd(_mm256_add_pd(sums.rest, sums.spent), s.limit, _CMP_GT_OQ);
    return sums;
}

// The factor of each of four pixels: 1 within the limit; over it the
// limit's share left after the spent ink, 0 where no ink is left to scale
// or the share is below 0.
QEL_INK_AVX2 inline __m256d factorsOf(const Avx2Setup& s, const Avx2Sums& sums)
{
    const __m256d zero = _mm256_setzero_pd();
    const __m256d quotient = _mm256_div_pd(_mm256_sub_pd(s.limit, sums.spent), sums.rest);
    const __m256d d =
        _mm256_max_pd(_mm256_andnot_pd(_mm256_cmp_pd(sums.rest, zero, _CMP_EQ_OQ), quotient), zero);
    return _mm256_blendv_pd(_mm256_set1_pd(1.0), d, sums.over);
}

// Samples 4 x Chunk to 4 x Chunk + 3 of a block, their inks times their
// pixels' factors (factors[p] pixel p's), truncated. Four samples never
// straddle pixels 3 and 4, as 4 x Bands is a multiple of 4, so one register
// of factors holds theirs; where they belong to one pixel or two halves to
// two, its factors are read straight from memory.
template <int Bands, int Chunk>
QEL_INK_AVX2 inline __m128i keptInks(const uint8_t* in, const double* factors, __m256d low, __m256d high)
{
    constexpr int first = 4 * Chunk / Bands, last = (4 * Chunk + 3) / Bands;
    constexpr bool halves =
        last == first + 1 && (4 * Chunk + 2) / Bands == last && (4 * Chunk + 1) / Bands == first;
    constexpr int order = [] {
        int o = 0;
        for (int i = 0; i < 4; ++i)
            o |= (((4 * Chunk + i) / Bands) % 4) << (2 * i);
        return o;
    }();
    __m256d f;
    if constexpr (first == last)
        f = _mm256_broadcast_sd(factors + first);
    else if constexpr (halves)
        f = _mm256_permute_pd(_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(factors + first)), 0b1100);
    else
        f = _mm256_permute4x64_pd(Chunk < Bands ? low : high, order);
    // Each ink, 255 - v, as (2^52 + 255) - (2^52 + v): both exact doubles.
    int32_t word;
    std::memcpy(&word, in + 4 * Chunk, sizeof word);
    const __m256i twoTo52 = _mm256_set1_epi64x(0x4330000000000000);
    const __m256d samples =
        _mm256_castsi256_pd(_mm256_or_si256(_mm256_cvtepu8_epi64(_mm_cvtsi32_si128(word)), twoTo52));
    const __m256d inks = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_set1_epi64x(0x43300000000000FF)), samples);
    return _mm256_cvttpd_epi32(_mm256_mul_pd(inks, f));
}

// Samples 16 x Group onwards of a block, sixteen or, at the end of an odd
// number of bands, eight: M less the kept inks, the excluded band's own.
template <int Bands, int Group = 0>
QEL_INK_AVX2 inline void scaleBlock(const Avx2Setup& s, const uint8_t* in, uint8_t* out,
                                    const double* factors, __m256d low, __m256d high)
{
    if constexpr (16 * Group < 8 * Bands) {
        constexpr int c = 4 * Group;
        constexpr bool full = 16 * Group + 16 <= 8 * Bands;
        const __m128i first = _mm_packus_epi32(keptInks<Bands, c>(in, factors, low, high),
                                               keptInks<Bands, c + 1>(in, factors, low, high));
        __m128i second = _mm_setzero_si128();
        if constexpr (full)
            second = _mm_packus_epi32(keptInks<Bands, c + 2>(in, factors, low, high),
                                      keptInks<Bands, c + 3>(in, factors, low, high));
        const __m128i samples = _mm_xor_si128(_mm_packus_epi16(first, second), _mm_set1_epi8(-1));
        const __m128i excluded = _mm_load_si128(reinterpret_cast<const __m128i*>(s.excluded + 16 * Group));
        if constexpr (full) {
            const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * Group));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * Group),
                             _mm_blendv_epi8(samples, own, excluded));
        } else {
            const __m128i own = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 16 * Group));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16 * Group),
                             _mm_blendv_epi8(samples, own, excluded));
        }
        scaleBlock<Bands, Group + 1>(s, in, out, factors, low, high);
    }
}

// What a block of eight pixels needs before its samples are scaled: the
// factors of its pixels, pixel p's at factors[p] and in two registers of
// four, and whether any pixel is over the limit.
struct Avx2Block {
    alignas(32) double factors[8];
    __m256d low, high;
    bool over;
};

// The sums and factors of the eight pixels from in (kAvx2Reach bytes
// readable).
template <int Bands> QEL_INK_AVX2 inline void prepareBlock(const Avx2Setup& s, const uint8_t* in, Avx2Block& block)
{
    const auto pair = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const __m256i ones = _mm256_set1_epi8(-1);
    const __m256i first = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(in)), pair(in + 2 * Bands), 1);
    const __m256i second =
        _mm256_inserti128_si256(_mm256_castsi128_si256(pair(in + 4 * Bands)), pair(in + 6 * Bands), 1);
    const Avx2Sums low = sumsOf(s, _mm256_xor_si256(first, ones));
    const Avx2Sums high = sumsOf(s, _mm256_xor_si256(second, ones));
    block.over = _mm256_movemask_pd(_mm256_or_pd(low.over, high.over)) != 0;
    if (!block.over)
        return;
    block.low = factorsOf(s, low);
    block.high = factorsOf(s, high);
    _mm256_store_pd(block.factors, block.low);
    _mm256_store_pd(block.factors + 4, block.high);
}

// The eight pixels from in to out (8 x Bands bytes) as block has them.
template <int Bands>
QEL_INK_AVX2 inline void finishBlock(const Avx2Setup& s, const Avx2Block& block, const uint8_t* in, uint8_t* out)
{
    if (block.over)
        scaleBlock<Bands>(s, in, out, block.factors, block.low, block.high);
    else if (out != in)
        std::memcpy(out, in, 8 * Bands);
}

template <int Bands> QEL_INK_AVX2 void limitLineAvx2(const Avx2Setup& s, const uint8_t* in, uint8_t* out, int width)
{
    constexpr size_t step = 8 * Bands;
    const size_t lineBytes = size_t(width) * Bands;
    // The blocks read in place; each one's factors are worked out while the
    // block before it is scaled, so that its divisions do not hold up the
    // samples that wait for them.
    const size_t direct = lineBytes < kAvx2Reach<Bands> ? 0 : (lineBytes - kAvx2Reach<Bands>) / step + 1;
    Avx2Block blocks[2];
    if (direct > 0)
        prepareBlock<Bands>(s, in, blocks[0]);
    for (size_t i = 0; i < direct; ++i) {
        if (i + 1 < direct)
            prepareBlock<Bands>(s, in + (i + 1) * step, blocks[(i + 1) % 2]);
        finishBlock<Bands>(s, blocks[i % 2], in + i * step, out + i * step);
    }
    // The last pixels go through a copy, so that no read passes the line.
    alignas(32) uint8_t stage[kAvx2Reach<Bands>] = {};
    alignas(32) uint8_t limited[step];
    for (size_t at = direct * step; at < lineBytes; at += step) {
        const size_t bytes = lineBytes - at < step ? lineBytes - at : step;
        std::memcpy(stage, in + at, bytes);
        prepareBlock<Bands>(s, stage, blocks[0]);
        finishBlock<Bands>(s, blocks[0], stage, limited);
        std::memcpy(out + at, limited, bytes);
    }
}

template <int Bands>
QEL_INK_AVX2 void avx2Bytes(const InkLimitRecord& rec, const uint8_t* in, size_t inStride, uint8_t* out,
                            size_t outStride, int width, int height, int)
{
    Avx2Setup s;
    setUpAvx2<Bands>(rec, s);
    prefetchedLines(
        in, inStride, out, outStride, size_t(width) * Bands, height,
        [&](const uint8_t* line, uint8_t* limited) { limitLineAvx2<Bands>(s, line, limited, width); });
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
