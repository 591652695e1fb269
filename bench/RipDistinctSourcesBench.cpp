// The cost and the memory of a RIP page of many *different* images: N
// distinct 480 x 360 RGB images (uncompressed TIFF sources, each its own
// samples), each placed at 8 x 6 points on a 400 x 400 point RGB page at 10
// dpi, ten points apart, forty to a row, through the program qelRipTicket,
// beside Ghostscript's tiffsep device on a PDF page that draws the same N
// images (unfiltered DeviceRGB image XObjects, one an image) at the same
// places, in the same run. Each run is a process of its own: its time is the
// wall time of the process, its peak the process's resident high-water mark
// (wait4's ru_maxrss); ours and the peer's run in turns, so a busy machine
// slows both alike, and each figure is the median of three runs.
//
// Argument: the number of sources. Besides the times and peaks, each row
// gives our time over the peer's (time_ratio), the peak the page may reach
// beside the peer's (twice it and 64 MB: peak_budget_MB) and, past 50
// sources, the peak above that of 50 sources (peak_over_50_MB).
// Under CI=true a missing Ghostscript fails the run.
//
// Smallest case: --benchmark_filter=/10/

#include "PeerProgram.h"
#include "RipPageAgainstTiffsep.h"
#include "RowInTurns.h"
#include "VipsBenchMain.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;
constexpr int kWidth = 480, kHeight = 360, kDpi = 10, kPerRow = 40;
constexpr double kPage = 400, kPlacedW = 8, kPlacedH = 6, kStepW = 10, kStepH = 8;

// The samples of image i: gradients shifted by i, so no two images share a
// pixel pattern (nor a checksum).
std::string Samples(int i)
{
    std::string rgb(size_t(kWidth) * kHeight * 3, '\0');
    size_t at = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            rgb[at++] = char((x + 7 * i) & 255);
            rgb[at++] = char((y + 13 * i) & 255);
            rgb[at++] = char((x + y + 29 * i) & 255);
        }
    return rgb;
}

// Image i as an uncompressed TIFF, written by libvips' own TIFF writer.
bool WriteSource(const fs::path& path, const std::string& rgb)
{
    VipsImage* image =
        vips_image_new_from_memory(rgb.data(), rgb.size(), kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
    if (!image)
        return false;
    const int failed = vips_tiffsave(image, path.c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_NONE,
                                     "xres", 72 / 25.4, "yres", 72 / 25.4, nullptr);
    g_object_unref(image);
    return failed == 0;
}

// The run's folder and its cases.
qelbench::TPageOfSourcesRun& Run()
{
    static qelbench::TPageOfSourcesRun run({
        .folderName = "qel-distinct-sources-bench-XXXXXX",
        .program = QEL_RIPTICKET_PROGRAM,
        .runs = kRuns,
        .page =
            [](int count) {
                return qelbench::PageInRows(kPage, kPage, count,
                                            {kPerRow, kPlacedW, kPlacedH, kStepW, kStepH});
            },
        .dpi = kDpi,
        .space = "RGB",
        .outputName = "distinct",
        .imageEntries = "/Width " + std::to_string(kWidth) + " /Height " + std::to_string(kHeight) +
                        " /ColorSpace /DeviceRGB /BitsPerComponent 8",
        .source =
            [](const fs::path& file, int i, std::string& samples) {
                samples = Samples(i);
                return fs::exists(file) || WriteSource(file, samples);
            },
    });
    return run;
}

using TFigures = qelbench::TInTurns;

// Each case measured once a run; the 300 row reads the 50 row's peak.
const TFigures& Measured(int count, const std::string& gs)
{
    static std::map<int, TFigures> measured;
    return qelbench::MeasuredOnce(measured, count, [&] { return Run().Measure(count, gs); });
}

void BM_DistinctSourcesAgainstGhostscript(benchmark::State& state)
{
    const std::string gs = qelbench::PeerGhostscriptInFolder(
        state, [] { return Run().ok(); }, "the run's folder cannot be made");
    if (gs.empty())
        return;
    const int count = int(state.range(0));
    TFigures f;
    if (!qelbench::MeasureRowInTurns(state, f, [&] { return Measured(count, gs); }))
        return;
    state.counters["time_ratio"] = f.seconds / std::max(1e-6, f.peerSeconds);
    state.counters["peak_budget_MB"] = 2 * f.peerPeakMB + 64;
    if (count > 50) {
        const TFigures& fifty = Measured(50, gs);
        if (!fifty.ok) {
            state.SkipWithError(fifty.failed.c_str());
            return;
        }
        state.counters["peak_over_50_MB"] = f.peakMB - fifty.peakMB;
    }
}

} // namespace

BENCHMARK(BM_DistinctSourcesAgainstGhostscript)
    ->Arg(10)
    ->Arg(50)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv)
{
    return qelbench::RunVipsBenchmarks(argc, argv);
}
