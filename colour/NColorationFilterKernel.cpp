// The composition kernel of the coloration filter: the plan of a call (the
// data), the checks of the stage (validation, in _filterColoration) and the
// pixel loops (the kernel) kept apart. The plan decides once per call which
// channel functions run inline and whether results may be cached; the loop
// is then a template instance chosen once per call by source depth and cache
// use, so that no decision is taken per pixel beyond each channel's kind.
//
// Every inline function repeats the integer and double arithmetic of its
// UChannelPixel or UCompositionPixel counterpart exactly: the results are
// the per-pixel path's byte for byte (the per-pixel path stays beside it as
// _composePerPixel and is what the tests compare against).
#include "NColorationFilterKernel.h"
#include "NColorChannelFilter.h"
#include "NColorationFilter.h"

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
#define QEL_COLORATION_WIDE 1
#include <immintrin.h>
#endif

namespace {

using TPlan = NColorationKernelPlan;

// A pixel's result depends on its source samples alone when the base
// function resets every word of the per-pixel state that a later function
// reads (the simulation colour, the darkest lightness and the pigment
// colour); the other bases carry them from pixel to pixel.
bool BaseResetsState(UCompositionPixel::TBaseFn base)
{
    return base == UCompositionPixel::_atomicFilter_Copy_RGB8_FN ||
           base == UCompositionPixel::_atomicFilter_Copy_LAB8_FN ||
           base == UCompositionPixel::_atomicFilter_Copy_CMYK8_FN ||
           base == UCompositionPixel::_atomicFilter_White_RGB8_FN ||
           base == UCompositionPixel::_atomicFilter_White_CMYK8_FN ||
           base == UCompositionPixel::_atomicFilter_White_RGB16_FN ||
           base == UCompositionPixel::_atomicFilter_White_CMYK16_FN;
}

bool CopiesSource(UCompositionPixel::TBaseFn base)
{
    return base == UCompositionPixel::_atomicFilter_Copy_RGB8_FN ||
           base == UCompositionPixel::_atomicFilter_Copy_LAB8_FN ||
           base == UCompositionPixel::_atomicFilter_Copy_CMYK8_FN;
}

uint64_t Bits(const void* pointer)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}

template <typename F> uint64_t FunctionBits(F function)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(function));
}

uint64_t DoubleBits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// --- Inline channel functions ----------------------------------------------------------------------

inline void MaxInk8(uint32_t& v, uint32_t a, uint32_t b, uint32_t c, uint32_t& P, uint32_t& Q)
{
    const uint32_t t = 255 - v;
    if (t == 0)
        return;
    const uint32_t e = std::min(c - Q, ((((t * a + 255) >> 8) * b) + 255) >> 8);
    v = 255 - e;
    P = e + P - ((e * P + 255) >> 8);
    Q += e;
}

inline void MaxInk16(uint32_t& v, uint32_t a, uint32_t b, uint32_t c, uint32_t& P, uint32_t& Q)
{
    constexpr uint32_t M = 65535;
    const uint32_t t = M - v;
    if (t == 0)
        return;
    const uint32_t e = std::min(c - Q, ((((t * a + M) >> 16) * b) + M) >> 16);
    v = M - e;
    P = e + P - ((e * P + M) >> 16);
    Q += e;
}

// RGB 8 bits without simulation bookkeeping (simulation mode neither 1 nor
// 2, where the bookkeeping does nothing).
inline void MultiplyRGB8(uint32_t v, uint8_t* d, uint32_t pb, uint32_t n, const void* table)
{
    if (v == 255)
        return;
    const uint8_t* tv = static_cast<const uint8_t*>(table) + static_cast<size_t>(n) * v;
    for (uint32_t c = 0; c < 3; ++c) {
        uint8_t& dc = d[c * pb];
        dc = static_cast<uint8_t>((tv[c] * static_cast<uint32_t>(dc) + 255) >> 8);
    }
}

inline void AddRGB8(uint32_t v, uint8_t* d, uint32_t pb, uint32_t n, const void* table)
{
    if (v == 255)
        return;
    const uint8_t* tv = static_cast<const uint8_t*>(table) + static_cast<size_t>(n) * v;
    for (uint32_t c = 0; c < 3; ++c) {
        uint8_t& dc = d[c * pb];
        const uint32_t s = (255 - dc) + (255 - tv[c]);
        dc = static_cast<uint8_t>(s < 255 ? 255 - s : 0);
    }
}

inline void CorrosionRGB8(uint32_t v, uint8_t* d, uint32_t pb, uint32_t* S, uint32_t n, const void* table)
{
    if (v == 255)
        return;
    const uint8_t* tv = static_cast<const uint8_t*>(table) + static_cast<size_t>(n) * v;
    for (uint32_t c = 0; c < 3; ++c)
        d[c * pb] = tv[c];
    for (uint32_t c = 0; c < 3; ++c)
        S[c] = tv[c];
}

inline void PigmentRGB8(uint32_t v, uint8_t* d, uint32_t pb, uint32_t* S, int32_t* G, double o,
                        const void* table)
{
    if (v == 255)
        return;
    const uint8_t* t0 = static_cast<const uint8_t*>(table);
    int p[3];
    for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t dc = d[c * pb];
        const int diff = static_cast<int>(dc) - static_cast<int>(t0[c]);
        p[c] = static_cast<int>(dc) -
               static_cast<int>(diff * static_cast<double>(255 - v) * 0.00392156862745098 + 0.5);
    }
    for (uint32_t c = 0; c < 3; ++c)
        S[c] = static_cast<uint32_t>(p[c]);
    G[2] = std::min(G[2], G[3]);
    for (uint32_t c = 0; c < 3; ++c) {
        uint8_t& dc = d[c * pb];
        dc = static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int64_t>(dc * (1.0 - o) + p[c] * o)));
    }
}

// --- One pixel ------------------------------------------------------------------------------------

