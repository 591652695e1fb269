// What the image benchmarks share: each iteration computes a fresh libvips
// pipeline into a sink that discards the pixels, so the figures are the
// operations' own.
#pragma once

#include "PeakMemory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vips/vips.h>

#include <sys/resource.h>

#include <vector>

namespace qelbench {

inline int DiscardPixels(VipsRegion*, VipsRect*, void*)
{
    return 0;
}

// An image over in with the demand hint small tiles whose tiles generate
// makes, with one region of in per worker thread; a new reference, or null.
inline VipsImage* InSmallTiles(VipsImage* in, VipsGenerateFn generate)
{
    VipsImage* out = vips_image_new();
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr) ||
        vips_image_generate(out, vips_start_one, generate, vips_stop_one, in, nullptr)) {
        g_object_unref(out);
        return nullptr;
    }
    return out;
}

inline int CopyTile(VipsRegion* out, void* sequence, void*, void*, gboolean*)
{
    auto* ir = static_cast<VipsRegion*>(sequence);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(ir, &r))
        return -1;
    const size_t bytes = size_t(VIPS_IMAGE_SIZEOF_PEL(out->im)) * size_t(r.width);
    for (int y = 0; y < r.height; ++y)
        std::memcpy(VIPS_REGION_ADDR(out, r.left, r.top + y), VIPS_REGION_ADDR(ir, r.left, r.top + y), bytes);
    return 0;
}

// A plain copy of in's bytes, asked for and made tile by tile as an image
// with the demand hint small tiles is: what libvips' driving of such an
// operation and its tiles' memory pattern cost with no work of the
// operation's own, beside vips_copy's strips.
inline VipsImage* CopyInSmallTiles(VipsImage* in)
{
    return InSmallTiles(in, CopyTile);
}

inline int LeaveTile(VipsRegion*, void*, void*, void*, gboolean*)
{
    return 0;
}

// The same tiles, each left as it is: what libvips' driving of such an
// operation costs with no bytes moved and no work of the operation's own.
inline VipsImage* NothingInSmallTiles(VipsImage* in)
{
    return InSmallTiles(in, LeaveTile);
}

// Sets libvips' worker threads to the benchmark's argument, then computes the
// image make() hands out (or null on failure) once an iteration; false, with
// the error given to the state, when an image fails.
template <class Make> bool SinkEachIteration(benchmark::State& state, Make make)
{
    vips_concurrency_set(int(state.range(0)));
    for (auto _ : state) {
        VipsImage* out = make();
        if (!out || vips_sink_disc(out, DiscardPixels, nullptr)) {
            // A failure reported through the error handler leaves libvips'
            // buffer empty; its text is then on the error output.
            const char* text = vips_error_buffer();
            state.SkipWithError(text && *text ? text : "the pipeline failed; its error is on the error output");
            if (out)
                g_object_unref(out);
            return false;
        }
        g_object_unref(out);
    }
    return true;
}

// The process's resident high-water mark and the rate of `pixels` a
// iteration, as the state's counters.
inline void ReportPeakAndRate(benchmark::State& state, double pixels)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["Mpx"] =
        benchmark::Counter(double(state.iterations()) * pixels / 1e6, benchmark::Counter::kIsRate);
}

// Runs the benchmarks with the arguments left after a benchmark's own ones
// (the program name first); the result of main.
inline int RunBenchmarks(std::vector<char*> rest)
{
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qelbench
