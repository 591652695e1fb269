// The "ConvertProfile" transform taking an 8192 x 8192 sRGB image into a
// CMYK profile (saved from the colour-management framework's built-in),
// through a job object's transform manager, beside Little CMS's plain
// transform of the same pixels between the same two profiles (relative
// colorimetric with black-point compensation, as the transform's default),
// split in rows over as many threads, in the same run, on 1 and 8 threads.
// The transform's pipeline is computed into a sink that discards the pixels.
//
// Smallest case: --benchmark_filter=/8/
#include "NRipCMMConvertTransform.h"
#include "RipBenchJob.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipTransformManager.h"
#include "NXML.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include "qelCMM.h"
#include "RunFolder.h"

#include <lcms2.h>


#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSide = 8192;

struct Fixture {
    qelbench::TRunFolder folder{"qel-convert-bench-XXXXXX"};
    std::vector<uint8_t> pixels;
    std::string srgb, cmyk;
    QelVImage* image = nullptr;
};

std::string saved(const char* builtin, const std::string& path)
{
    qelCMM_Profile p = qelCMM_LoadProfileFromFile(builtin);
    qelCMM_SaveProfileToFile(p, path.c_str());
    qelCMM_CloseProfile(&p);
    return path;
}

Fixture& fixture()
{
    static Fixture f;
    static const bool ready = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0);
        f.srgb = saved("@sRGB", (f.folder.path() / "srgb.icc").string());
        f.cmyk = saved("@EuroscaleCoated", (f.folder.path() / "cmyk.icc").string());
        f.pixels.resize(size_t(kSide) * kSide * 3);
        for (size_t i = 0; i < f.pixels.size(); ++i)
            f.pixels[i] = uint8_t(i * 7 + i / 3);
        QelVImage borrowed(f.pixels.data(), kSide, kSide, 3, vips::VImage::FMTUCHAR);
        borrowed.image()->Type = VIPS_INTERPRETATION_sRGB;
        f.image = new QelVImage(borrowed.qelAssignCMM(f.srgb.c_str(), 0));
        return true;
    }();
    (void)ready;
    return f;
}

void BM_ConvertProfileTransform(benchmark::State& state)
{
    Fixture& f = fixture();
    qelbench::TRipBenchJob job("<ConvertProfile Filename=\"" + f.cmyk + "\"/>");
    if (!job.ok) {
        state.SkipWithError("the transform did not load");
        return;
    }
    NRipTransformManager& manager = job.manager;
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] {
        QelVImage out;
        if (manager.Apply(*f.image, out, nullptr) != 0)
            return static_cast<VipsImage*>(nullptr);
        g_object_ref(out.image());
        return out.image();
    });
    qelbench::ReportPeakAndRate(state, double(kSide) * kSide);
}

void BM_PlainLittleCms(benchmark::State& state)
{
    Fixture& f = fixture();
    cmsHPROFILE in = cmsOpenProfileFromFile(f.srgb.c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(f.cmyk.c_str(), "r");
    cmsHTRANSFORM transform = cmsCreateTransform(
        in, TYPE_RGB_8, out, TYPE_CMYK_8, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION);
    std::vector<uint8_t> result(size_t(kSide) * kSide * 4);
    const int threads = int(state.range(0));
    qelbench::ResetPeak();
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                const int first = kSide * t / threads, last = kSide * (t + 1) / threads;
                for (int y = first; y < last; ++y)
                    cmsDoTransform(transform, f.pixels.data() + size_t(y) * kSide * 3,
                                   result.data() + size_t(y) * kSide * 4, kSide);
            });
        for (std::thread& w : workers)
            w.join();
        benchmark::DoNotOptimize(result.data());
    }
    qelbench::ReportPeakAndRate(state, double(kSide) * kSide);
    cmsDeleteTransform(transform);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
}

} // namespace

BENCHMARK(BM_ConvertProfileTransform)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainLittleCms)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
