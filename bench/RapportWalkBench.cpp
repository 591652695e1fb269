// A 512 x 512 RGB tile laid out with a 1/3 drop over 8192 x 8192 by walking
// the repeat library's pieces (qelRapp_InitRepeat / qelRapp_GetNextRect) in
// bands of 128 rows and copying each piece's rows, beside libvips' own
// vips_replicate of the same tile (no drop: libvips has none) written to
// memory, and beside a plain copy of the output's bytes. One thread each.
//
// Smallest case: --benchmark_filter=.

#include "PeakMemory.h"
#include "VipsSinkBench.h"
#include "qelRapport.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <vector>

namespace {

// kSide is a whole multiple of both kTile and kBand: 8192 / 512 = 16 tiles each way and 8192 / 128
// = 64 bands. The replicated image therefore matches the walk's output size, and the last band
// ends exactly at the bottom row.
constexpr int kTile = 512;
constexpr int kSide = 8192;
constexpr int kBand = 128;
constexpr size_t kPel = 3;
constexpr double kPixels = double(kSide) * kSide;

// Interleaved rows with no padding; each channel is the same ramp shifted by 61 and wrapped to 8
// bits, so x = 511, y = 0, c = 0 gives 3577 & 255 = 249.
std::vector<uint8_t> Tile()
{
    std::vector<uint8_t> pixels(size_t(kTile) * kTile * kPel);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            for (size_t c = 0; c < kPel; ++c)
                pixels[(size_t(y) * kTile + size_t(x)) * kPel + c] = uint8_t((x * 7 + y * 13 + int(c) * 61) & 0xFF);
    return pixels;
}

void BM_RapportWalkCopy(benchmark::State& state)
{
    qelbench::ResetPeak();
    const std::vector<uint8_t> tile = Tile();
    // Allocated and zeroed once, before timing, and overwritten by every iteration.
    std::vector<uint8_t> out(size_t(kSide) * kSide * kPel);
    qelRapp_Ref walk = qelRapp_InitRapportEx(kSide, kSide, kTile, kTile, 0, 1, 3, 0, 0, 0, 0, 0, 0);
    if (!walk) {
        state.SkipWithError("no walk");
        return;
    }
    // Summed over all iterations, then divided by their number for the counter.
    int64_t pieces = 0;
    for (auto _ : state) {
        for (int top = 0; top < kSide; top += kBand) {
            int sx, sy, sw, sh, dx, dy, dw, dh;
            // One walk serves every band: this call restarts it for the band at top and yields the
            // first piece, and a zero result ends the band.
            int more = qelRapp_InitRepeat(walk, 0, top, kSide, kBand, &sx, &sy, &sw, &sh, &dx, &dy, &dw, &dh);
            while (more) {
                ++pieces;
                // Rows are copied unscaled, using only sw and sh. dy indexes the whole output, not
                // the band, so it has to count from row 0 of the page.
                for (int y = 0; y < sh; ++y)
                    std::memcpy(&out[(size_t(dy + y) * kSide + size_t(dx)) * kPel],
                                &tile[(size_t(sy + y) * kTile + size_t(sx)) * kPel], size_t(sw) * kPel);
                more = qelRapp_GetNextRect(walk, &sx, &sy, &sw, &sh, &dx, &dy, &dw, &dh);
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    qelRapp_EndRapport(walk);
    state.counters["pieces"] = double(pieces) / double(state.iterations());
    qelbench::ReportPeakAndRate(state, kPixels);
}

void BM_VipsReplicate(benchmark::State& state)
{
    qelbench::ResetPeak();
    // Static, so libvips is initialised once however often the benchmark function is entered;
    // vips_init returns 0 on success, hence the negation.
    static bool started = !vips_init("rapport_walk_bench");
    if (!started) {
        state.SkipWithError("libvips did not start");
        return;
    }
    vips_concurrency_set(1);
    const std::vector<uint8_t> tile = Tile();
    // libvips borrows these pixels without copying them, so tile must outlive the image.
    VipsImage* in = vips_image_new_from_memory(tile.data(), tile.size(), kTile, kTile, int(kPel), VIPS_FORMAT_UCHAR);
    for (auto _ : state) {
        VipsImage* repeated = nullptr;
        if (vips_replicate(in, &repeated, kSide / kTile, kSide / kTile, nullptr)) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        size_t size = 0;
        // vips_replicate only builds the pipeline; the pixels are computed here, into a new buffer
        // that each iteration must free.
        void* memory = vips_image_write_to_memory(repeated, &size);
        g_object_unref(repeated);
        if (!memory) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        benchmark::DoNotOptimize(memory);
        g_free(memory);
    }
    g_object_unref(in);
    qelbench::ReportPeakAndRate(state, kPixels);
}

void BM_CopyOutputBytes(benchmark::State& state)
{
    qelbench::ResetPeak();
    // Filling both buffers first keeps first-touch page faults out of the timed copy.
    std::vector<uint8_t> from(size_t(kSide) * kSide * kPel, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    qelbench::ReportPeakAndRate(state, kPixels);
}

} // namespace

// Wall time, not CPU time, sets the iteration count and the rates.
BENCHMARK(BM_RapportWalkCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsReplicate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyOutputBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
