// The separations of the image engine against their engines alone, in the
// same run: qel_chromund against qel_RGB2Multichannel row by row over the
// same 16-bit RGB pixels, and qel_libchromundcmm (engine rows and the
// inversion of its output) against chrConvertColors row by row. The
// operations run on 1 and 8 libvips worker threads into a sink that discards
// the pixels; the engines alone run on one thread.
//
// The side of the square image is --side=N (default 1024); the other
// arguments go to Google Benchmark.
//
// Smallest case: --benchmark_filter=/8/|EngineRows

#include "ChromundEngines.h"
#include "QelOperations.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Each engine is timed twice over the same pixels, once inside a libvips operation and once called
// directly on successive rows, so the gap shows what the pipeline adds or gains. main must settle
// this side before any benchmark runs, because fixture() sizes its pixels from it on first use and
// never rebuilds them. Operation and row loop share the same workflow or configuration string, and
// must go on doing so for the comparison to hold.
int gSide = 1024;
const char* const kWorkflow =
    "<ChromundWorkflow xmlVersion=\"2.8\" srcColorspace=\"RGB\" dstColorspace=\"C,M,Y\" srcBpc=\"16\" "
    "dstBpc=\"16\">"
    "<ramp srcChannel=\"rgbR\" dstChannel=\"C\">M0,0;L100,100;</ramp>"
    "<ramp srcChannel=\"rgbG\" dstChannel=\"M\">M0,0;L100,50;</ramp>"
    "<ramp srcChannel=\"rgbB\" dstChannel=\"Y\" invertY=\"yes\">M0,0;L100,100;</ramp>"
    "</ChromundWorkflow>";
const char* const kConfiguration = "HUE_PARAM_CMYK";

// The image points into pixels without a copy, so the vector must not be resized or freed while
// the image is in use.
struct Fixture {
    std::vector<uint16_t> pixels;
    VipsImage* image = nullptr;
};

Fixture& fixture()
{
    static Fixture f;
    static const bool ready = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        // With the operation cache off, an iteration cannot be answered from an earlier result.
        vips_cache_set_max(0);
        f.pixels.resize(size_t(gSide) * size_t(gSide) * 3);
        // Values wrap at 65536: sample 10 is 79190 + 3 = 79193, stored as 13657.
        for (size_t i = 0; i < f.pixels.size(); ++i)
            f.pixels[i] = uint16_t(i * 7919 + i / 3);
        f.image = vips_image_new_from_memory(f.pixels.data(), f.pixels.size() * 2, gSide, gSide, 3,
                                             VIPS_FORMAT_USHORT);
        f.image->Type = VIPS_INTERPRETATION_RGB16;
        f.image->Bbits = 16;
        return f.image != nullptr;
    }();
    (void)ready;
    return f;
}

void rate(benchmark::State& state)
{
    // kIsRate divides by the elapsed time. Ten iterations at side 1024 give 10.48576 megapixels
    // before that division.
    state.counters["Mpx"] =
        benchmark::Counter(double(state.iterations()) * gSide * gSide / 1e6, benchmark::Counter::kIsRate);
}

// op returns nonzero on failure. The unfinished output is then released here and null tells the
// sink to stop; the rate is reported only when the sink succeeds.
template <class Op> void operation(benchmark::State& state, Op op)
{
    Fixture& f = fixture();
    if (qelbench::SinkEachIteration(state, [&]() -> VipsImage* {
            VipsImage* out = vips_image_new();
            if (op(f.image, out)) {
                g_object_unref(out);
                return nullptr;
            }
            return out;
        }))
        rate(state);
}

void ChromundOperation(benchmark::State& state)
{
    operation(state, [](VipsImage* in, VipsImage* out) { return qel_chromund(in, out, kConfiguration, ""); });
}

void ChromundEngineRows(benchmark::State& state)
{
    Fixture& f = fixture();
    void* manager = qel_InitChromund();
    qel_SetFlags(manager, 0);
    qel_SetPreferences(manager, kConfiguration, "");
    // The channel count is asked for after the preferences are set, and it sizes the output row.
    // The engine writes every row over the same buffer.
    std::vector<uint16_t> row(size_t(gSide) * size_t(qel_GetChannels(manager)));
    for (auto _ : state)
        for (int y = 0; y < gSide; ++y) {
            // The offset counts 16-bit samples, not bytes: at side 1024, row 2 starts at sample
            // 6144.
            qel_RGB2Multichannel(manager, f.pixels.data() + size_t(y) * gSide * 3, row.data(), uint32_t(gSide));
            benchmark::DoNotOptimize(row.data());
        }
    qel_EndChromund(manager);
    rate(state);
}

void LibChromundCmmOperation(benchmark::State& state)
{
    operation(state, [](VipsImage* in, VipsImage* out) { return qel_libchromundcmm(in, out, kWorkflow, nullptr); });
}

void LibChromundCmmEngineRows(benchmark::State& state)
{
    Fixture& f = fixture();
    void* transform = chrCreateTransform(kWorkflow, nullptr);
    // The output width comes from the transform, so a workflow with more destination channels
    // still gets a large enough row.
    std::vector<uint16_t> row(size_t(gSide) * size_t(chrGetOutChannels(transform)));
    for (auto _ : state)
        for (int y = 0; y < gSide; ++y) {
            chrConvertColors(transform, f.pixels.data() + size_t(y) * gSide * 3, row.data(), gSide, 1, 0, 0);
            benchmark::DoNotOptimize(row.data());
        }
    chrCloseTransform(&transform);
    rate(state);
}

BENCHMARK(ChromundOperation)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
// Without an argument the name has no thread suffix, so a filter on /8/ alone leaves this one out.
BENCHMARK(ChromundEngineRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibChromundCmmOperation)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibChromundCmmEngineRows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        // Index 0 is skipped so the program name always reaches the benchmark library. Text that
        // is not a number reads as 0 and becomes side 1; if the option is repeated, the last one
        // wins.
        if (i > 0 && std::strncmp(argv[i], "--side=", 7) == 0)
            gSide = std::max(1, std::atoi(argv[i] + 7));
        else
            rest.push_back(argv[i]);
    }
    return qelbench::RunBenchmarks(rest);
}
