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
#include "PeerProgram.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Folder {
    std::filesystem::path path;
    std::string page;
    Folder()
    {
        char name[] = "/tmp/qelpdfpage-bench-XXXXXX";
        path = ::mkdtemp(name);
        page = (path / "a4.pdf").string();
        const std::string bytes = pdffixture::Mosaic(595, 842);
        FILE* f = std::fopen(page.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const Folder& folder()
{
    static Folder f;
    return f;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

constexpr int kRuns = 7;

// Arguments: dpi, and Ghostscript's rendering threads. Our program and the
// peer run in turns, so that a busy machine slows both alike; the time is
// our median, beside it the peer's median (peer_ms), their ratio and each
// one's largest peak.
void BM_QelPdfPageAgainstGhostscript(benchmark::State& state)
{
    const std::string gs = qeltest::FindProgram("gs");
    if (gs.empty()) {
        if (qeltest::PeersRequired()) {
            std::fprintf(stderr, "Ghostscript (gs) is missing; under CI=true a check against a peer never skips\n");
            std::exit(1);
        }
        state.SkipWithError("Ghostscript (gs) is missing");
        return;
    }
    const std::string dpi = std::to_string(state.range(0));
    const std::vector<std::string> ours = {QEL_PDFPAGE_PROGRAM, folder().page,
                                           (folder().path / "ours.tif").string(), dpi};
    const std::vector<std::string> peer = {gs,
                                           "-q",
                                           "-dSAFER",
                                           "-dBATCH",
                                           "-dNOPAUSE",
                                           "-sDEVICE=tiff32nc",
                                           "-r" + dpi,
                                           "-dNumRenderingThreads=" + std::to_string(state.range(1)),
                                           "-sOutputFile=" + (folder().path / "peer.tif").string(),
                                           folder().page};
    std::vector<double> ourTimes, peerTimes;
    double ourPeak = 0, peerPeak = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; i++) {
            const qelbench::TChildRun a = qelbench::RunChild(ours), b = qelbench::RunChild(peer);
            if (!a.ok || !b.ok) {
                state.SkipWithError(!a.ok ? "qelPdfPage failed" : "Ghostscript failed");
                return;
            }
            ourTimes.push_back(a.seconds);
            peerTimes.push_back(b.seconds);
            ourPeak = std::max(ourPeak, a.peakMB);
            peerPeak = std::max(peerPeak, b.peakMB);
        }
        state.SetIterationTime(median(ourTimes));
    }
    state.counters["peer_ms"] = median(peerTimes) * 1000;
    state.counters["ratio"] = median(ourTimes) / median(peerTimes);
    state.counters["peak_MB"] = ourPeak;
    state.counters["peer_peak_MB"] = peerPeak;
    state.counters["peak_ratio"] = ourPeak / std::max(1e-9, peerPeak);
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
