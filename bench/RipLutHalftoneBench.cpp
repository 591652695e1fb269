// The "MapLut" transform over a 12-band 16-bit 8192 x 8192 image, through a
// job object's transform manager, beside libvips' own vips_maplut of the same
// look-up tables over the same pixels; and the "Halftone" transform (AM, 4
// bands at 8 bits, 4096 x 4096) beside a plain copy of the same bytes. Both
// in the same run, on 1 and 8 threads. The images repeat a 256 x 256 tile, so
// the inputs cost no memory of their own; the pipelines are computed into a
// sink that discards the pixels.
//
// Smallest case: --benchmark_filter=/8/
#include "RipBenchJob.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NXML.h"
#include "QelVips.h"
#include "VipsSinkBench.h"
#include "qelGE.h"
#include "RunFolder.h"


#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Times two job transforms beside a yardstick each. The inputs, the curve file and the libvips
// table are built once, in fixture(), and shared by the benchmarks. A transform benchmark loads
// its XML element into a TList before the clock starts; runList then applies it in each iteration
// and hands the resulting image to the sink, which pulls the pixels through. The libvips benchmark
// takes the same path with a table read from the curve file the transform names. The plain copy
// leaves libvips out and works on full buffers of its own.
constexpr int kLutSide = 8192, kLutBands = 12;
constexpr int kHalftoneSide = 4096, kHalftoneBands = 4;
constexpr int kTile = 256;

// The images are built from copies of the tiles, so they do not depend on the vectors. tile8 is
// still needed afterwards: BM_PlainCopy lays out its source from it.
struct Fixture {
    qelbench::TRunFolder folder{"qel-maplut-bench-XXXXXX"};
    std::string curve;
    std::vector<uint16_t> tile16;
    std::vector<uint8_t> tile8;
    VipsImage* lutInput = nullptr;
    VipsImage* halftoneInput = nullptr;
    VipsImage* table = nullptr; // the transform's tables, for libvips' own maplut
};

// The side must be a multiple of kTile, as the division drops a remainder: 8192 / 256 gives 32
// tiles each way. The replicated image holds its own reference to the small one, so ours can go at
// once; the caller owns the result.
VipsImage* repeated(const void* tile, int bands, VipsBandFormat format, size_t bytes, int side)
{
    VipsImage* small = vips_image_new_from_memory_copy(tile, bytes, kTile, kTile, bands, format);
    VipsImage* big = nullptr;
    vips_replicate(small, &big, side / kTile, side / kTile, nullptr);
    g_object_unref(small);
    return big;
}

Fixture& fixture()
{
    static Fixture f;
    // The second static runs the setup once, after f exists; later calls only return f.
    static const bool ready = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        // With libvips' operation cache on, a repeated vips_maplut on the same inputs could be
        // answered from the cache instead of being built again.
        vips_cache_set_max(0);
        f.curve = (f.folder.path() / "curve.acv").string();
        qelGE_CurveMap map = qelGE_CreateCurveMap();
        const int32_t in[3] = {0, 128, 255}, out[3] = {0, 180, 255};
        qelGE_PushBackCurve(map, in, out, 3);
        qelGE_SaveCurveMapToFile(map, f.curve.c_str());
        qelGE_DeleteCurveMap(&map);

        f.tile16.resize(size_t(kTile) * kTile * kLutBands);
        for (size_t i = 0; i < f.tile16.size(); ++i)
            f.tile16[i] = uint16_t(i * 2654435761u >> 7);
        f.lutInput = repeated(f.tile16.data(), kLutBands, VIPS_FORMAT_USHORT, f.tile16.size() * 2, kLutSide);
        f.lutInput->Type = VIPS_INTERPRETATION_MULTIBAND;
        f.tile8.resize(size_t(kTile) * kTile * kHalftoneBands);
        for (size_t i = 0; i < f.tile8.size(); ++i)
            f.tile8[i] = uint8_t(i * 7 + i / 1024);
        f.halftoneInput =
            repeated(f.tile8.data(), kHalftoneBands, VIPS_FORMAT_UCHAR, f.tile8.size(), kHalftoneSide);
        f.halftoneInput->Type = VIPS_INTERPRETATION_CMYK;
        // libvips keeps resolution in pixels per millimetre, so 300 dpi is stored as about 11.81.
        f.halftoneInput->Xres = f.halftoneInput->Yres = 300 / 25.4;

        std::vector<int32_t> raster(65536);
        qelGE_ReadCurve(f.curve.c_str(), 0, raster.data());
        std::vector<uint16_t> tables(size_t(65536) * kLutBands);
        // The table is one row of 65536 pixels with the bands interleaved: value 2 of band 3 lies
        // at 2 * 12 + 3 = 27. Each band gets the same curve, number 0, as in the transform's
        // curveIndex.
        for (size_t v = 0; v < 65536; ++v)
            for (int b = 0; b < kLutBands; ++b)
                tables[v * kLutBands + size_t(b)] = uint16_t(raster[v] & 0xFFFF);
        f.table = vips_image_new_from_memory_copy(tables.data(), tables.size() * 2, 65536, 1, kLutBands,
                                                  VIPS_FORMAT_USHORT);
        return true;
    }();
    (void)ready;
    return f;
}

