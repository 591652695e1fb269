// Throughput of qelCMM_ConvertColors on rows of random pixels, against a
// plain Little CMS transform between the same profiles measured in the same
// run; and one qelCMM transform shared by one and by eight threads. CMYK to
// sRGB runs on one and on eight threads, each with a transform of its own;
// every case prints the process's resident high-water mark (peak_MB).
//
// Smallest case: --benchmark_filter=.
#include "PeakMemory.h"
#include "qelCMM.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 4096;
constexpr int kSrgb = 2, kLab = 0, kCmyk = 7; // standard profile indices

// One conversion, in qelCMM's formats and in Little CMS's.
struct TCase {
    int source, target; // standard profiles
    int intent;         // ours
    int inFormat, outFormat;
    cmsUInt32Number lcmsIn, lcmsOut;
    size_t inBytes, outBytes; // per pixel
    bool floatIn = false;     // pixels of random floats 0..1 instead of random bytes
};

const TCase kSrgbToCmyk8{
    kSrgb, kCmyk, qelCMM_IntentPerceptual, qelCMM_RGB8, qelCMM_CMYK8, TYPE_RGB_8, TYPE_CMYK_8, 3, 4};
const TCase kSrgbToLab8{kSrgb, kLab, qelCMM_IntentRelative, qelCMM_RGB8, qelCMM_LabPS, TYPE_RGB_8, TYPE_Lab_8,
                        3,     3};
const TCase kCmykToSrgb8{
    kCmyk, kSrgb, qelCMM_IntentPerceptual, qelCMM_CMYK8, qelCMM_RGB8, TYPE_CMYK_8, TYPE_RGB_8, 4, 3};
const TCase kSrgbToCmyk16{
    kSrgb, kCmyk, qelCMM_IntentPerceptual, qelCMM_RGB16, qelCMM_CMYK16, TYPE_RGB_16, TYPE_CMYK_16, 6, 8};
// Float CMYK is 0..1 for us, 0..100 for Little CMS: the same bytes' worth.
const TCase kSrgbToCmykFloat{
    kSrgb, kCmyk, qelCMM_IntentPerceptual, qelCMM_RGB8, qelCMM_CMYKFloat, TYPE_RGB_8, TYPE_CMYK_FLT, 3, 16};
const TCase kSrgbFloatToCmyk16{
    kSrgb, kCmyk, qelCMM_IntentPerceptual, qelCMM_RGBFloat, qelCMM_CMYK16, TYPE_RGB_FLT, TYPE_CMYK_16, 12,
    8,     true};
const TCase kSrgbToLabQ{kSrgb, kLab, qelCMM_IntentRelative, qelCMM_RGB8, qelCMM_LabQ, TYPE_RGB_8, 0, 3, 4};
// Floats on both sides: ours convert exactly, through Little CMS's
// unoptimised float transform, beside Little CMS's own float transform.
const TCase kSrgbFloatToLabFloat{
    kSrgb, kLab, qelCMM_IntentRelative, qelCMM_RGBFloat, qelCMM_LabFloat, TYPE_RGB_FLT, TYPE_Lab_FLT, 12,
    12,    true};
const TCase kSrgbFloatToCmykFloat{
    kSrgb, kCmyk, qelCMM_IntentPerceptual, qelCMM_RGBFloat, qelCMM_CMYKFloat, TYPE_RGB_FLT, TYPE_CMYK_FLT, 12,
    16,    true};
const TCase kCmykFloatToSrgbFloat{
    kCmyk, kSrgb, qelCMM_IntentPerceptual, qelCMM_CMYKFloat, qelCMM_RGBFloat, TYPE_CMYK_FLT, TYPE_RGB_FLT, 16,
    12,    true};

const std::vector<uint8_t>& randomBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(8 * kWidth);
        std::mt19937 random(1);
        for (auto& v : b)
            v = static_cast<uint8_t>(random());
        return b;
    }();
    return bytes;
}

const std::vector<float>& randomFloats()
{
    static const std::vector<float> floats = [] {
        std::vector<float> f(4 * kWidth);
        std::mt19937 random(1);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (auto& v : f)
            v = unit(random);
        return f;
    }();
    return floats;
}