template <typename T>
inline void ComposePixel(const TPlan& plan, const uint8_t* s, uint8_t* d, uint32_t dpb, uint32_t* S,
                         int32_t* G, int32_t x, int32_t y)
{
    const void* back = nullptr;
    uint32_t coverage = 0;
    uint32_t used = 0;
    G[6] = 0;
    if (plan.baseKind == TPlan::TBase::kWhiteRGB8) {
        for (uint32_t c = 0; c < 3; ++c) {
            d[c * dpb] = 255;
            S[c] = 255;
            G[7 + c] = 255;
        }
        G[2] = 255;
    } else {
        // (the Copy base runs through its slot here; only the row kernel
        // writes it out)
        plan.base(s, plan.sourcePlaneBytes, d, dpb, S, G, plan.n, nullptr);
    }
    const uint32_t sd = plan.supportDensity;
    const uint32_t mi = plan.maxInk;
    for (const TPlan::TItem& a : plan.items) {
        G[3] = a.key[0];
        G[4] = a.key[1];
        G[5] = a.key[2];
        const uint32_t before = coverage;
        const uint32_t sample = *reinterpret_cast<const T*>(s + a.offset);
        uint32_t v = sample;
        switch (a.mapKind) {
        case TPlan::TMap::kTable:
            v = a.mapped[sample];
            break;
        case TPlan::TMap::kNone:
            break;
        case TPlan::TMap::kLut16:
            v = 65535u - static_cast<uint32_t>(a.toneMap[v]);
            break;
        case TPlan::TMap::kCall:
            a.map(v, a.toneMap);
            break;
        }
        switch (a.grayKind) {
        case TPlan::TGray::kZero:
            v = 0;
            break;
        case TPlan::TGray::kFull8:
            v = 255;
            break;
        case TPlan::TGray::kFull16:
            v = 65535;
            break;
        case TPlan::TGray::kMaxInk8:
            MaxInk8(v, a.maximum, sd, mi, coverage, used);
            break;
        case TPlan::TGray::kMaxInk16:
            MaxInk16(v, a.maximum, sd, mi, coverage, used);
            break;
        case TPlan::TGray::kCall:
            a.gray(v, a.maximum, sd, mi, coverage, used);
            break;
        }
        switch (a.blendKind) {
        case TPlan::TBlend::kMultiplyRGB8:
            MultiplyRGB8(v, d, dpb, a.components, a.data);
            break;
        case TPlan::TBlend::kAddRGB8:
            AddRGB8(v, d, dpb, a.components, a.data);
            break;
        case TPlan::TBlend::kPigmentRGB8:
            PigmentRGB8(v, d, dpb, S, G, a.opacity, a.data);
            break;
        case TPlan::TBlend::kCorrosionRGB8:
            CorrosionRGB8(v, d, dpb, S, a.components, a.data);
            break;
        case TPlan::TBlend::kBackground:
            back = a.data;
            break;
        case TPlan::TBlend::kCall:
            a.color(v, before, d, dpb, S, G, a.opacity, a.components, a.data, &back, x, y);
            break;
        }
    }
    if (!plan.simulationNone)
        plan.simulation(d, dpb, S, G, plan.n, plan.darkPredominance);
    if (back)
        plan.back(nullptr, coverage, d, dpb, S, G, plan.backComponents, back);
}

// --- Runs of pixels, one channel at a time (RGB 8 bits) ----------------------------------------------

constexpr uint32_t kRun = 256;

// What a pixel of an RGB 8-bit design costs, in nanoseconds as measured on
// an AVX2 processor (the ratios are what matter): composed alone, through
// the runs with each width of loops, and looked up in the result cache. The
// AVX-512 runs are taken to cost what a lookup costs, so that beside them
// the cache keeps its place only where nothing misses.
constexpr uint32_t kComposeCost = 68;
constexpr uint32_t kPlainRunCost = 23;
constexpr uint32_t kAvx2RunCost = 9;
constexpr uint32_t kLookupCost = 7;
constexpr uint32_t kAvx512RunCost = kLookupCost;

} // namespace

struct NColorationKernelPlan::TRun {
    uint8_t d[3][kRun];
    uint32_t P[kRun];
    uint32_t Q[kRun];
    const void* back;
};

