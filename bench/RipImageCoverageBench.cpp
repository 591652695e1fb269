// The RIP engine's ink coverage of an 8192 x 8192 CMYK image (the measure
// with its histograms and the XML text it answers) against libvips' own
// vips_hist_find of the same image, band by band, in the same run. Peak
// memory is the process's resident high-water mark, which includes the
// 256 MB image.
//
// Smallest case: --benchmark_filter=.

#include "NRipUtils.h"
#include "QelVImage.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSide = 8192, kBands = 4;

struct Source {
    std::vector<uint8_t> pixels;
    VipsImage* image = nullptr;
};

Source& source()
{
    static Source s = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0);
        Source made;
        made.pixels.resize(size_t(kSide) * kSide * kBands);
        for (size_t i = 0; i < made.pixels.size(); ++i)
            made.pixels[i] = uint8_t((i * 2654435761u) >> 24);
        made.image = vips_image_new_from_memory(made.pixels.data(), made.pixels.size(), kSide, kSide, kBands,
                                                VIPS_FORMAT_UCHAR);
        made.image->Type = VIPS_INTERPRETATION_CMYK;
        return made;
    }();
    return s;
}

void report(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source().pixels.size()));
}

void BM_RipCoverage(benchmark::State& state)
{
    QelVImage image(source().image);
    for (auto _ : state) {
        unsigned long size = 0;
        void* data = nullptr;
        if (NRipUtils::_getImageCoverage(image, &size, &data) != 0)
            state.SkipWithError("coverage failed");
        std::free(data);
    }
    report(state);
}

// libvips' histogram of every band in one pass.
void BM_VipsHistFind(benchmark::State& state)
{
    for (auto _ : state) {
        VipsImage* histogram = nullptr;
        if (vips_hist_find(source().image, &histogram, "band", -1, nullptr))
            state.SkipWithError(vips_error_buffer());
        if (histogram)
            g_object_unref(histogram);
    }
    report(state);
}

BENCHMARK(BM_RipCoverage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsHistFind)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest(argv, argv + argc);
    return qelbench::RunBenchmarks(rest);
}
