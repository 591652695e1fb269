// A five-step transformation list (invert, mirror across, mirror down, a
// linear map, invert) run by the transform manager over an 8192 x 8192 RGB
// image, beside the same libvips calls chained directly; both pipelines are
// computed into a sink that discards the pixels. The difference is the
// manager's own work: enabling tests, links, pre- and post-images.
//
// Smallest case: --benchmark_filter=/4/
#include "NRipTransformClass.h"
#include "NRipTransformManager.h"
#include "NXML.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using Step = std::function<QelVImage(QelVImage)>;

const Step kSteps[] = {
    [](QelVImage in) { return in.invert(); },  [](QelVImage in) { return in.fliphor(); },
    [](QelVImage in) { return in.flipver(); }, [](QelVImage in) { return in.lin(0.5, 16); },
    [](QelVImage in) { return in.invert(); },
};

} // namespace

// One libvips step as a transform.
QEL_DECLARE_TRANSFORM_CLASS(TBenchStepTransform, NRipTransform)
QEL_IMPLEMENT_TRANSFORM_CLASS(TBenchStepTransform, NRipTransform, "BenchStep", nullptr)

QelVImage TBenchStepTransform::_link(const QelVImage& input)
{
    _preLink(input);
    NString step;
    AttributeForKey("step", step, kRefactored);
    QelVImage result = kSteps[std::atoi(step.Data(NString::kEncodingUTF8).c_str()) % 5](input);
    _postLink(result);
    return result;
}

namespace {

QelVImage& Source()
{
    static QelVImage image = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        const size_t n = size_t(8192) * 8192 * 3;
        auto* pixels = static_cast<uint8_t*>(std::malloc(n));
        for (size_t i = 0; i < n; ++i)
            pixels[i] = uint8_t(i * 7);
        QelVImage made(pixels, 8192, 8192, 3, vips::VImage::FMTUCHAR, 1);
        made.image()->Type = VIPS_INTERPRETATION_sRGB;
        return made;
    }();
    return image;
}

void BM_TransformManager(benchmark::State& state)
{
    NRipTransformManager manager;
    for (int i = 0; i < 5; ++i) {
        auto* t = new TBenchStepTransform;
        NXML xml;
        xml.SetAsString("<BenchStep step=\"" + std::to_string(i) + "\"/>");
        t->SetData(&xml);
        t->Refactor(0, nullptr);
        manager.AddTransform(t, -1);
    }
    QelVImage& source = Source();
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] {
        QelVImage out;
        if (manager.Apply(source, out, nullptr) != 0)
            return static_cast<VipsImage*>(nullptr);
        g_object_ref(out.image());
        return out.image();
    });
    qelbench::ReportPeakAndRate(state, 8192.0 * 8192.0);
}

void BM_DirectLibvipsCalls(benchmark::State& state)
{
    QelVImage& source = Source();
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] {
        QelVImage image = source;
        for (const Step& step : kSteps)
            image = step(image);
        g_object_ref(image.image());
        return image.image();
    });
    qelbench::ReportPeakAndRate(state, 8192.0 * 8192.0);
}

} // namespace

BENCHMARK(BM_TransformManager)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectLibvipsCalls)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
