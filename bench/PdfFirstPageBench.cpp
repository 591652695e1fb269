// The first page of a PDF of many pages (1 000 and 100 000 A4 pages sharing
// one content stream, about 120 bytes a page, made here), rendered by the
// RIP engine as users run it (qelRipTicket on a ticket that places page 1
// at 72 dpi, which writes the page's TIFF and its preview), beside
// Ghostscript's own program rendering the same page of the same file at 72
// dpi (ppmraw) in the same run. The engine reads the file once for the job
// and finds the page down the page tree, so its cost follows Ghostscript's
// as the page count grows.
//
// Each run is a process of its own: its time is the wall time of the
// process, its peak the largest resident high-water mark among the process
// and the children it waited for (wait4's ru_maxrss: the engine's
// interpreter runs in a session process of its own beside it). Under
// CI=true a missing Ghostscript fails the run.
//
// Smallest case: --benchmark_filter=/1000/

#include "PdfFixtures.h"
#include "PeerProgram.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A PDF of `pages` A4 pages, each a blue rectangle of one shared content
// stream, its pages the kids of one node.
std::string ManyPages(int pages)
{
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    kids.reserve(size_t(pages) * 10);
    for (int i = 0; i < pages; i++)
        kids += std::to_string(4 + i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>");
    objects.push_back(pdffixture::Stream("", "0 0 1 rg 100 100 395 642 re f"));
    for (int i = 0; i < pages; i++)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R >>");
    return pdffixture::Build(objects);
}

struct Folder {
    fs::path path;
    std::map<int, std::string> documents; // by page count
    Folder()
    {
        char name[] = "/tmp/qelpdf-first-page-bench-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // The document of `pages` pages and a ticket that places its first page.
    std::pair<std::string, std::string> Of(int pages)
    {
        std::string& pdf = documents[pages];
        if (pdf.empty()) {
            pdf = (path / ("pages-" + std::to_string(pages) + ".pdf")).string();
            std::ofstream(pdf, std::ios::binary) << ManyPages(pages);
            std::ofstream(path / ("pages-" + std::to_string(pages) + ".xml"))
                << "<Job><Sources><Source Id=\"1\" URL=\"" << pdf
                << "\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
                   "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8"
                   "</BitsPerComponent></Output><Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" "
                   "width=\"595\" height=\"842\"><Objects><Object Id=\"1\" SourceID=\"1\"/></Objects></Page>"
                   "</Layout></Job>";
        }
        return {pdf, (path / ("pages-" + std::to_string(pages) + ".xml")).string()};
    }
};

Folder& folder()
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
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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

constexpr int kRuns = 3;

// Argument: the document's page count. Our program and the peer run in
// turns, so that a busy machine slows both alike; the time is our median,
// beside it the peer's median (peer_ms), their ratio and each one's largest
// peak.
void BM_FirstPageOfManyAgainstGhostscript(benchmark::State& state)
{
    const std::string gs = qeltest::FindProgram("gs");
    if (gs.empty()) {
        if (qeltest::PeersRequired()) {
            std::fprintf(stderr,
                         "Ghostscript (gs) is missing; under CI=true a check against a peer never skips\n");
            std::exit(1);
        }
        state.SkipWithError("Ghostscript (gs) is missing");
        return;
    }
    const auto [pdf, ticket] = folder().Of(int(state.range(0)));
    const std::vector<std::string> ours = {QEL_RIPTICKET_PROGRAM, ticket, "-o",
                                           (folder().path / "ours.tif").string()};
    const std::vector<std::string> peer = {gs,
                                           "-q",
                                           "-dSAFER",
                                           "-dBATCH",
                                           "-dNOPAUSE",
                                           "-sDEVICE=ppmraw",
                                           "-r72",
                                           "-dFirstPage=1",
                                           "-dLastPage=1",
                                           "-sOutputFile=" + (folder().path / "peer.ppm").string(),
                                           pdf};
    std::vector<double> ourTimes, peerTimes;
    double ourPeak = 0, peerPeak = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; i++) {
            const Run a = runProcess(ours), b = runProcess(peer);
            if (!a.ok || !b.ok) {
                state.SkipWithError(!a.ok ? "qelRipTicket failed" : "Ghostscript failed");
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

BENCHMARK(BM_FirstPageOfManyAgainstGhostscript)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
