// qel_colorspecialex over an 8192 x 8192 CMYK image with an 8-band reference
// (eight spot colours laid into the four inks) on 1 and 8 threads, into a
// sink that discards the pixels, against libvips' own vips_black of the same
// output through the same sink and a plain memcpy of the output's bytes as
// the memory-bandwidth floor, in the same run, with the peak resident memory.
// The inputs are computed on demand; their own cost is measured alone.
//
// Smallest case: --benchmark_filter=/8/|BM_MemcpyOutput

#include "CColoration.h"
#include "CColorationItem.h"
#include "CNewDataController.h"
#include "QelColorLayoutOps.h"
#include "QelOperations.h"
#include "QelVips.h"
#include "VipsSinkBench.h"
#include "WColorSpecial.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kSize = 8192;
constexpr int kSpots = 8;

struct TSetUp {
    CNewDataController heap;
    CColoration coloration{&heap, nullptr, 2, "Generic CMYK Profile", nullptr};
    WColorSpecial wrapper;
    VipsImage* in = nullptr;
    VipsImage* reference = nullptr;

    TSetUp()
    {
        QelVips::InitWorld(1024, 0x20000000, 0);
        qel_RegisterLayoutServices();
        vips_cache_set_max(0);
        for (int i = 0; i < kSpots; ++i) {
            CColorationItem* item = coloration.NewItem(nullptr);
            item->SetChannelNo(int16_t(i));
            item->SetChannelMethod(int16_t(i % 2 ? 2 : 4));
            item->SetVisible(1);
            item->SetInkEnable(1);
            qelTypes::TRipInkLevels levels{};
            levels.count = 4;
            for (int k = 0; k < 4; ++k)
                levels.levels[k] = uint8_t((i * 37 + k * 53) % 256);
            item->SetInkLevels(&levels);
        }
        wrapper.SetColoration(&coloration);
        wrapper.DoParameters(7, nullptr, 0);
        in = pattern(4, VIPS_INTERPRETATION_CMYK);
        reference = pattern(kSpots, VIPS_INTERPRETATION_MULTIBAND);
    }

    // A varying 8-bit image computed on demand.
    static VipsImage* pattern(int bands, VipsInterpretation type)
    {
        VipsImage *xyz = nullptr, *sum = nullptr, *bytes = nullptr, *typed = nullptr;
        vips_xyz(&xyz, kSize, kSize, nullptr);
        vips_bandmean(xyz, &sum, nullptr);
        vips_cast(sum, &bytes, VIPS_FORMAT_UCHAR, nullptr);
        VipsImage* joined = bytes;
        g_object_ref(joined);
        for (int b = 1; b < bands; ++b) {
            VipsImage* next = nullptr;
            vips_bandjoin2(joined, bytes, &next, nullptr);
            g_object_unref(joined);
            joined = next;
        }
        vips_copy(joined, &typed, "interpretation", type, nullptr);
        for (VipsImage* image : {xyz, sum, bytes, joined})
            g_object_unref(image);
        return typed;
    }
};

TSetUp& setUp()
{
    static TSetUp* made = new TSetUp();
    return *made;
}

void BM_ColorSpecial(benchmark::State& state)
{
    TSetUp& s = setUp();
    qelbench::SinkEachIteration(state, [&]() -> VipsImage* {
        VipsImage* out = vips_image_new();
        if (qel_colorspecialex(s.in, s.reference, nullptr, out, &s.wrapper, nullptr, nullptr)) {
            g_object_unref(out);
            return nullptr;
        }
        return out;
    });
    qelbench::ReportPeakAndRate(state, double(kSize) * kSize);
}

// The inputs alone through the same sink: what making the two images costs
// the run above, so that its difference is the composition's own.
void BM_InputsOnly(benchmark::State& state)
{
    TSetUp& s = setUp();
    vips_concurrency_set(int(state.range(0)));
    for (auto _ : state) {
        if (vips_sink_disc(s.in, qelbench::DiscardPixels, nullptr) ||
            vips_sink_disc(s.reference, qelbench::DiscardPixels, nullptr)) {
            state.SkipWithError(vips_error_buffer());
            return;
        }
    }
    qelbench::ReportPeakAndRate(state, double(kSize) * kSize);
}

void BM_VipsBlackOutput(benchmark::State& state)
{
    setUp();
    qelbench::SinkEachIteration(state, []() -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_black(&out, kSize, kSize, "bands", 4, nullptr) ? nullptr : out;
    });
    qelbench::ReportPeakAndRate(state, double(kSize) * kSize);
}

void BM_MemcpyOutput(benchmark::State& state)
{
    std::vector<char> from(size_t(kSize) * kSize * 4, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    qelbench::ReportPeakAndRate(state, double(kSize) * kSize);
}

} // namespace

BENCHMARK(BM_ColorSpecial)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InputsOnly)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsBlackOutput)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyOutput)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return qelbench::RunBenchmarks(std::vector<char*>(argv, argv + argc));
}
