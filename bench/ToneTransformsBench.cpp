// The "InkLimit" and "Posterize" transforms on a 6-band 8-bit 8192 x 8192
// image, against vips_copy of the same bytes and a plain copy of them tile by
// tile at the ink limit's demand hint in the same run, on 1 and 8 worker
// threads, with what bounds the ink limit beside them: libvips' driving of
// tiles at that hint with nothing done in them, and the ink limit's kernel
// alone on one thread without libvips; and the hue-saturation round trip
// (into HSL as floats, one adjustment, back at 16 bits) on a 4096 x 4096 sRGB
// image, against libvips' own vips_colourspace to LCh and back. Every
// pipeline is computed into a sink that discards the pixels.
//
// Smallest case: --benchmark_filter=/8/|KernelAlone
#include "InkKernelAlone.h"
#include "NRipInkLimitTransform.h"
#include "NRipPerceptualRoundTrip.h"
#include "NRipPosterizeTransform.h"
#include "NXML.h"
#include "QelInkOperations.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr int kBands = 6;
constexpr int kColourSide = 4096;

// The inks' samples, a band's value after another's.
std::vector<uint8_t>& InkPixels()
{
    static std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> samples(size_t(kSide) * kSide * kBands);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = uint8_t((i * 13 + i / 7919) & 0xFF);
        return samples;
    }();
    return pixels;
}

QelVImage& Inks()
{
    static QelVImage image = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0);
        QelVImage im(InkPixels().data(), kSide, kSide, kBands, vips::VImage::FMTUCHAR);
        im.image()->Type = VIPS_INTERPRETATION_MULTIBAND;
        return im;
    }();
    return image;
}

QelVImage& Colours()
{
    static std::vector<uint8_t> pixels;
    static QelVImage image = [] {
        Inks();
        pixels.resize(size_t(kColourSide) * kColourSide * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 29 + i / 4099) & 0xFF);
        QelVImage im(pixels.data(), kColourSide, kColourSide, 3, vips::VImage::FMTUCHAR);
        im.image()->Type = VIPS_INTERPRETATION_sRGB;
        return im;
    }();
    return image;
}

// A transform loaded from its element and refactored, outside any job.
template <class T> std::unique_ptr<T> Loaded(const char* element)
{
    NXML xml;
    xml.SetAsString(element);
    auto transform = std::make_unique<T>();
    transform->SetData(&xml);
    transform->Refactor(0, nullptr);
    return transform;
}

// The image the transform links, with a reference of its own for the sink.
template <class T> VipsImage* Linked(T& transform, const QelVImage& input)
{
    QelVImage output;
    if (transform.Link(input, output) != 0)
        return nullptr;
    g_object_ref(output.image());
    return output.image();
}

void BM_InkLimitTransform(benchmark::State& state)
{
    QelVImage& in = Inks();
    auto transform = Loaded<NRipInkLimitTransform>("<InkLimit totalLimit=\"300\" lockedChannelIndex=\"3\"/>");
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] { return Linked(*transform, in); });
    qelbench::ReportPeakAndRate(state, double(kSide) * kSide);
}

void BM_PosterizeTransform(benchmark::State& state)
{
    QelVImage& in = Inks();
    auto transform = Loaded<NRipPosterizeTransform>("<Posterize levels=\"8\"/>");
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] { return Linked(*transform, in); });
    qelbench::ReportPeakAndRate(state, double(kSide) * kSide);
}

// A plain copy of the same bytes at the ink limit's demand hint, small tiles.
void BM_PlainCopySmallTiles(benchmark::State& state)
{
    QelVImage& in = Inks();
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] { return qelbench::CopyInSmallTiles(in.image()); });
    qelbench::ReportPeakAndRate(state, double(kSide) * kSide);
}

// libvips' own driving of tiles at the ink limit's demand hint, each tile
// left as it is.
void BM_NothingInSmallTiles(benchmark::State& state)
{
    QelVImage& in = Inks();
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] { return qelbench::NothingInSmallTiles(in.image()); });
    qelbench::ReportPeakAndRate(state, double(kSide) * kSide);
}

// The ink limit's kernel alone on the same samples and limit, tile by tile
// as the sink asks for them, without libvips; and on the first strip again
// and again, which stays in the cache.
void BM_InkKernelAlone(benchmark::State& state)
{
    qelbench::InkKernelAlone(state, InkPixels().data(), kSide, kBands, 300, 3, false);
}

void BM_InkKernelAloneInCache(benchmark::State& state)
{
    qelbench::InkKernelAlone(state, InkPixels().data(), kSide, kBands, 300, 3, true);
}

void BM_LibvipsCopy(benchmark::State& state)
{
    QelVImage& in = Inks();
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&]() -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_copy(in.image(), &out, nullptr) ? nullptr : out;
    });
    qelbench::ReportPeakAndRate(state, double(kSide) * kSide);
}

void BM_HueSaturationRoundTrip(benchmark::State& state)
{
    QelVImage& in = Colours();
    const std::vector<hslTrnsParams> items = {{30, 10, 0, -1, -1, -1, -1}};
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&]() -> VipsImage* {
        QelVImage out = NRipPerceptualRoundTrip::Run(in, NRipPerceptualRoundTrip::kHSL, 0,
                                                     [&](QelVImage hsl) { return hsl.qelHSL(items); });
        g_object_ref(out.image());
        return out.image();
    });
    qelbench::ReportPeakAndRate(state, double(kColourSide) * kColourSide);
}

void BM_LibvipsLChRoundTrip(benchmark::State& state)
{
    QelVImage& in = Colours();
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&]() -> VipsImage* {
        VipsImage* lch = nullptr;
        VipsImage* back = nullptr;
        if (vips_colourspace(in.image(), &lch, VIPS_INTERPRETATION_LCH, nullptr))
            return nullptr;
        const int status = vips_colourspace(lch, &back, VIPS_INTERPRETATION_RGB16, nullptr);
        g_object_unref(lch);
        return status ? nullptr : back;
    });
    qelbench::ReportPeakAndRate(state, double(kColourSide) * kColourSide);
}

BENCHMARK(BM_InkLimitTransform)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosterizeTransform)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibvipsCopy)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainCopySmallTiles)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_NothingInSmallTiles)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InkKernelAlone)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InkKernelAloneInCache)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HueSaturationRoundTrip)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_LibvipsLChRoundTrip)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace
