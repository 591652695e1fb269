// The fixed cost of a RIP job: an empty 10 x 10 point page through the
// program qelRipTicket (the process's start, the libraries' start, the
// job's set-up, its page and preview, its close), beside Ghostscript's
// tiffsep device on an empty PDF page of the same size at the same
// resolution, in the same run. Each run is a process of its own: its time is
// the wall time of the process, its peak the process's resident high-water
// mark (wait4's ru_maxrss); ours and the peer's run in turns, so a busy
// machine slows both alike, and each figure is the median of five runs.
//
// Argument: the page's space, 0 RGB at 72 dpi, 1 six inks (MULTICHANNEL) at
// 150 dpi. Besides the times and peaks, each row gives our time over the
// peer's (time_ratio) and our peak over the peer's (peak_ratio). Under
// CI=true a missing Ghostscript fails the run.
//
// Smallest case: --benchmark_filter=/0/

#include "RipPageAgainstTiffsep.h"
#include "RowInTurns.h"
#include "VipsBenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 5;
constexpr double kSide = 10;

enum ESpace { kRgb = 0, kInks = 1 };

const char* const kSixInks =
    "<InkSet NumChannels=\"6\"><Ink ShortName=\"Cyan\" RGB=\"0,160,230\"/>"
    "<Ink ShortName=\"Magenta\" RGB=\"230,0,126\"/><Ink ShortName=\"Yellow\" RGB=\"255,230,0\"/>"
    "<Ink ShortName=\"Black\" RGB=\"30,30,30\"/><Ink ShortName=\"Gold\" RGB=\"212,175,55\"/>"
    "<Ink ShortName=\"Scarlet\" RGB=\"255,36,0\"/></InkSet>";

// The run of the empty page in `space`: its folder, ticket and peer's page.
qelbench::TPageOfSourcesRun& Run(ESpace space)
{
    const auto make = [](ESpace s) {
        return qelbench::TPageOfSourcesRun({
            .folderName = "qel-empty-page-bench-XXXXXX",
            .program = QEL_RIPTICKET_PROGRAM,
            .runs = kRuns,
            .page = [](int) { return qelbench::TPageOfSources{kSide, kSide, {}}; },
            .dpi = s == kRgb ? 72 : 150,
            .space = s == kRgb ? "RGB" : "MULTICHANNEL",
            .outputName = "empty",
            .inks = s == kRgb ? std::string() : std::string(kSixInks),
            .imageEntries = {},
            .source = [](const fs::path&, int, std::string&) { return false; },
        });
    };
    static qelbench::TPageOfSourcesRun rgb = make(kRgb), inks = make(kInks);
    return space == kRgb ? rgb : inks;
}

void BM_EmptyPageAgainstGhostscript(benchmark::State& state)
{
    const auto space = ESpace(state.range(0));
    qelbench::TPageOfSourcesRun& run = Run(space);
    const std::string gs =
        qelbench::PeerGhostscriptInFolder(state, [&] { return run.ok(); }, "the run's folder cannot be made");
    if (gs.empty())
        return;
    qelbench::TInTurns f;
    if (!qelbench::MeasureRowInTurns(state, f, [&] { return run.Measure(0, gs); }))
        return;
    state.counters["time_ratio"] = f.seconds / std::max(1e-6, f.peerSeconds);
    state.counters["peak_ratio"] = f.peakMB / std::max(1e-6, f.peerPeakMB);
}

} // namespace

BENCHMARK(BM_EmptyPageAgainstGhostscript)
    ->Arg(kRgb)
    ->Arg(kInks)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv)
{
    return qelbench::RunVipsBenchmarks(argc, argv);
}