namespace {

using TRun = NColorationKernelPlan::TRun;

// One channel over the pixels [begin, end) of a run. The blends are worked
// out for every pixel and kept where the ink value is not the no-ink maximum
// (the table has an entry for it, so the reading is safe), which is what
// skipping those pixels gives.
template <TPlan::TGray GK, TPlan::TBlend BK>
void ChannelOverRange(const TPlan& plan, const TPlan::TItem& a, const uint8_t* s, uint32_t colBytes,
                      uint32_t begin, uint32_t end, TRun& run)
{
    const uint32_t sd = plan.supportDensity;
    const uint32_t mi = plan.maxInk;
    const uint8_t* table = static_cast<const uint8_t*>(a.data);
    const uint32_t n = a.components;
    const uint32_t* mapped = a.mapped;
    const uint32_t offset = a.offset;
    const uint32_t maximum = a.maximum;
    uint8_t* d0 = run.d[0];
    uint8_t* d1 = run.d[1];
    uint8_t* d2 = run.d[2];
    uint32_t* P = run.P;
    uint32_t* Q = run.Q;
    for (uint32_t x = begin; x < end; ++x) {
        const uint32_t sample = s[static_cast<size_t>(x) * colBytes + offset];
        uint32_t v = mapped[sample];
        if constexpr (GK == TPlan::TGray::kZero)
            v = 0;
        else if constexpr (GK == TPlan::TGray::kFull8)
            v = 255;
        else if constexpr (GK == TPlan::TGray::kMaxInk8) {
            // The grey function of MaxInk at 8 bits without its early return:
            // for no ink the formulas leave v, P and Q as they are, so the
            // loop has no branch on the data. The ink share of the sample
            // comes from the plan.
            const uint32_t q = Q[x], p = P[x];
            const uint32_t e = std::min(mi - q, a.inkShare[sample]);
            v = 255 - e;
            P[x] = e + p - ((e * p + 255) >> 8);
            Q[x] = q + e;
        } else
            a.gray(v, maximum, sd, mi, P[x], Q[x]);
        if constexpr (BK == TPlan::TBlend::kPigmentRGB8) {
            // The table holds d itself for the no-ink value.
            const uint8_t* table0 = a.pigment + static_cast<size_t>(v) * 256;
            d0[x] = table0[d0[x]];
            d1[x] = table0[65536 + d1[x]];
            d2[x] = table0[131072 + d2[x]];
        } else if constexpr (BK != TPlan::TBlend::kBackground) {
            const bool ink = v != 255;
            const uint8_t* tv = table + static_cast<size_t>(n) * v;
            const uint32_t c0 = d0[x], c1 = d1[x], c2 = d2[x];
            uint32_t r0 = c0, r1 = c1, r2 = c2;
            if constexpr (BK == TPlan::TBlend::kMultiplyRGB8) {
                r0 = (tv[0] * c0 + 255) >> 8;
                r1 = (tv[1] * c1 + 255) >> 8;
                r2 = (tv[2] * c2 + 255) >> 8;
            } else if constexpr (BK == TPlan::TBlend::kAddRGB8) {
                const uint32_t s0 = (255 - c0) + (255u - tv[0]);
                const uint32_t s1 = (255 - c1) + (255u - tv[1]);
                const uint32_t s2 = (255 - c2) + (255u - tv[2]);
                r0 = s0 < 255 ? 255 - s0 : 0;
                r1 = s1 < 255 ? 255 - s1 : 0;
                r2 = s2 < 255 ? 255 - s2 : 0;
            } else if constexpr (BK == TPlan::TBlend::kCorrosionRGB8) {
                r0 = tv[0];
                r1 = tv[1];
                r2 = tv[2];
            }
            d0[x] = static_cast<uint8_t>(ink ? r0 : c0);
            d1[x] = static_cast<uint8_t>(ink ? r1 : c1);
            d2[x] = static_cast<uint8_t>(ink ? r2 : c2);
        }
    }
}

// One channel over a whole run.
template <TPlan::TGray GK, TPlan::TBlend BK>
void ChannelOverRun(const TPlan& plan, const TPlan::TItem& a, const uint8_t* s, uint32_t colBytes,
                    uint32_t count, TRun& run)
{
    if constexpr (BK == TPlan::TBlend::kBackground)
        if (count)
            run.back = a.data;
    ChannelOverRange<GK, BK>(plan, a, s, colBytes, 0, count, run);
}

using TChannelRunFn = TPlan::TChannelRunFn;

#if defined(QEL_COLORATION_WIDE)
#define QEL_COLORATION_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

// A table of 256 bytes in four registers, and each of 64 bytes looked up in
// it at once.
struct TByteTable {
    __m512i part[4];
};

QEL_COLORATION_TARGET inline TByteTable LoadTable(const uint8_t* table)
{
    TByteTable t;
    for (int k = 0; k < 4; ++k)
        t.part[k] = _mm512_loadu_si512(table + 64 * k);
    return t;
}

QEL_COLORATION_TARGET inline __m512i LookUp(const TByteTable& t, __m512i index)
{
    const __m512i low = _mm512_permutex2var_epi8(t.part[0], index, t.part[1]);
    const __m512i high = _mm512_permutex2var_epi8(t.part[2], index, t.part[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

// The ink limit of MaxInk at 8 bits (as in ChannelOverRun) over 16 pixels from share bytes: their ink
// values, with the coverage (P) and the ink used (Q) updated in the run.
QEL_COLORATION_TARGET inline __m128i LimitSixteen(__m128i shareBytes, __m512i mi, __mmask16 lanes, uint32_t* P,
                                                  uint32_t* Q)
{
    const __m512i full = _mm512_set1_epi32(255);
    const __m512i q = _mm512_maskz_loadu_epi32(lanes, Q);
    const __m512i p = _mm512_maskz_loadu_epi32(lanes, P);
    const __m512i e = _mm512_min_epu32(_mm512_sub_epi32(mi, q), _mm512_cvtepu8_epi32(shareBytes));
    _mm512_mask_storeu_epi32(
        P, lanes,
        _mm512_sub_epi32(_mm512_add_epi32(e, p),
                         _mm512_srli_epi32(_mm512_add_epi32(_mm512_mullo_epi32(e, p), full), 8)));
    _mm512_mask_storeu_epi32(Q, lanes, _mm512_add_epi32(q, e));
    return _mm512_cvtepi32_epi8(_mm512_sub_epi32(full, e));
}

// ChannelOverRun for the ink limit's grey function and the blends with
// tables, 64 pixels at a time in the lanes of AVX-512 registers: the same
// integers (the ink shares and the gradient colours looked up as bytes, the
// coverage in 32 bits, the blends in 16), the pixels without ink keeping
// their colour as the plain loop keeps it. Taken only where every share
// fits a byte.
template <TPlan::TBlend BK>
QEL_COLORATION_TARGET void ChannelOverRunWide(const TPlan& plan, const TPlan::TItem& a, const uint8_t* s,
                                              uint32_t colBytes, uint32_t count, TRun& run)
{
    alignas(64) uint8_t samples[kRun];
    const uint8_t* sample = s + a.offset;
    if (colBytes != 1) {
        for (uint32_t x = 0; x < count; ++x)
            samples[x] = s[static_cast<size_t>(x) * colBytes + a.offset];
        sample = samples;
    }
    const TByteTable shares = LoadTable(a.shareBytes);
    TByteTable colour[3];
    if constexpr (BK != TPlan::TBlend::kPigmentRGB8)
        for (int k = 0; k < 3; ++k)
            colour[k] = LoadTable(a.colourBytes + 256 * k);
    const __m512i mi = _mm512_set1_epi32(static_cast<int>(plan.maxInk));
    const __m512i full16 = _mm512_set1_epi16(255), byte = _mm512_set1_epi32(0xFF);
    const __m512i noInk = _mm512_set1_epi8(-1);
    const auto* pigment = reinterpret_cast<const int*>(a.pigment);
    uint8_t* d[3] = {run.d[0], run.d[1], run.d[2]};
    for (uint32_t x = 0; x < count; x += 64) {
        const uint32_t left = count - x;
        const __mmask64 lanes = left >= 64 ? ~__mmask64(0) : (__mmask64(1) << left) - 1;
        alignas(64) uint8_t shareBytes[64], inkBytes[64];
        _mm512_store_si512(shareBytes, LookUp(shares, _mm512_maskz_loadu_epi8(lanes, sample + x)));
        for (uint32_t part = 0; part < 4; ++part) {
            const auto quarter = static_cast<__mmask16>(lanes >> (16 * part));
            const __m128i v =
                LimitSixteen(_mm_load_si128(reinterpret_cast<const __m128i*>(shareBytes + 16 * part)), mi,
                             quarter, run.P + x + 16 * part, run.Q + x + 16 * part);
            _mm_store_si128(reinterpret_cast<__m128i*>(inkBytes + 16 * part), v);
        }
        const __m512i v = _mm512_load_si512(inkBytes);
        if constexpr (BK == TPlan::TBlend::kPigmentRGB8) {
            // The table holds d itself for the no-ink value.
            for (int k = 0; k < 3; ++k) {
                alignas(64) uint8_t out[64];
                for (uint32_t part = 0; part < 4; ++part) {
                    const auto quarter = static_cast<__mmask16>(lanes >> (16 * part));
                    const __m512i c = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(quarter, d[k] + x + 16 * part));
                    const __m512i row = _mm512_slli_epi32(
                        _mm512_cvtepu8_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(inkBytes + 16 * part))),
                        8);
                    const __m512i at = _mm512_add_epi32(_mm512_add_epi32(row, c), _mm512_set1_epi32(65536 * k));
                    const __m512i r = _mm512_and_si512(
                        _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), quarter, at, pigment, 1), byte);
                    _mm_store_si128(reinterpret_cast<__m128i*>(out + 16 * part), _mm512_cvtepi32_epi8(r));
                }
                _mm512_mask_storeu_epi8(d[k] + x, lanes, _mm512_load_si512(out));
            }
        } else {
            const __mmask64 ink = _mm512_cmpneq_epi8_mask(v, noInk) & lanes;
            for (int k = 0; k < 3; ++k) {
                const __m512i t = LookUp(colour[k], v);
                const __m512i c = _mm512_maskz_loadu_epi8(lanes, d[k] + x);
                __m512i r = t;
                if constexpr (BK != TPlan::TBlend::kCorrosionRGB8) {
                    __m256i halves[2];
                    for (int h = 0; h < 2; ++h) {
                        const __m512i t16 = _mm512_cvtepu8_epi16(h ? _mm512_extracti64x4_epi64(t, 1)
                                                                   : _mm512_castsi512_si256(t));
                        const __m512i c16 = _mm512_cvtepu8_epi16(h ? _mm512_extracti64x4_epi64(c, 1)
                                                                   : _mm512_castsi512_si256(c));
                        __m512i blended;
                        if constexpr (BK == TPlan::TBlend::kMultiplyRGB8)
                            blended = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(t16, c16), full16), 8);
                        else
                            // 255 - ((255 - c) + (255 - t)) where that is positive.
                            blended = _mm512_max_epi16(_mm512_sub_epi16(_mm512_add_epi16(c16, t16), full16),
                                                       _mm512_setzero_si512());
                        halves[h] = _mm512_cvtepi16_epi8(blended);
                    }
                    r = _mm512_inserti64x4(_mm512_castsi256_si512(halves[0]), halves[1], 1);
                }
                _mm512_mask_storeu_epi8(d[k] + x, ink, r);
            }
        }
    }
}

bool HasWide()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    }();
    return has;
}

#define QEL_COLORATION_TARGET_AVX2 __attribute__((target("avx2")))

