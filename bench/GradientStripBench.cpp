// The "Gradient" transform pasting a 256-patch strip of 20000 x 400 pixels
// into a CMYK image that carries its profile (so the ramp's colours go
// through colour management into it), through a job object's transform
// manager, beside its peer in the same run: Little CMS's transform of the
// same 256 ramp colours between the two profiles plus libvips' insert of a
// plain strip of the same size into the same image. The 256 percentages
// are whole numbers over a percent base of 255, one ramp step each. Both pipelines are
// computed into a sink that discards the pixels.
//
// Smallest case: --benchmark_filter=.
#include "NRipGradientTransform.h"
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
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 20000, kHeight = 400, kSteps = 256;

struct Fixture {
    qelbench::TRunFolder folder{"qel-gradient-bench-XXXXXX"};
    std::vector<uint8_t> pixels;
    std::string cmyk, ramp;
    QelVImage* image = nullptr;
};

Fixture& fixture()
{
    static Fixture f;
    static const bool ready = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0);
        f.cmyk = (f.folder.path() / "cmyk.icc").string();
        qelCMM_Profile p = qelCMM_LoadProfileFromFile("@EuroscaleCoated");
        qelCMM_SaveProfileToFile(p, f.cmyk.c_str());
        qelCMM_CloseProfile(&p);
        f.pixels.assign(size_t(kWidth) * kHeight * 4, 0);
        QelVImage borrowed(f.pixels.data(), kWidth, kHeight, 4, vips::VImage::FMTUCHAR);
        borrowed.image()->Type = VIPS_INTERPRETATION_CMYK;
        f.image = new QelVImage(borrowed.qelAssignCMM(f.cmyk.c_str(), 0));
        for (int i = 0; i < kSteps; ++i) {
            if (i)
                f.ramp += ',';
            f.ramp += std::to_string(kSteps - 1 - i);
        }
        return true;
    }();
    (void)ready;
    return f;
}

void BM_GradientStripTransform(benchmark::State& state)
{
    Fixture& f = fixture();
    qelbench::TRipBenchJob job("<Gradient Space=\"CMYK\" UseProfile=\"N\" width=\"" + std::to_string(kWidth) +
                               "px\" height=\"" + std::to_string(kHeight) + "px\" percentbase=\"255\" percentages=\"" +
                               f.ramp + "\">0,0,0,0@0;255,80,30,200@255</Gradient>");
    if (!job.ok) {
        state.SkipWithError("the transform did not load");
        return;
    }
    NRipTransformManager& manager = job.manager;
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] {
        QelVImage out;
        if (manager.GetTransformationsPtr()->front()->Link(*f.image, out) != 0)
            return static_cast<VipsImage*>(nullptr);
        g_object_ref(out.image());
        return out.image();
    });
    qelbench::ReportPeakAndRate(state, double(kWidth) * kHeight);
}

// Little CMS converting the 256 colours, then libvips pasting a plain strip.
void BM_LittleCmsAndInsert(benchmark::State& state)
{
    Fixture& f = fixture();
    cmsHPROFILE in = cmsOpenProfileFromFile(f.cmyk.c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(f.cmyk.c_str(), "r");
    cmsHTRANSFORM transform =
        cmsCreateTransform(in, TYPE_CMYK_8, out, TYPE_CMYK_8, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    std::vector<uint8_t> colours(kSteps * 4), converted(kSteps * 4);
    for (int i = 0; i < kSteps * 4; ++i)
        colours[size_t(i)] = uint8_t(i * 5);
    std::vector<uint8_t> plain(size_t(kWidth) * kHeight * 4, 128);
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] {
        cmsDoTransform(transform, colours.data(), converted.data(), kSteps);
        benchmark::DoNotOptimize(converted.data());
        VipsImage* strip = vips_image_new_from_memory(plain.data(), plain.size(), kWidth, kHeight, 4,
                                                      VIPS_FORMAT_UCHAR);
        VipsImage* result = nullptr;
        vips_insert(f.image->image(), strip, &result, 0, 0, "expand", TRUE, nullptr);
        g_object_unref(strip);
        return result;
    });
    qelbench::ReportPeakAndRate(state, double(kWidth) * kHeight);
    cmsDeleteTransform(transform);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
}

} // namespace

BENCHMARK(BM_GradientStripTransform)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LittleCmsAndInsert)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