// A job object whose transformation list is `element`, loaded and refactored.
struct TList : qelbench::TRipBenchJob {
    explicit TList(const std::string& element)
        : TRipBenchJob(element, "<Output><InkSet NumChannels=\"12\"/></Output>")
    {
    }
};

void runList(benchmark::State& state, TList& list, VipsImage* input, double pixels)
{
    if (!list.ok) {
        state.SkipWithError("the transform did not load");
        return;
    }
    // Resetting here, after the inputs and the job are built, starts the peak at the iterations.
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] {
        QelVImage out;
        if (list.manager.Apply(QelVImage(input), out, nullptr) != 0)
            return static_cast<VipsImage*>(nullptr);
        // out releases its image when the lambda returns, so the sink needs a reference of its
        // own. The libvips benchmark likewise returns an image it owns, or null on failure.
        g_object_ref(out.image());
        return out.image();
    });
    qelbench::ReportPeakAndRate(state, pixels);
}

void BM_MapLutTransform(benchmark::State& state)
{
    Fixture& f = fixture();
    TList list("<MapLut Filename=\"" + f.curve + "\" curveIndex=\"0\"/>");
    runList(state, list, f.lutInput, double(kLutSide) * kLutSide);
}

void BM_LibvipsMaplut(benchmark::State& state)
{
    Fixture& f = fixture();
    qelbench::ResetPeak();
    qelbench::SinkEachIteration(state, [&] {
        VipsImage* out = nullptr;
        return vips_maplut(f.lutInput, &out, f.table, nullptr) == 0 ? out : nullptr;
    });
    qelbench::ReportPeakAndRate(state, double(kLutSide) * kLutSide);
}

void BM_HalftoneTransform(benchmark::State& state)
{
    Fixture& f = fixture();
    TList list("<Halftone type=\"AM\" levels=\"2\" shape=\"round\" frecuency=\"60\" angle=\"45\"/>");
    runList(state, list, f.halftoneInput, double(kHalftoneSide) * kHalftoneSide);
}

// The same bytes copied row by row over as many threads.
void BM_PlainCopy(benchmark::State& state)
{
    Fixture& f = fixture();
    const size_t row = size_t(kHalftoneSide) * kHalftoneBands;
    std::vector<uint8_t> source(row * kHalftoneSide), target(row * kHalftoneSide);
    // A tile row is 256 * 4 = 1024 bytes, so 16 of them fill a row of 16384 bytes; row 300 repeats
    // tile row 300 % 256 = 44.
    for (size_t y = 0; y < size_t(kHalftoneSide); ++y)
        for (size_t x = 0; x < row; x += f.tile8.size() / kTile)
            std::memcpy(&source[y * row + x], &f.tile8[(y % kTile) * (f.tile8.size() / kTile)],
                        f.tile8.size() / kTile);
    const int threads = int(state.range(0));
    qelbench::ResetPeak();
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                // Bounds computed this way meet without gap or overlap, and the last thread ends
                // at the final row even when the division leaves a remainder. With 8 threads,
                // thread 3 copies rows 1536 up to 2048.
                const size_t first = size_t(kHalftoneSide) * t / threads;
                const size_t last = size_t(kHalftoneSide) * (t + 1) / threads;
                std::memcpy(&target[first * row], &source[first * row], (last - first) * row);
            });
        for (std::thread& w : workers)
            w.join();
        // Nothing reads target, so this keeps the compiler from dropping the copies.
        benchmark::DoNotOptimize(target.data());
    }
    qelbench::ReportPeakAndRate(state, double(kHalftoneSide) * kHalftoneSide);
}

} // namespace

BENCHMARK(BM_MapLutTransform)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibvipsMaplut)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HalftoneTransform)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
// The argument is the number of threads. Real time is measured because the main thread's processor
// time would miss the work of the copying threads.
BENCHMARK(BM_PlainCopy)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
