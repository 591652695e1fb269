// Throughput of qelCMM_ConvertColors on 8-bit sRGB rows, against a plain
// Little CMS transform between the same profiles measured in the same run.
#include "qelCMM.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 4096;

const std::vector<uint8_t>& row()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(3 * kWidth);
        std::mt19937 random(1);
        for (auto& v : p)
            v = static_cast<uint8_t>(random());
        return p;
    }();
    return pixels;
}

void countPixels(benchmark::State& state)
{
    state.counters["Mpx"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth / 1e6,
                                               benchmark::Counter::kIsRate);
}

void viaQelCmm(benchmark::State& state, int standardTarget, int format, int intent, size_t pixelBytes)
{
    qelCMM_Profile profiles[2] = {qelCMM_LoadStandardProfile(2), qelCMM_LoadStandardProfile(standardTarget)};
    const int intents[1] = {intent};
    qelCMM_Transform t = qelCMM_CreateProfileColorTrans(profiles, intents, 2, 0, 0, nullptr);
    std::vector<uint8_t> out(pixelBytes * kWidth);
    for (auto _ : state) {
        qelCMM_ConvertColors(t, row().data(), qelCMM_RGB8, out.data(), format, kWidth, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    countPixels(state);
    qelCMM_CloseTransform(&t, nullptr);
    qelCMM_CloseProfile(&profiles[0]);
    qelCMM_CloseProfile(&profiles[1]);
}

// The same profiles' bytes, opened and linked by Little CMS alone.
void viaLittleCms(benchmark::State& state, int standardTarget, cmsUInt32Number format, int intent,
                  size_t pixelBytes)
{
    cmsHPROFILE handles[2];
    for (int i = 0; i < 2; ++i) {
        qelCMM_Profile p = qelCMM_LoadStandardProfile(i == 0 ? 2 : standardTarget);
        uint64_t size = 0;
        const void* bytes = nullptr;
        qelCMM_GetProfileInformation(p, qelCMM_InfoDataSize, &size, sizeof size);
        qelCMM_GetProfileInformation(p, qelCMM_InfoDataAddress, &bytes, sizeof bytes);
        handles[i] = cmsOpenProfileFromMem(bytes, static_cast<cmsUInt32Number>(size));
        qelCMM_CloseProfile(&p);
    }
    cmsHTRANSFORM t =
        cmsCreateTransform(handles[0], TYPE_RGB_8, handles[1], format, intent, cmsFLAGS_NOCACHE);
    std::vector<uint8_t> out(pixelBytes * kWidth);
    for (auto _ : state) {
        cmsDoTransform(t, row().data(), out.data(), kWidth);
        benchmark::DoNotOptimize(out.data());
    }
    countPixels(state);
    cmsDeleteTransform(t);
    cmsCloseProfile(handles[0]);
    cmsCloseProfile(handles[1]);
}

} // namespace

BENCHMARK_CAPTURE(viaQelCmm, SrgbToCmyk8, 7, qelCMM_CMYK8, qelCMM_IntentPerceptual, 4);
BENCHMARK_CAPTURE(viaLittleCms, SrgbToCmyk8, 7, TYPE_CMYK_8, INTENT_PERCEPTUAL, 4);
BENCHMARK_CAPTURE(viaQelCmm, SrgbToLab8, 0, qelCMM_LabPS, qelCMM_IntentRelative, 3);
BENCHMARK_CAPTURE(viaLittleCms, SrgbToLab8, 0, TYPE_Lab_8, INTENT_RELATIVE_COLORIMETRIC, 3);
// Formats that are unpacked around Little CMS: float CMYK (scaled) and packed LabQ.
BENCHMARK_CAPTURE(viaQelCmm, SrgbToCmykFloat, 7, qelCMM_CMYKFloat, qelCMM_IntentPerceptual, 16);
BENCHMARK_CAPTURE(viaQelCmm, SrgbToLabQ, 0, qelCMM_LabQ, qelCMM_IntentRelative, 4);
