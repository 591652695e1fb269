// The program qelPdfPage rendering an A4 page (96 rectangles in RGB, CMYK
// and a separation colour) to a TIFF at 300 and 600 dpi, beside
// Ghostscript's own program writing the page with its tiff32nc device in the
// same run, Ghostscript with 1 and 8 rendering threads
// (-dNumRenderingThreads; our program always encodes on up to 8 workers).
// Each run is a process of its own: its time is the wall time of the
// process, its peak the process's resident high-water mark (wait4's
// ru_maxrss). Under CI=true a missing Ghostscript fails the run.
//
// Smallest case: --benchmark_filter=/300/8/

#include "ChildRun.h"
#include "PdfFixtures.h"
#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct Folder {
    qeltest::TempDir dir;
    std::string page = dir.write("a4.pdf", pdffixture::Mosaic(595, 842));
};

const Folder& folder()
{
    static Folder f;
    return f;
}

constexpr int kRuns = 7;

// Arguments: dpi, and Ghostscript's rendering threads. Our program and the
// peer run in turns, so that a busy machine slows both alike; the time is
// our median, beside it the peer's median (peer_ms), their ratio and each
// one's largest peak.
void BM_QelPdfPageAgainstGhostscript(benchmark::State& state)
{
    const std::string gs = qelbench::PeerGhostscript(state);
    if (gs.empty())
        return;
    const int dpi = int(state.range(0));
    const std::vector<std::string> ours = {QEL_PDFPAGE_PROGRAM, folder().page, folder().dir / "ours.tif",
                                           std::to_string(dpi)};
    const std::vector<std::string> peer = qelbench::GhostscriptRender(
        gs, "tiff32nc", dpi, {"-dNumRenderingThreads=" + std::to_string(state.range(1))},
        folder().dir / "peer.tif", folder().page);
    qelbench::CompareInTurns(state, ours, peer, kRuns, "qelPdfPage");
}

} // namespace

BENCHMARK(BM_QelPdfPageAgainstGhostscript)
    ->Args({300, 1})
    ->Args({300, 8})
    ->Args({600, 1})
    ->Args({600, 8})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
