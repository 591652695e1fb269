// The program qelPdfPage rendering an A4 page (96 rectangles in RGB, CMYK
// and a separation colour) to a TIFF at 300 and 600 dpi, beside
// Ghostscript's own program writing the page with its tiff32nc device in the
// same run, with 1 and 8 rendering threads (-dNumRenderingThreads; our
// program always encodes on up to 8 workers). Each case runs the program as
// a process of its own: the time is the wall time of the process, peak_MB
// the process's resident high-water mark (wait4's ru_maxrss), the largest
// over the repetitions. Under CI=true a missing Ghostscript fails the run.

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

void measure(benchmark::State& state, const std::vector<std::string>& arguments)
{
    double peak = 0;
    for (auto _ : state) {
        const Run run = runProcess(arguments);
        if (!run.ok) {
            state.SkipWithError((arguments[0] + " failed").c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMB);
    }
    state.counters["peak_MB"] = peak;
}

// Arguments: dpi, and Ghostscript's rendering threads.
void BM_QelPdfPage(benchmark::State& state)
{
    const std::string dpi = std::to_string(state.range(0));
    measure(state, {QEL_PDFPAGE_PROGRAM, folder().page, (folder().path / "ours.tif").string(), dpi});
}

void BM_GhostscriptTiff32nc(benchmark::State& state)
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
    measure(state, {gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=tiff32nc",
                    "-r" + std::to_string(state.range(0)),
                    "-dNumRenderingThreads=" + std::to_string(state.range(1)),
                    "-sOutputFile=" + (folder().path / "peer.tif").string(), folder().page});
}

} // namespace

BENCHMARK(BM_QelPdfPage)->Args({300, 8})->Args({600, 8})->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5);
BENCHMARK(BM_GhostscriptTiff32nc)
    ->Args({300, 1})
    ->Args({300, 8})
    ->Args({600, 1})
    ->Args({600, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5);