// The samples of one plane over a run, at consecutive bytes: the source
// itself where its pixels are one byte wide, else gathered into the buffer
// (kRun bytes), 16 at a time by byte shuffles where a pixel holds two to four
// bytes. The shuffles read only bytes between the run's first and last
// sample.
QEL_COLORATION_TARGET_AVX2 inline const uint8_t* RunSamples(const uint8_t* s, uint32_t colBytes, uint32_t offset,
                                                            uint32_t count, uint8_t* buffer)
{
    if (colBytes == 1)
        return s + offset;
    uint32_t x = 0;
    if (colBytes >= 2 && colBytes <= 4 && offset < colBytes && count >= 16) {
        // Byte i of the result is byte colBytes i + offset of the 16 pixels:
        // part j of the pixels' bytes gives those that fall in it.
        alignas(16) uint8_t masks[4][16];
        for (uint32_t j = 0; j < colBytes; ++j)
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t at = colBytes * i + offset;
                masks[j][i] = at >= 16 * j && at < 16 * (j + 1) ? static_cast<uint8_t>(at - 16 * j) : 0x80;
            }
        const uint32_t lastByte = (count - 1) * colBytes + offset;
        for (; x * colBytes + 16 * colBytes - 1 <= lastByte; x += 16) {
            const uint8_t* p = s + static_cast<size_t>(x) * colBytes;
            __m128i r = _mm_setzero_si128();
            for (uint32_t j = 0; j < colBytes; ++j)
                r = _mm_or_si128(r, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * j)),
                                                     _mm_load_si128(reinterpret_cast<const __m128i*>(masks[j]))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + x), r);
        }
    }
    for (; x < count; ++x)
        buffer[x] = s[static_cast<size_t>(x) * colBytes + offset];
    return buffer;
}

// Sixteen values below 256, held in the 32-bit lanes of two registers, as
// bytes in their order.
QEL_COLORATION_TARGET_AVX2 inline __m128i BytesOf(__m256i first, __m256i second)
{
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(first, second), 0xD8);
    return _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
}

// ChannelOverRun for the ink limit's grey function and the blends with
// tables, 16 pixels at a time in AVX2 registers: the same integers (the ink
// shares, worked out where the samples are not mapped and gathered where they
// are, and the coverage in 32 bits; the gradient colours gathered as one word
// per ink value; the blends in 16 bits or bytes), the pixels without ink
// keeping their colour as the plain loop keeps it. The pixels after the last
// whole group of 16 take the plain loop. Taken only where every share fits a
// byte, so that ink values stay within the tables.
template <TPlan::TBlend BK>
QEL_COLORATION_TARGET_AVX2 void ChannelOverRunAvx2(const TPlan& plan, const TPlan::TItem& a, const uint8_t* s,
                                                   uint32_t colBytes, uint32_t count, TRun& run)
{
    alignas(32) uint8_t buffer[kRun];
    const uint8_t* sample = RunSamples(s, colBytes, a.offset, count, buffer);
    const auto* shares = reinterpret_cast<const int*>(a.inkShare);
    const auto* colours = reinterpret_cast<const int*>(a.colourWords);
    const auto* pigment = reinterpret_cast<const int*>(a.pigment);
    const __m256i mi = _mm256_set1_epi32(static_cast<int>(plan.maxInk));
    const __m256i full = _mm256_set1_epi32(255);
    const __m256i full16 = _mm256_set1_epi16(255);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const bool byFormula = a.shareByFormula;
    const __m256i maximum = _mm256_set1_epi32(static_cast<int>(a.maximum));
    const __m256i density = _mm256_set1_epi32(static_cast<int>(plan.supportDensity));
    // Gathered colour words of four pixels to a lane: component by
    // component within the lane, then the lanes' components side by side.
    const __m256i transpose =
        _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10,
                         14, 3, 7, 11, 15);
    const __m256i sideBySide = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    uint8_t* d[3] = {run.d[0], run.d[1], run.d[2]};
    uint32_t x = 0;
    for (; x + 16 <= count; x += 16) {
        __m256i e[2], v[2];
        for (int h = 0; h < 2; ++h) {
            const uint32_t at = x + 8 * h;
            const __m256i index =
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sample + at)));
            __m256i share;
            if (byFormula) {
                const __m256i t = _mm256_sub_epi32(full, index);
                const __m256i u = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(t, maximum), full), 8);
                share = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(u, density), full), 8);
            } else {
                share = _mm256_i32gather_epi32(shares, index, 4);
            }
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run.Q + at));
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run.P + at));
            e[h] = _mm256_min_epu32(_mm256_sub_epi32(mi, q), share);
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(run.P + at),
                _mm256_sub_epi32(_mm256_add_epi32(e[h], p),
                                 _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(e[h], p), full), 8)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.Q + at), _mm256_add_epi32(q, e[h]));
            v[h] = _mm256_sub_epi32(full, e[h]);
        }
        if constexpr (BK == TPlan::TBlend::kPigmentRGB8) {
            // The table holds d itself for the no-ink value.
            for (int k = 0; k < 3; ++k) {
                __m256i r[2];
                for (int h = 0; h < 2; ++h) {
                    const __m256i c =
                        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d[k] + x + 8 * h)));
                    const __m256i at = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(v[h], 8), c),
                                                        _mm256_set1_epi32(65536 * k));
                    r[h] = _mm256_and_si256(_mm256_i32gather_epi32(pigment, at, 1), byte);
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d[k] + x), BytesOf(r[0], r[1]));
            }
        } else {
            const __m128i noInk = _mm_cmpeq_epi8(BytesOf(e[0], e[1]), _mm_setzero_si128());
            __m256i g[2];
            for (int h = 0; h < 2; ++h)
                g[h] = _mm256_permutevar8x32_epi32(
                    _mm256_shuffle_epi8(_mm256_i32gather_epi32(colours, v[h], 4), transpose), sideBySide);
            // Components 0 and 2 of the 16 pixels in the two lanes of one
            // register, component 1 in the low lane of the other.
            const __m256i t02 = _mm256_unpacklo_epi64(g[0], g[1]);
            const __m256i t1 = _mm256_unpackhi_epi64(g[0], g[1]);
            const __m128i t[3] = {_mm256_castsi256_si128(t02), _mm256_castsi256_si128(t1),
                                  _mm256_extracti128_si256(t02, 1)};
            for (int k = 0; k < 3; ++k) {
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d[k] + x));
                __m128i r = t[k];
                if constexpr (BK == TPlan::TBlend::kMultiplyRGB8) {
                    const __m256i product = _mm256_srli_epi16(
                        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(t[k]), _mm256_cvtepu8_epi16(c)),
                                         full16),
                        8);
                    r = _mm_packus_epi16(_mm256_castsi256_si128(product), _mm256_extracti128_si256(product, 1));
                } else if constexpr (BK == TPlan::TBlend::kAddRGB8) {
                    // 255 - ((255 - c) + (255 - t)) where that is positive.
                    r = _mm_subs_epu8(c, _mm_xor_si128(t[k], _mm_set1_epi8(-1)));
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d[k] + x), _mm_blendv_epi8(r, c, noInk));
            }
        }
    }
    ChannelOverRange<TPlan::TGray::kMaxInk8, BK>(plan, a, s, colBytes, x, count, run);
}