const void* pixelsOf(const TCase& c)
{
    return c.floatIn ? static_cast<const void*>(randomFloats().data()) : randomBytes().data();
}

void countPixels(benchmark::State& state)
{
    state.counters["Mpx"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth / 1e6,
                                               benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = benchmark::Counter(qelbench::PeakSinceResetMB(), benchmark::Counter::kAvgThreads);
}

qelCMM_Transform makeTransform(const TCase& c)
{
    qelCMM_Profile profiles[2] = {qelCMM_LoadStandardProfile(c.source), qelCMM_LoadStandardProfile(c.target)};
    const int intents[1] = {c.intent};
    qelCMM_Transform t = qelCMM_CreateProfileColorTrans(profiles, intents, 2, 0, 0, nullptr);
    qelCMM_CloseProfile(&profiles[0]);
    qelCMM_CloseProfile(&profiles[1]);
    return t;
}

void viaQelCmm(benchmark::State& state, TCase c)
{
    qelCMM_Transform t = makeTransform(c);
    std::vector<uint8_t> out(c.outBytes * kWidth);
    // The first conversion samples the transform's grid: not part of the rate.
    qelCMM_ConvertColors(t, pixelsOf(c), c.inFormat, out.data(), c.outFormat, 1, nullptr);
    for (auto _ : state) {
        qelCMM_ConvertColors(t, pixelsOf(c), c.inFormat, out.data(), c.outFormat, kWidth, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    countPixels(state);
    qelCMM_CloseTransform(&t, nullptr);
}

// A standard profile's bytes opened by Little CMS.
cmsHPROFILE openInLittleCms(int standard)
{
    qelCMM_Profile p = qelCMM_LoadStandardProfile(standard);
    uint64_t size = 0;
    const void* bytes = nullptr;
    qelCMM_GetProfileInformation(p, qelCMM_InfoDataSize, &size, sizeof size);
    qelCMM_GetProfileInformation(p, qelCMM_InfoDataAddress, &bytes, sizeof bytes);
    cmsHPROFILE h = cmsOpenProfileFromMem(bytes, static_cast<cmsUInt32Number>(size));
    qelCMM_CloseProfile(&p);
    return h;
}

// The same profiles' bytes, opened and linked by Little CMS alone.
void viaLittleCms(benchmark::State& state, TCase c)
{
    cmsHPROFILE handles[2] = {openInLittleCms(c.source), openInLittleCms(c.target)};
    const cmsUInt32Number intent =
        c.intent == qelCMM_IntentRelative ? INTENT_RELATIVE_COLORIMETRIC : INTENT_PERCEPTUAL;
    cmsHTRANSFORM t =
        cmsCreateTransform(handles[0], c.lcmsIn, handles[1], c.lcmsOut, intent, cmsFLAGS_NOCACHE);
    // Little CMS's float inks are 0..100: the same colours as ours.
    std::vector<float> inks;
    const void* pixels = pixelsOf(c);
    if (T_FLOAT(c.lcmsIn) && T_COLORSPACE(c.lcmsIn) == PT_CMYK) {
        inks = randomFloats();
        for (float& v : inks)
            v *= 100.0f;
        pixels = inks.data();
    }
    std::vector<uint8_t> out(c.outBytes * kWidth);
    for (auto _ : state) {
        cmsDoTransform(t, pixels, out.data(), kWidth);
        benchmark::DoNotOptimize(out.data());
    }
    countPixels(state);
    cmsDeleteTransform(t);
    cmsCloseProfile(handles[0]);
    cmsCloseProfile(handles[1]);
}

// One colour a call, as colour records and colour differences convert:
// float sRGB to float Lab. The rate counts colours.
void singleColourViaQelCmm(benchmark::State& state)
{
    qelCMM_Transform t = makeTransform(kSrgbFloatToLabFloat);
    const float* colours = randomFloats().data();
    float lab[3];
    size_t i = 0;
    for (auto _ : state) {
        qelCMM_ConvertColors(t, colours + 3 * (i++ % kWidth), qelCMM_RGBFloat, lab, qelCMM_LabFloat, 1,
                             nullptr);
        benchmark::DoNotOptimize(lab);
    }
    state.counters["Mpx"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    qelCMM_CloseTransform(&t, nullptr);
}

void singleColourViaLittleCms(benchmark::State& state)
{
    cmsHPROFILE srgb = openInLittleCms(kSrgb), lab = openInLittleCms(kLab);
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_FLT, lab, TYPE_Lab_FLT, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_NOCACHE);
    const float* colours = randomFloats().data();
    float out[3];
    size_t i = 0;
    for (auto _ : state) {
        cmsDoTransform(t, colours + 3 * (i++ % kWidth), out, 1);
        benchmark::DoNotOptimize(out);
    }
    state.counters["Mpx"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    cmsDeleteTransform(t);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
}

// One transform for every thread of the run, as the image engine's worker
// threads share one.
void sharedTransform(benchmark::State& state)
{
    static const qelCMM_Transform shared = [] {
        qelCMM_Transform t = makeTransform(kSrgbToCmyk8);
        uint8_t pixel[4];
        qelCMM_ConvertColors(t, randomBytes().data(), qelCMM_RGB8, pixel, qelCMM_CMYK8, 1, nullptr);
        return t;
    }();
    std::vector<uint8_t> out(4 * kWidth);
    for (auto _ : state) {
        qelCMM_ConvertColors(shared, randomBytes().data(), qelCMM_RGB8, out.data(), qelCMM_CMYK8, kWidth,
                             nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    countPixels(state);
}

} // namespace

BENCHMARK_CAPTURE(viaQelCmm, SrgbToCmyk8, kSrgbToCmyk8);
BENCHMARK_CAPTURE(viaLittleCms, SrgbToCmyk8, kSrgbToCmyk8);
BENCHMARK_CAPTURE(viaQelCmm, SrgbToLab8, kSrgbToLab8);
BENCHMARK_CAPTURE(viaLittleCms, SrgbToLab8, kSrgbToLab8);
// Each thread with a transform of its own, on 1 and 8 threads.
BENCHMARK_CAPTURE(viaQelCmm, CmykToSrgb8, kCmykToSrgb8)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_CAPTURE(viaLittleCms, CmykToSrgb8, kCmykToSrgb8)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_CAPTURE(viaQelCmm, SrgbToCmyk16, kSrgbToCmyk16);
BENCHMARK_CAPTURE(viaLittleCms, SrgbToCmyk16, kSrgbToCmyk16);
BENCHMARK_CAPTURE(viaQelCmm, SrgbToCmykFloat, kSrgbToCmykFloat);
BENCHMARK_CAPTURE(viaLittleCms, SrgbToCmykFloat, kSrgbToCmykFloat);
// Packed LabQ, which Little CMS has no format for.
BENCHMARK_CAPTURE(viaQelCmm, SrgbFloatToCmyk16, kSrgbFloatToCmyk16);
BENCHMARK_CAPTURE(viaLittleCms, SrgbFloatToCmyk16, kSrgbFloatToCmyk16);
BENCHMARK_CAPTURE(viaQelCmm, SrgbToLabQ, kSrgbToLabQ);
BENCHMARK_CAPTURE(viaQelCmm, SrgbFloatToLabFloat, kSrgbFloatToLabFloat);
BENCHMARK_CAPTURE(viaLittleCms, SrgbFloatToLabFloat, kSrgbFloatToLabFloat);
BENCHMARK_CAPTURE(viaQelCmm, SrgbFloatToCmykFloat, kSrgbFloatToCmykFloat);
BENCHMARK_CAPTURE(viaLittleCms, SrgbFloatToCmykFloat, kSrgbFloatToCmykFloat);
BENCHMARK_CAPTURE(viaQelCmm, CmykFloatToSrgbFloat, kCmykFloatToSrgbFloat);
BENCHMARK_CAPTURE(viaLittleCms, CmykFloatToSrgbFloat, kCmykFloatToSrgbFloat);
BENCHMARK(singleColourViaQelCmm)->Name("viaQelCmm/SingleSrgbFloatToLabFloat");
BENCHMARK(singleColourViaLittleCms)->Name("viaLittleCms/SingleSrgbFloatToLabFloat");
// Rates of all threads together, over wall-clock time.
BENCHMARK(sharedTransform)->Name("qelCMMShared/SrgbToCmyk8")->Threads(1)->Threads(8)->UseRealTime();
