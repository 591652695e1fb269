// The plain ink-limit loop, and for 8-bit pixels of up to eight bands on
// processors with AVX-512 a loop that limits eight pixels at once: each pixel
// spread over one 64-bit lane, its ink summed in one step, its factor divided
// and its inks scaled in double precision lane by lane. Division,
// multiplication and truncation of doubles are exact operations of the
// processor, so the lanes give the samples the plain loop gives.
#include "QelInkLimitKernel.h"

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
        if (rec.limit >= sum) {
            if (out != in)
                std::memmove(out, in, sizeof(T) * size_t(bands));
            continue;
        }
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

constexpr int kAhead = 8; // lines

template <int Bands>
QEL_INK_TARGET void wideBytes(const InkLimitRecord& rec, const uint8_t* in, size_t inStride, uint8_t* out,
                              size_t outStride, int width, int height, int)
{
    // Lines of a tile lie far apart in a large image, each on a page of its
    // own: the lines ahead are asked for while this one is limited, or
    // every line would wait for memory from its first byte.
    const size_t lineBytes = size_t(width) * Bands;
    for (int y = 0; y < height; ++y, in += inStride, out += outStride) {
        if (y + kAhead < height) {
            const uint8_t* ahead = in + kAhead * inStride;
            for (size_t k = 0; k < lineBytes; k += 64)
                _mm_prefetch(reinterpret_cast<const char*>(ahead + k), _MM_HINT_T0);
        }
        limitBytes<Bands>(rec, in, out, width);
    }
}

bool hasWide()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vbmi");
    }();
    return has;
}
#endif

std::atomic<bool> sWideAllowed{true};

} // namespace

InkLimitKernel PlainInkLimitKernel(bool sixteenBits)
{
    return sixteenBits ? plain<uint16_t> : plain<uint8_t>;
}

InkLimitKernel ChooseInkLimitKernel(bool sixteenBits, int bands)
{
#if defined(QEL_INK_WIDE)
    if (!sixteenBits && hasWide() && sWideAllowed.load(std::memory_order_relaxed)) {
        switch (bands) {
        case 1: return wideBytes<1>;
        case 2: return wideBytes<2>;
        case 3: return wideBytes<3>;
        case 4: return wideBytes<4>;
        case 5: return wideBytes<5>;
        case 6: return wideBytes<6>;
        case 7: return wideBytes<7>;
        case 8: return wideBytes<8>;
        default: break;
        }
    }
#else
    (void)bands;
#endif
    return PlainInkLimitKernel(sixteenBits);
}

bool AllowWideInkLimit(bool allow)
{
    sWideAllowed.store(allow, std::memory_order_relaxed);
#if defined(QEL_INK_WIDE)
    return hasWide();
#else
    return false;
#endif
}

} // namespace qelink