// A run's three components written out to pixels of colBytes bytes,
// component c at c planeBytes from the pixel's start: 16 pixels at a time by
// byte shuffles where the pixels are three packed bytes, the rest one by one.
QEL_COLORATION_TARGET_AVX2 void PutRunAvx2(const TRun& run, uint32_t count, uint8_t* d, uint32_t colBytes,
                                           uint32_t planeBytes)
{
    uint32_t x = 0;
    if (colBytes == 3 && planeBytes == 1 && count >= 16) {
        // Byte i of part j of the 16 pixels' 48 bytes is component (16 j +
        // i) mod 3 of pixel (16 j + i) / 3.
        alignas(16) uint8_t masks[3][3][16];
        for (uint32_t j = 0; j < 3; ++j)
            for (uint32_t k = 0; k < 3; ++k)
                for (uint32_t i = 0; i < 16; ++i) {
                    const uint32_t at = 16 * j + i;
                    masks[j][k][i] = at % 3 == k ? static_cast<uint8_t>(at / 3) : 0x80;
                }
        for (; x + 16 <= count; x += 16) {
            __m128i c[3];
            for (uint32_t k = 0; k < 3; ++k)
                c[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.d[k] + x));
            for (uint32_t j = 0; j < 3; ++j) {
                __m128i part = _mm_setzero_si128();
                for (uint32_t k = 0; k < 3; ++k)
                    part = _mm_or_si128(
                        part, _mm_shuffle_epi8(c[k], _mm_load_si128(reinterpret_cast<const __m128i*>(masks[j][k]))));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * static_cast<size_t>(x) + 16 * j), part);
            }
        }
    }
    for (; x < count; ++x) {
        uint8_t* px = d + static_cast<size_t>(x) * colBytes;
        px[0] = run.d[0][x];
        px[planeBytes] = run.d[1][x];
        px[2 * planeBytes] = run.d[2][x];
    }
}

// A run's three components taken from the source pixels (the Copy base).
QEL_COLORATION_TARGET_AVX2 void TakeRunAvx2(const uint8_t* s, uint32_t count, uint32_t colBytes,
                                            uint32_t planeBytes, TRun& run)
{
    for (uint32_t c = 0; c < 3; ++c) {
        const uint8_t* samples = RunSamples(s, colBytes, c * planeBytes, count, run.d[c]);
        if (samples != run.d[c])
            std::memcpy(run.d[c], samples, count);
    }
}

bool HasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    }();
    return has;
}
#endif

// The widest loops the runs may take (tests narrow it to compare them).
std::atomic<TColorationRunLoops> sWidest{TColorationRunLoops::kAvx512};

// The loops the processor has, up to the widest allowed.
TColorationRunLoops RunLoops()
{
    const TColorationRunLoops widest = sWidest.load(std::memory_order_relaxed);
#if defined(QEL_COLORATION_WIDE)
    if (widest >= TColorationRunLoops::kAvx512 && HasWide() && HasAvx2())
        return TColorationRunLoops::kAvx512;
    if (widest >= TColorationRunLoops::kAvx2 && HasAvx2())
        return TColorationRunLoops::kAvx2;
#else
    (void)widest;
#endif
    return TColorationRunLoops::kPlain;
}

// The wide run of a channel where the processor has one; null otherwise.
TChannelRunFn WideChannelRun(const TPlan::TItem& a, TColorationRunLoops loops)
{
#if defined(QEL_COLORATION_WIDE)
    if (a.grayKind != TPlan::TGray::kMaxInk8 || loops == TColorationRunLoops::kPlain)
        return nullptr;
    const bool avx512 = loops == TColorationRunLoops::kAvx512;
    switch (a.blendKind) {
    case TPlan::TBlend::kMultiplyRGB8:
        return avx512 ? ChannelOverRunWide<TPlan::TBlend::kMultiplyRGB8>
                      : ChannelOverRunAvx2<TPlan::TBlend::kMultiplyRGB8>;
    case TPlan::TBlend::kAddRGB8:
        return avx512 ? ChannelOverRunWide<TPlan::TBlend::kAddRGB8> : ChannelOverRunAvx2<TPlan::TBlend::kAddRGB8>;
    case TPlan::TBlend::kPigmentRGB8:
        return avx512 ? ChannelOverRunWide<TPlan::TBlend::kPigmentRGB8>
                      : ChannelOverRunAvx2<TPlan::TBlend::kPigmentRGB8>;
    case TPlan::TBlend::kCorrosionRGB8:
        return avx512 ? ChannelOverRunWide<TPlan::TBlend::kCorrosionRGB8>
                      : ChannelOverRunAvx2<TPlan::TBlend::kCorrosionRGB8>;
    default:
        return nullptr;
    }
#else
    (void)a;
    (void)loops;
    return nullptr;
#endif
}

template <TPlan::TGray GK> constexpr TChannelRunFn ChannelRunOf(TPlan::TBlend blend)
{
    switch (blend) {
    case TPlan::TBlend::kMultiplyRGB8:
        return ChannelOverRun<GK, TPlan::TBlend::kMultiplyRGB8>;
    case TPlan::TBlend::kAddRGB8:
        return ChannelOverRun<GK, TPlan::TBlend::kAddRGB8>;
    case TPlan::TBlend::kPigmentRGB8:
        return ChannelOverRun<GK, TPlan::TBlend::kPigmentRGB8>;
    case TPlan::TBlend::kCorrosionRGB8:
        return ChannelOverRun<GK, TPlan::TBlend::kCorrosionRGB8>;
    case TPlan::TBlend::kBackground:
        return ChannelOverRun<GK, TPlan::TBlend::kBackground>;
    default:
        return nullptr;
    }
}

// The plain run function of a channel; null where the channel cannot run in
// runs.
TChannelRunFn PlainChannelRun(const TPlan::TItem& a)
{
    switch (a.grayKind) {
    case TPlan::TGray::kZero:
        return ChannelRunOf<TPlan::TGray::kZero>(a.blendKind);
    case TPlan::TGray::kFull8:
        return ChannelRunOf<TPlan::TGray::kFull8>(a.blendKind);
    case TPlan::TGray::kMaxInk8:
        return ChannelRunOf<TPlan::TGray::kMaxInk8>(a.blendKind);
    case TPlan::TGray::kCall:
        return ChannelRunOf<TPlan::TGray::kCall>(a.blendKind);
    default:
        return nullptr;
    }
}

// The run function of a channel, the wide one where the processor has it.
TChannelRunFn ChannelRun(const TPlan::TItem& a, TColorationRunLoops loops)
{
    const TChannelRunFn wide = WideChannelRun(a, loops);
    return wide ? wide : PlainChannelRun(a);
}

