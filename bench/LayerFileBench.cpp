// An 8192 x 8192 RGB 8-bit TIFF read into a layer port (through one engine
// region in 64 x 64 tiles into the host stand-in's channel ports), beside
// libvips reading the same file into memory, on one and on eight threads,
// with the rate in megapixels a second and the peak resident memory.
//
// The host stand-in moves pixels one at a time through its channel ports,
// so its transfers, not the file decoding, set the layer port's pace.
//
// Smallest case: --benchmark_filter=/8/

#include "CPILayerPort.h"
#include "CVipsLayerPort.h"
#include "Host.h"
#include "HostFailure.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr double kPixels = double(kSide) * kSide;

// The test file, written once for the run and removed at exit.
const std::string& TiffPath()
{
    static const std::string path = [] {
        vips_init("layer_file_bench");
        std::string folder = (std::filesystem::temp_directory_path() / "layerfile-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            return std::string();
        static std::string made = folder;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        const std::string file = folder + "/rgb.tif";
        std::vector<uint8_t> pixels(size_t(kPixels) * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 7) ^ (i >> 13));
        VipsImage* in = vips_image_new_from_memory(pixels.data(), pixels.size(), kSide, kSide, 3, VIPS_FORMAT_UCHAR);
        in->Type = VIPS_INTERPRETATION_sRGB;
        const int failed = vips_tiffsave(in, file.c_str(), nullptr);
        g_object_unref(in);
        return failed ? std::string() : file;
    }();
    return path;
}

// The file, with the peak reset and libvips' threads set to the argument;
// empty (the benchmark skipped) when it could not be written.
const std::string& Begin(benchmark::State& state)
{
    const std::string& path = TiffPath();
    if (path.empty())
        state.SkipWithError("the test file could not be written");
    qelbench::ResetPeak();
    vips_concurrency_set(int(state.range(0)));
    return path;
}

void Report(benchmark::State& state)
{
    qelbench::ReportPeakAndRate(state, kPixels);
    state.counters["peak_own_MB"] = qelbench::PeakSinceResetMB();
}

void BM_LayerPortReadTiff(benchmark::State& state)
{
    const std::string& path = Begin(state);
    if (path.empty())
        return;
    qelhost::Host host;
    const void* s = nullptr;
    host.acquireSuite(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, &s);
    auto* suite = const_cast<PSChannelPortsSuite1*>(static_cast<const PSChannelPortsSuite1*>(s));
    CVipsLayerPort reader;
    for (auto _ : state) {
        CPILayerPort port(suite, 1, nullptr, 8);
        if (const auto failed =
                reader.ReadFile(NString(path.c_str()), &port, nullptr, nullptr, nullptr, nullptr, nullptr))
            state.SkipWithError(
                qelbench::FailedThroughHost("the file did not read into the port", int(failed), host)
                    .c_str());
        benchmark::DoNotOptimize(&port);
    }
    Report(state);
}

void BM_VipsReadTiffIntoMemory(benchmark::State& state)
{
    const std::string& path = Begin(state);
    if (path.empty())
        return;
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
        VipsImage* memory = in ? vips_image_copy_memory(in) : nullptr;
        if (!memory)
            state.SkipWithError("libvips did not read the file");
        benchmark::DoNotOptimize(memory);
        if (memory)
            g_object_unref(memory);
        if (in)
            g_object_unref(in);
    }
    Report(state);
}

} // namespace

BENCHMARK(BM_LayerPortReadTiff)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_VipsReadTiffIntoMemory)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
