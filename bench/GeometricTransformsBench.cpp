// The "Rotate" (30 degrees), "Scale" (0.5 on both axes) and "Rapport" (a
// 1024 x 1024 tile filling 16384 x 16384) transforms run by a job object's
// transform manager, each beside libvips' own call for the same work made
// directly (vips_rotate, vips_resize, vips_replicate) in the same run; both
// pipelines are computed into a sink that discards the pixels. The repeat's
// object names no source, so the tile it is given is its source.
//
// Smallest case: --benchmark_filter=/4/
#include "RipBenchJob.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NXML.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

QelVImage MakeImage(int width, int height)
{
    const size_t n = size_t(width) * size_t(height) * 3;
    auto* pixels = static_cast<uint8_t*>(std::malloc(n));
    for (size_t i = 0; i < n; ++i)
        pixels[i] = uint8_t(i * 7 + i / 4099);
    QelVImage made(pixels, width, height, 3, vips::VImage::FMTUCHAR, 1);
    made.image()->Type = VIPS_INTERPRETATION_sRGB;
    made.image()->Xres = made.image()->Yres = 72 / 25.4;
    return made;
}

QelVImage& Large()
{
    static QelVImage image = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        return MakeImage(4096, 4096);
    }();
    return image;
}

QelVImage& Tile()
{
    static QelVImage image = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        return MakeImage(1024, 1024);
    }();
    return image;
}

// A job at 72 dpi with one object holding the one-transform list.
struct TJob : qelbench::TRipBenchJob {
    TJob(const std::string& list, const std::string& object, const std::string& sourceId)
        : TRipBenchJob(list, "<Output ResolutionX=\"72\" ResolutionY=\"72\"/>", object, sourceId)
    {
    }
};

void RunTransform(benchmark::State& state, const std::string& list, const std::string& object,
                  QelVImage& source, double pixels, const std::string& sourceId = "5")
{
    TJob job(list, object, sourceId);
    if (!job.ok) {
        state.SkipWithError("the transform did not load");
        return;
    }
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] {
        QelVImage out;
        if (job.manager.Apply(source, out, nullptr) != 0)
            return static_cast<VipsImage*>(nullptr);
        g_object_ref(out.image());
        return out.image();
    });
    qelbench::ReportPeakAndRate(state, pixels);
}

template <class Call> void RunDirect(benchmark::State& state, QelVImage& source, double pixels, Call call)
{
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] {
        VipsImage* out = nullptr;
        if (call(source.image(), &out) != 0)
            return static_cast<VipsImage*>(nullptr);
        return out;
    });
    qelbench::ReportPeakAndRate(state, pixels);
}

void BM_RotateTransform(benchmark::State& state)
{
    RunTransform(state, "<Rotate degrees=\"30\"/>", "", Large(), 4096.0 * 4096.0);
}

void BM_RotateLibvips(benchmark::State& state)
{
    RunDirect(state, Large(), 4096.0 * 4096.0, [](VipsImage* in, VipsImage** out) {
        // The transform's default interpolation is bicubic; so is the peer's.
        VipsInterpolate* bicubic = vips_interpolate_new("bicubic");
        const int result = vips_rotate(in, out, -30.0, "interpolate", bicubic, nullptr);
        g_object_unref(bicubic);
        return result;
    });
}

void BM_ScaleTransform(benchmark::State& state)
{
    RunTransform(state, "<Scale width=\"50%\" height=\"50%\"/>", "", Large(), 2048.0 * 2048.0);
}

void BM_ScaleLibvips(benchmark::State& state)
{
    RunDirect(state, Large(), 2048.0 * 2048.0,
              [](VipsImage* in, VipsImage** out) { return vips_resize(in, out, 0.5, nullptr); });
}

void BM_RepeatTransform(benchmark::State& state)
{
    // No source: the repeat takes the tile it is given.
    RunTransform(state, "<Rapport direction=\"H\"/>", "width=\"16384\" height=\"16384\"", Tile(),
                 16384.0 * 16384.0, "");
}

void BM_RepeatLibvips(benchmark::State& state)
{
    RunDirect(state, Tile(), 16384.0 * 16384.0,
              [](VipsImage* in, VipsImage** out) { return vips_replicate(in, out, 16, 16, nullptr); });
}

} // namespace

BENCHMARK(BM_RotateTransform)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RotateLibvips)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScaleTransform)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScaleLibvips)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepeatTransform)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepeatLibvips)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
