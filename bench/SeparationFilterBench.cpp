// An 8192 x 8192 RGB design through the separation pre-pass and one hue,
// saturation and brightness separation filter, on one and on eight bands:
// each band converts its rows, 64 at a time, into the ten planes the
// filters read (the fast table conversion) and runs the filter into the
// separation's channel. Beside it, in the same run, Little CMS's 8-bit sRGB
// to Lab transform of the same pixels on the same bands, and a plain copy
// of the design's bytes (the memory-bandwidth floor). Rate in megapixels a
// second, with the process's resident high-water mark (peak_rss_MB).
//
// Smallest case: --benchmark_filter=/8/|BM_CopyDesign
#include "CConvertRGBLABHSBIF.h"
#include "CNewDataController.h"
#include "CSepFilterHSB.h"
#include "CSeparationItem.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <sys/resource.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr int kStrip = 64;

const std::vector<uint8_t>& Design()
{
    static const std::vector<uint8_t> design = [] {
        std::vector<uint8_t> d(size_t(kSide) * kSide * 3);
        for (size_t y = 0; y < size_t(kSide); ++y)
            for (size_t x = 0; x < size_t(kSide); ++x) {
                uint8_t* p = &d[(y * kSide + x) * 3];
                p[0] = uint8_t(x * 7 + y);
                p[1] = uint8_t(y * 3 + (x >> 4));
                p[2] = uint8_t((x ^ y) * 5);
            }
        return d;
    }();
    return design;
}

qelTypes::TImageRect Block(uint8_t* data, int planes, int width, int height)
{
    qelTypes::TImageRect r{};
    r.version = 3;
    r.bounds = qelTypes::VRect{0, 0, height, width};
    r.hiPlane = int16_t(planes - 1);
    r.colBytes = planes;
    r.rowBytes = int64_t(planes) * width;
    r.planeBytes = 1;
    std::memcpy(r.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof r.planeMap);
    r.data = data;
    r.depth = 8;
    return r;
}

void Report(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["Mpx"] = benchmark::Counter(double(state.iterations()) * kSide * double(kSide) / 1e6,
                                               benchmark::Counter::kIsRate);
}

// Runs work(first row, rows) on `bands` threads over the design's rows.
template <class F> void OnBands(int bands, F work)
{
    std::vector<std::thread> threads;
    const int rows = kSide / bands;
    for (int b = 0; b < bands; ++b)
        threads.emplace_back([=] { work(b * rows, rows); });
    for (auto& t : threads)
        t.join();
}

void BM_SeparationHSB(benchmark::State& state)
{
    const int bands = int(state.range(0));
    const std::vector<uint8_t>& design = Design();
    std::vector<uint8_t> channel(size_t(kSide) * kSide);
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    const uint8_t blue[4] = {0, 0, 255, 0};
    item.SetColorBase(blue, 0);
    item.SetContrast(128);
    auto* filter = static_cast<CSepFilterHSB*>(item.NewFilter(QelFourCC("sHSB")));
    CConvertRGBLABHSBIF convert;
    int32_t grey = 0;
    filter->PrepareImageFilter(&grey);
    CImageFilter* pixels = filter->GetImageFilter();
    for (auto _ : state) {
        std::memset(channel.data(), 255, channel.size());
        OnBands(bands, [&](int first, int rows) {
            std::vector<uint8_t> planes(size_t(kStrip) * kSide * 10);
            for (int y = first; y < first + rows; y += kStrip) {
                auto* rgb = const_cast<uint8_t*>(&design[size_t(y) * kSide * 3]);
                qelTypes::TImageRect src = Block(rgb, 3, kSide, kStrip);
                qelTypes::TImageRect ten = Block(planes.data(), 10, kSide, kStrip);
                qelTypes::TImageRect out = Block(&channel[size_t(y) * kSide], 1, kSide, kStrip);
                qelTypes::VRect r{0, 0, kStrip, kSide};
                convert.Filter(&src, &ten, &r, &r);
                pixels->Filter(&ten, &out, &r, &r);
            }
        });
        benchmark::DoNotOptimize(channel.data());
    }
    Report(state);
}

void BM_FastConversion(benchmark::State& state)
{
    const int bands = int(state.range(0));
    const std::vector<uint8_t>& design = Design();
    CConvertRGBLABHSBIF convert;
    for (auto _ : state) {
        OnBands(bands, [&](int first, int rows) {
            std::vector<uint8_t> planes(size_t(kStrip) * kSide * 10);
            for (int y = first; y < first + rows; y += kStrip) {
                auto* rgb = const_cast<uint8_t*>(&design[size_t(y) * kSide * 3]);
                qelTypes::TImageRect src = Block(rgb, 3, kSide, kStrip);
                qelTypes::TImageRect ten = Block(planes.data(), 10, kSide, kStrip);
                qelTypes::VRect r{0, 0, kStrip, kSide};
                convert.Filter(&src, &ten, &r, &r);
            }
            benchmark::DoNotOptimize(planes.data());
        });
    }
    Report(state);
}

// Peer: Little CMS, 8-bit sRGB to 8-bit Lab, the same bands and strips.
void BM_LittleCmsLab(benchmark::State& state)
{
    const int bands = int(state.range(0));
    const std::vector<uint8_t>& design = Design();
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_8, INTENT_PERCEPTUAL, 0);
    for (auto _ : state) {
        OnBands(bands, [&](int first, int rows) {
            std::vector<uint8_t> out(size_t(kStrip) * kSide * 3);
            for (int y = first; y < first + rows; y += kStrip) {
                cmsDoTransform(t, &design[size_t(y) * kSide * 3], out.data(),
                               cmsUInt32Number(kStrip * kSide));
            }
            benchmark::DoNotOptimize(out.data());
        });
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    Report(state);
}

// Floor: a copy of the design's bytes.
void BM_CopyDesign(benchmark::State& state)
{
    const std::vector<uint8_t>& design = Design();
    std::vector<uint8_t> copy(design.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), design.data(), design.size());
        benchmark::DoNotOptimize(copy.data());
    }
    Report(state);
}

BENCHMARK(BM_SeparationHSB)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastConversion)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LittleCmsLab)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyDesign)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
