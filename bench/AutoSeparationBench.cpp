// The automatic colour search of a design over its reduced view: an 8192 x
// 8192 RGB design reduced to 1024 x 1024 (its longer side at 1024), whose
// grey, hue and hue x saturation runs of the histogram mask filter the
// search makes. Beside it, in the same run and over the same reduced image,
// libvips' vips_hist_find_ndim (one three-dimensional histogram of the
// bands, on one worker thread as the search runs serially) and a plain copy
// of its bytes. Rate in megapixels a second of the reduced view, with the
// process's resident high-water mark (peak_rss_MB).
//
// Smallest case: --benchmark_filter=.
#include "CAutoSeparationPlanes.h"
#include "CNewDataController.h"
#include "CSeparation.h"
#include "SquareImageReport.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kDesign = 8192;

// Blocks of eight hues at three lightnesses, a dark and a light band and a
// near-grey band, with a little noise in every pixel.
uint8_t channel(size_t x, size_t y, int c)
{
    static const uint8_t hues[8][3] = {{200, 40, 40},  {40, 160, 40},  {40, 40, 200},  {220, 200, 40},
                                       {200, 40, 200}, {40, 200, 200}, {240, 120, 30}, {120, 60, 20}};
    const size_t band = y * 12 / kDesign;
    const uint8_t noise = uint8_t(((x * 2654435761u) ^ (y * 40503u)) >> 29);
    if (band == 0)
        return uint8_t(10 + noise);
    if (band == 11)
        return uint8_t(245 - noise);
    if (band == 10)
        return uint8_t((c == 0 ? 130 : 126) + noise);
    const uint8_t* base = hues[(x * 8 / kDesign + band) % 8];
    const int shade = int(band % 3) * 30 - 30;
    return uint8_t(std::clamp(int(base[c]) + shade + noise, 0, 255));
}

struct TReduced {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

const TReduced* Reduced()
{
    static const TReduced* reduced = []() -> const TReduced* {
        if (VIPS_INIT("auto_separation_bench"))
            return nullptr;
        vips_cache_set_max(0);
        vips_concurrency_set(1);
        std::vector<uint8_t> design(size_t(kDesign) * kDesign * 3);
        for (size_t y = 0; y < size_t(kDesign); ++y)
            for (size_t x = 0; x < size_t(kDesign); ++x)
                for (int c = 0; c < 3; ++c)
                    design[(y * kDesign + x) * 3 + size_t(c)] = channel(x, y, c);
        int32_t w = 0, h = 0;
        CAutoSeparation::ReducedViewSize(kDesign, kDesign, w, h);
        VipsImage* in = vips_image_new_from_memory(design.data(), design.size(), kDesign, kDesign, 3,
                                                   VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        if (!in || vips_shrink(in, &out, double(kDesign) / w, double(kDesign) / h, nullptr)) {
            if (in)
                g_object_unref(in);
            return nullptr;
        }
        auto* r = new TReduced;
        size_t size = 0;
        void* bytes = vips_image_write_to_memory(out, &size);
        r->width = vips_image_get_width(out);
        r->height = vips_image_get_height(out);
        r->rgb.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
        g_free(bytes);
        g_object_unref(out);
        g_object_unref(in);
        return r;
    }();
    return reduced;
}

CAutoSeparation::TTexts Texts()
{
    CAutoSeparation::TTexts t;
    t.automatic = "Auto";
    t.lightGroup = "Light";
    t.darkGroup = "Dark";
    t.greyGroup = "Grey";
    return t;
}

void BM_AutoSeparationSearch(benchmark::State& state)
{
    const TReduced* reduced = Reduced();
    if (!reduced) {
        state.SkipWithError("libvips did not reduce the design");
        return;
    }
    const std::vector<uint8_t> planes =
        CAutoSeparationPlanes::HSLBFromRGB(reduced->rgb.data(), reduced->rgb.size() / 3);
    const THistogramHSLB histogram = CAutoSeparationPlanes::DocumentHistogram(planes);
    qelbench::ResetPeak();
    int separations = 0;
    for (auto _ : state) {
        CNewDataController mc;
        CSeparation set(&mc);
        CAutoSeparationPlanes search(&set, Texts(), histogram, {}, kDesign, kDesign, planes);
        if (search.SearchColors(0, 2, 0) != 0) {
            state.SkipWithError("the search failed");
            break;
        }
        separations = set.CountItems();
        set.DisposeAllItems();
    }
    state.counters["separations"] = separations;
    qelbench::ReportSquareImage(state, reduced->width);
}

void BM_VipsHistFindNdim(benchmark::State& state)
{
    const TReduced* reduced = Reduced();
    if (!reduced) {
        state.SkipWithError("libvips did not reduce the design");
        return;
    }
    VipsImage* image = vips_image_new_from_memory(reduced->rgb.data(), reduced->rgb.size(), reduced->width,
                                                  reduced->height, 3, VIPS_FORMAT_UCHAR);
    qelbench::ResetPeak();
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_hist_find_ndim(image, &out, nullptr)) {
            state.SkipWithError("vips_hist_find_ndim failed");
            break;
        }
        benchmark::DoNotOptimize(out);
        g_object_unref(out);
    }
    g_object_unref(image);
    qelbench::ReportSquareImage(state, reduced->width);
}

void BM_CopyReducedBytes(benchmark::State& state)
{
    const TReduced* reduced = Reduced();
    if (!reduced) {
        state.SkipWithError("libvips did not reduce the design");
        return;
    }
    std::vector<uint8_t> copy(reduced->rgb.size());
    qelbench::ResetPeak();
    for (auto _ : state) {
        std::memcpy(copy.data(), reduced->rgb.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    qelbench::ReportSquareImage(state, reduced->width);
}

} // namespace

BENCHMARK(BM_AutoSeparationSearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsHistFindNdim)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyReducedBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