// One row of an RGB 8-bit source in runs of kRun pixels.
void ComposeRowInRuns(const TPlan& plan, const uint8_t* sRow, uint32_t colBytes, uint8_t* dRow,
                      const qelColor_IMAGERECT* dst, uint32_t width)
{
    TRun run;
    int32_t G[UChannelPixel::kStateWords] = {};
    uint32_t S[UChannelPixel::kStateWords] = {};
    const uint32_t dpb = dst->planeBytes;
    const uint32_t spb = plan.sourcePlaneBytes;
    for (uint32_t x0 = 0; x0 < width; x0 += kRun) {
        const uint32_t count = std::min(kRun, width - x0);
        const uint8_t* s = sRow + static_cast<size_t>(x0) * colBytes;
#if defined(QEL_COLORATION_WIDE)
        if (plan.baseKind == TPlan::TBase::kCopyRGB8 && plan.loops != TColorationRunLoops::kPlain) {
            TakeRunAvx2(s, count, colBytes, spb, run);
        } else
#endif
        if (plan.baseKind == TPlan::TBase::kCopyRGB8) {
            for (uint32_t x = 0; x < count; ++x)
                for (uint32_t c = 0; c < 3; ++c)
                    run.d[c][x] = s[static_cast<size_t>(x) * colBytes + c * spb];
        } else {
            std::memset(run.d, 255, sizeof run.d);
        }
        std::memset(run.P, 0, count * sizeof(uint32_t));
        std::memset(run.Q, 0, count * sizeof(uint32_t));
        run.back = nullptr;
        for (size_t i = 0; i < plan.items.size(); ++i)
            plan.runs[i](plan, plan.items[i], s, colBytes, count, run);
        uint8_t* d = dRow + static_cast<size_t>(x0) * dst->colBytes;
#if defined(QEL_COLORATION_WIDE)
        if (plan.loops != TColorationRunLoops::kPlain) {
            PutRunAvx2(run, count, d, dst->colBytes, dpb);
        } else
#endif
        {
            for (uint32_t x = 0; x < count; ++x) {
                uint8_t* px = d + static_cast<size_t>(x) * dst->colBytes;
                px[0] = run.d[0][x];
                px[dpb] = run.d[1][x];
                px[2 * dpb] = run.d[2][x];
            }
        }
        // The back functions of RGB 8 bits read only the coverage.
        if (run.back)
            for (uint32_t x = 0; x < count; ++x)
                plan.back(nullptr, run.P[x], d + static_cast<size_t>(x) * dst->colBytes, dpb, S, G,
                          plan.backComponents, run.back);
    }
}

// --- The loops ------------------------------------------------------------------------------------

template <typename T, typename O, bool Cached>
void ComposeRect(const TPlan& plan, const qelColor_IMAGERECT* src, const qelColor_IMAGERECT* dst,
                 NColorationFilterCache* cache)
{
    int32_t G[UChannelPixel::kStateWords] = {};
    uint32_t S[UChannelPixel::kStateWords] = {};
    G[0] = plan.simulationMode;
    G[1] = plan.darkenWord;
    const uint32_t dpb = dst->planeBytes;
    const uint32_t count = plan.n;
    const uint32_t* keys = plan.keyOffsets.data();
    const size_t keyCount = plan.keyOffsets.size();
    alignas(8) uint8_t last[NColorationFilterCache::kMaxResultBytes] = {};
    uint64_t lastKey = 0;
    bool haveLast = false;
    // The cache keeps its place while a window of lookups costs less than
    // composing the same pixels without it (plan.pixelCost each): a lookup
    // costs kLookupCost, and a miss composes its pixel alone on top of it.
    // Past a window that did not pay (colours that do not repeat here), the
    // rest of the rectangle is composed without the cache. The decision
    // counts lookups and misses only, so the same rectangles take the same
    // paths; either path writes the same bytes.
    constexpr uint32_t kWindow = 1024;
    bool caching = Cached;
    uint64_t lookups = 0;
    uint64_t missesBefore = cache ? cache->Misses() : 0;
    const bool runs = plan.rows && sizeof(T) == 1;
    const uint32_t width = src->width;
    const uint32_t colBytes = src->colBytes;

    // Results hold the composition's components packed, as O samples.
    const auto put = [&](uint8_t* d, const uint8_t* result) {
        for (uint32_t c = 0; c < count; ++c)
            *reinterpret_cast<O*>(d + c * dpb) = reinterpret_cast<const O*>(result)[c];
    };
    const auto take = [&](const uint8_t* d, uint8_t* result) {
        for (uint32_t c = 0; c < count; ++c)
            reinterpret_cast<O*>(result)[c] = *reinterpret_cast<const O*>(d + c * dpb);
    };

    for (uint32_t y = 0; y < src->height; ++y) {
        const uint8_t* sRow = static_cast<const uint8_t*>(src->data) + static_cast<size_t>(y) * src->rowBytes;
        uint8_t* dRow = static_cast<uint8_t*>(dst->data) + static_cast<size_t>(y) * dst->rowBytes;
        const int32_t py = dst->top + static_cast<int32_t>(y);
        uint32_t x = 0;
        while (x < width) {
            if (!caching && runs) {
                ComposeRowInRuns(plan, sRow + static_cast<size_t>(x) * colBytes, colBytes,
                                 dRow + static_cast<size_t>(x) * dst->colBytes, dst, width - x);
                break;
            }
            // Cached pixels go in steps of a run, so that the cache can give
            // way to the runs within a row.
            const uint32_t end = caching ? std::min(width, x + kRun) : width;
            for (; x < end; ++x) {
                const uint8_t* s = sRow + static_cast<size_t>(x) * colBytes;
                uint8_t* d = dRow + static_cast<size_t>(x) * dst->colBytes;
                const int32_t px = dst->left + static_cast<int32_t>(x);
                if (caching) {
                    uint64_t key = 0;
                    for (size_t k = 0; k < keyCount; ++k)
                        key = (key << (8 * sizeof(T))) | *reinterpret_cast<const T*>(s + keys[k]);
                    ++lookups;
                    if (haveLast && key == lastKey) {
                        put(d, last);
                        continue;
                    }
                    if (const uint8_t* found = cache->Find(key)) {
                        put(d, found);
                        take(d, last);
                    } else {
                        ComposePixel<T>(plan, s, d, dpb, S, G, px, py);
                        take(d, last);
                        cache->Store(key, last);
                    }
                    lastKey = key;
                    haveLast = true;
                } else {
                    ComposePixel<T>(plan, s, d, dpb, S, G, px, py);
                }
            }
            if (caching && lookups >= kWindow) {
                const uint64_t misses = cache->Misses() - missesBefore;
                if (lookups * kLookupCost + misses * kComposeCost > lookups * plan.pixelCost)
                    caching = false;
                lookups = 0;
                missesBefore = cache->Misses();
            }
        }
    }
}

} // namespace

