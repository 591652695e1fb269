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

#include "PdfFixtures.h"
#include "PeerProgram.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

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

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;
};

// Runs the program with its output thrown away and waits for it.
Run runProcess(const std::vector<std::string>& arguments)
{
    Run run;
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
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
            const Run a = runProcess(ours), b = runProcess(peer);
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