void NColorationFilter::_planComposition(const qelColor_IMAGERECT* S)
{
    TPlan& plan = *_plan;
    const int slot = S->depth == 16 ? 1 : 0;
    plan.items.clear();
    plan.base = _base;
    plan.simulation = _simulation;
    plan.back = _back;
    plan.n = _compComponents;
    plan.supportDensity = _supportDensity;
    plan.maxInk = _maxInk;
    plan.darkPredominance = _darkPredominance;
    plan.simulationMode = _simulationMode;
    plan.darkenWord = _darkenWord;
    plan.sourcePlaneBytes = S->planeBytes;
    plan.simulationNone = _simulation == UCompositionPixel::_atomicFilter_None_ANY_FN;
    plan.baseKind = _compComponents != 3                                      ? TPlan::TBase::kCall
                    : _base == UCompositionPixel::_atomicFilter_White_RGB8_FN ? TPlan::TBase::kWhiteRGB8
                    : _base == UCompositionPixel::_atomicFilter_Copy_RGB8_FN  ? TPlan::TBase::kCopyRGB8
                                                                              : TPlan::TBase::kCall;
    // The simulation bookkeeping of the RGB functions does nothing outside
    // modes 1 and 2; only then do the inline blends leave it out.
    const bool plainRgb8 = _compDepth == 8 && _simulationMode != 1 && _simulationMode != 2;
    bool cacheable = BaseResetsState(_base) && (_compDepth == 8 || _compDepth == 16);
    bool ownGray = true;

    for (uint32_t i = 0; i < _filtersCount; ++i) {
        const NColorChannelFilter* channel = _filters[i];
        const int plane = channel->PlaneIndex() + channel->PlaneShift();
        // A plane outside the source's pixel takes no part (a negative one
        // would read before it).
        if (plane < 0 || plane >= S->planes)
            continue;
        TPlan::TItem item;
        item.map = channel->MapFunction(slot);
        item.gray = channel->GrayFunction(slot);
        item.color = channel->ColorFunction();
        if (!item.map || !item.gray || !item.color)
            continue;
        item.plane = static_cast<uint32_t>(plane);
        item.offset = static_cast<uint32_t>(plane) * S->planeBytes;
        item.toneMap = channel->ToneMap();
        item.maximum = channel->Maximum();
        item.opacity = channel->Opacity();
        item.components = channel->Components();
        item.data = channel->FilterData();
        const int32_t* key = channel->SortKey();
        std::copy(key, key + 3, item.key);

        if (slot == 0)
            item.mapKind = TPlan::TMap::kTable; // filled below, once the items stand
        else if (item.map == UChannelPixel::_atomicGray_None_MAP16_FN)
            item.mapKind = TPlan::TMap::kNone;
        else if (item.map == UChannelPixel::_atomicGray_MapLut_MAP16_FN)
            item.mapKind = TPlan::TMap::kLut16;

        using UCP = UChannelPixel;
        if (item.gray == UCP::_atomicGray_Zero_GRAY8_FN || item.gray == UCP::_atomicGray_Zero_GRAY16_FN)
            item.grayKind = TPlan::TGray::kZero;
        else if (item.gray == UCP::_atomicGray_MaxInk255_GRAY8_FN)
            item.grayKind = TPlan::TGray::kFull8;
        else if (item.gray == UCP::_atomicGray_MaxInk255_GRAY16_FN)
            item.grayKind = TPlan::TGray::kFull16;
        else if (item.gray == UCP::_atomicGray_MaxInk_GRAY8_FN)
            item.grayKind = TPlan::TGray::kMaxInk8;
        else if (item.gray == UCP::_atomicGray_MaxInk_GRAY16_FN)
            item.grayKind = TPlan::TGray::kMaxInk16;

        if (plainRgb8 && item.components == 3) {
            if (item.color == UCP::_atomicColor_FilterMultiply_RGB8_FN)
                item.blendKind = TPlan::TBlend::kMultiplyRGB8;
            else if (item.color == UCP::_atomicColor_FilterAdd_RGB8_FN)
                item.blendKind = TPlan::TBlend::kAddRGB8;
            else if (item.color == UCP::_atomicColor_FilterPigment_RGB8_FN)
                item.blendKind = TPlan::TBlend::kPigmentRGB8;
            else if (item.color == UCP::_atomicColor_FilterCorrosion_RGB8_FN)
                item.blendKind = TPlan::TBlend::kCorrosionRGB8;
        }
        if (item.color == UCP::_atomicColor_Background_ANY_FN)
            item.blendKind = TPlan::TBlend::kBackground;

        // Outside functions (texture) may read the pixel's position or data
        // of their own: their results are not kept.
        const int grayCode = channel->GrayCode(slot);
        const int colorCode = channel->ColorCode();
        // Runs call a channel's grey function in another order than pixel by
        // pixel: only the system's own functions, which keep no state.
        if (grayCode < 0 || UCP::GrayFunction(grayCode) != item.gray)
            ownGray = false;
        // ... and only the 8-bit ones, whose ink values stay within the
        // 256 entries of the tables the runs read.
        if (grayCode < 1 || grayCode > 4)
            ownGray = false;
        if (grayCode < 0 || colorCode < 0 || UCP::GrayFunction(grayCode) != item.gray ||
            UCP::ColorFunction(colorCode) != item.color || item.data != channel->Table())
            cacheable = false;
        plan.items.push_back(item);
    }

    // The map of an 8-bit source is a function of the sample alone: its 256
    // results are worked out by the map itself.
    if (slot == 0) {
        plan.mapped.resize(plan.items.size() * 256);
        for (size_t i = 0; i < plan.items.size(); ++i) {
            TPlan::TItem& item = plan.items[i];
            uint32_t* table = plan.mapped.data() + i * 256;
            for (uint32_t s = 0; s < 256; ++s) {
                uint32_t v = s;
                item.map(v, item.toneMap);
                table[s] = v;
            }
            item.mapped = table;
        }
    }
    plan.backComponents = plan.items.empty() ? _compComponents : plan.items.front().components;

    // Runs: nothing carried from pixel to pixel is read (no simulation; a
    // base that starts each pixel afresh, the pigment colour and darkest
    // lightness then unread), every channel inline, back functions that read
    // only the coverage.
    plan.runs.clear();
    plan.rows = slot == 0 && ownGray && plainRgb8 && _compComponents == 3 && plan.simulationNone &&
                plan.baseKind != TPlan::TBase::kCall &&
                (_back == UCompositionPixel::_atomicFilter_Background_ANY_FN ||
                 _back == UCompositionPixel::_atomicFilter_BackPigment_RGB8_FN ||
                 _back == UCompositionPixel::_atomicFilter_BackCorrosion_RGB8_FN);
    const TColorationRunLoops loops = RunLoops();
    plan.loops = loops;
    for (const TPlan::TItem& item : plan.items) {
        const TPlan::TChannelRunFn run = ChannelRun(item, loops);
        if (plan.rows && std::any_of(item.mapped, item.mapped + 256, [](uint32_t v) { return v > 255; }))
            plan.rows = false;
        if (!run || (item.blendKind != TPlan::TBlend::kBackground && item.components != 3))
            plan.rows = false;
        plan.runs.push_back(run);
    }
    if (plan.rows)
        _planRuns();
    bool wideRuns = plan.rows && !plan.items.empty();
    for (size_t i = 0; wideRuns && i < plan.items.size(); ++i)
        wideRuns = WideChannelRun(plan.items[i], loops) != nullptr &&
                   plan.runs[i] == WideChannelRun(plan.items[i], loops);
    plan.pixelCost = !plan.rows                               ? kComposeCost
                     : !wideRuns                              ? kPlainRunCost
                     : loops == TColorationRunLoops::kAvx512 ? kAvx512RunCost
                                                              : kAvx2RunCost;

    // The cache key: every plane the pixel's result reads, each once.
    plan.keyOffsets.clear();
    std::vector<uint32_t> planes;
    if (CopiesSource(_base))
        for (uint32_t c = 0; c < _compComponents; ++c)
            planes.push_back(c);
    for (const TPlan::TItem& item : plan.items)
        planes.push_back(item.plane);
    std::sort(planes.begin(), planes.end());
    planes.erase(std::unique(planes.begin(), planes.end()), planes.end());
    const uint32_t sampleBytes = S->depth / 8u;
    if (planes.size() * sampleBytes * 8 > 64)
        cacheable = false;
    for (uint32_t p : planes)
        plan.keyOffsets.push_back(p * S->planeBytes);
    plan.resultBytes = _compComponents * (_compDepth / 8u);
    if (plan.resultBytes == 0 || plan.resultBytes > NColorationFilterCache::kMaxResultBytes)
        cacheable = false;
    plan.cacheable = cacheable;

    plan.signature.clear();
    if (cacheable) {
        auto& sig = plan.signature;
        sig.insert(sig.end(), {FunctionBits(_base), FunctionBits(_simulation), FunctionBits(_back),
                               _compComponents, _compDepth, S->depth, static_cast<uint64_t>(_simulationMode),
                               static_cast<uint64_t>(_darkenWord), _supportDensity, _maxInk,
                               _darkPredominance, plan.backComponents});
        for (uint32_t p : planes)
            sig.push_back(p);
        for (const TPlan::TItem& item : plan.items)
            sig.insert(sig.end(),
                       {item.plane, FunctionBits(item.map), FunctionBits(item.gray), FunctionBits(item.color),
                        Bits(item.toneMap), item.maximum, DoubleBits(item.opacity), item.components,
                        Bits(item.data), static_cast<uint64_t>(static_cast<uint32_t>(item.key[0])),
                        static_cast<uint64_t>(static_cast<uint32_t>(item.key[1])),
                        static_cast<uint64_t>(static_cast<uint32_t>(item.key[2]))});
    }
}

void NColorationFilter::_planRuns()
{
    TPlan& plan = *_plan;
    plan.shares.resize(plan.items.size() * 256);
    plan.shareBytes.assign(plan.items.size() * 256, 0);
    plan.colourBytes.assign(plan.items.size() * 3 * 256, 0);
    plan.colourWords.assign(plan.items.size() * 256, 0);
    for (size_t i = 0; i < plan.items.size(); ++i) {
        TPlan::TItem& item = plan.items[i];
        uint32_t* share = plan.shares.data() + i * 256;
        for (uint32_t s = 0; s < 256; ++s) {
            const uint32_t t = 255 - item.mapped[s];
            share[s] = ((((t * item.maximum + 255) >> 8) * plan.supportDensity) + 255) >> 8;
        }
        item.inkShare = share;
        // Without a tone curve (or with one that leaves every share as it
        // is) the wide loops work the shares out instead of reading them.
        item.shareByFormula = true;
        for (uint32_t s = 0; s < 256; ++s)
            item.shareByFormula = item.shareByFormula &&
                                  share[s] == ((((255 - s) * item.maximum + 255) >> 8) * plan.supportDensity + 255) >> 8;
        // The wide runs read shares as bytes: where one does not fit, the
        // channel takes the plain run.
        uint8_t* shareBytes = plan.shareBytes.data() + i * 256;
        bool bytes = true;
        for (uint32_t s = 0; s < 256; ++s) {
            bytes = bytes && share[s] <= 255;
            shareBytes[s] = static_cast<uint8_t>(share[s]);
        }
        item.shareBytes = shareBytes;
        if (!bytes)
            plan.runs[i] = PlainChannelRun(item);
        if (item.blendKind == TPlan::TBlend::kMultiplyRGB8 || item.blendKind == TPlan::TBlend::kAddRGB8 ||
            item.blendKind == TPlan::TBlend::kCorrosionRGB8) {
            uint8_t* colour = plan.colourBytes.data() + i * 3 * 256;
            const uint8_t* table = static_cast<const uint8_t*>(item.data);
            uint32_t* words = plan.colourWords.data() + i * 256;
            for (uint32_t v = 0; v < 256; ++v) {
                words[v] = 0;
                for (uint32_t c = 0; c < 3; ++c) {
                    const uint8_t component = table[static_cast<size_t>(item.components) * v + c];
                    colour[c * 256 + v] = component;
                    words[v] |= static_cast<uint32_t>(component) << (8 * c);
                }
            }
            item.colourBytes = colour;
            item.colourWords = words;
        }
        if (item.blendKind != TPlan::TBlend::kPigmentRGB8)
            continue;
        const uint8_t* t0 = static_cast<const uint8_t*>(item.data);
        const uint64_t opacity = DoubleBits(item.opacity);
        TPlan::TPigment* found = nullptr;
        for (const auto& pigment : plan.pigments)
            if (pigment->t0[0] == t0[0] && pigment->t0[1] == t0[1] && pigment->t0[2] == t0[2] &&
                pigment->opacity == opacity)
                found = pigment.get();
        if (!found) {
            if (plan.pigments.size() >= TPlan::kPigmentTables)
                plan.pigments.clear();
            auto pigment = std::make_unique<TPlan::TPigment>();
            pigment->t0[0] = t0[0];
            pigment->t0[1] = t0[1];
            pigment->t0[2] = t0[2];
            pigment->opacity = opacity;
            pigment->table.resize(3 * 65536 + 4);
            // Each entry is what the Pigment function writes for the
            // component, d and ink value; d itself where there is no ink.
            uint8_t pixel[3];
            uint32_t S[UChannelPixel::kStateWords] = {};
            int32_t G[UChannelPixel::kStateWords] = {};
            for (uint32_t v = 0; v < 256; ++v)
                for (uint32_t d = 0; d < 256; ++d) {
                    pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(d);
                    PigmentRGB8(v, pixel, 1, S, G, item.opacity, t0);
                    for (uint32_t c = 0; c < 3; ++c)
                        pigment->table[c * 65536 + v * 256 + d] = pixel[c];
                }
            found = pigment.get();
            plan.pigments.push_back(std::move(pigment));
        }
        item.pigment = found->table.data();
    }
}

int32_t NColorationFilter::_composeKernel(NColorationFilter* f, qelColor_IMAGERECT* S, qelColor_IMAGERECT* D)
{
    if (!f->_plan)
        f->_plan = std::make_unique<NColorationKernelPlan>();
    f->_planComposition(S);
    const TPlan& plan = *f->_plan;
    const bool cached =
        f->_cacheResults && plan.cacheable && f->_cache.Begin(plan.signature, plan.resultBytes);
    using TKernel =
        void (*)(const TPlan&, const qelColor_IMAGERECT*, const qelColor_IMAGERECT*, NColorationFilterCache*);
    TKernel kernel = nullptr;
    if (S->depth == 16)
        kernel = !cached               ? ComposeRect<uint16_t, uint8_t, false>
                 : f->_compDepth == 16 ? ComposeRect<uint16_t, uint16_t, true>
                                       : ComposeRect<uint16_t, uint8_t, true>;
    else
        kernel = !cached               ? ComposeRect<uint8_t, uint8_t, false>
                 : f->_compDepth == 16 ? ComposeRect<uint8_t, uint16_t, true>
                                       : ComposeRect<uint8_t, uint8_t, true>;
    kernel(plan, S, D, &f->_cache);
    return 0;
}

TColorationRunLoops SetWidestColorationRunLoops(TColorationRunLoops widest)
{
    sWidest.store(widest, std::memory_order_relaxed);
    return RunLoops();
}
