#pragma once

// A benchmark's run of a program as a process of its own: its wall time, its
// peak (wait4's ru_maxrss: the largest resident high-water mark among the
// process and the children it waited for) and the most threads it had at
// once (its thread count in /proc, looked at every millisecond while it
// runs, so a thread that lives less than that may be missed), its standard output (and,
// when asked, its standard error) thrown away; run from an argument vector,
// never a shell line, with this process's environment and the "NAME=value"
// entries of `extra` added. And Ghostscript's program as
// the peer: found, or the benchmark skipped (under CI=true the run fails, as
// a check against a peer never skips there).

#include "PeerProgram.h"
#include "ThreadPeak.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace qelbench {

struct TChildRun {
    bool ok = false;
    double seconds = 0;
    // The processor time of the process and its threads (user and system).
    double cpuSeconds = 0;
    double peakMB = 0;
    // The most threads the process had at once (0: never seen).
    int peakThreads = 0;
};

inline TChildRun RunChild(const std::vector<std::string>& arguments, bool quietErrors = false,
                          const std::vector<std::string>& extra = {})
{
    TChildRun run;
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    for (const std::string& e : extra)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (quietErrors)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    // The child's threads counted beside it until it has ended (the count
    // of a zombie is 0 or 1, never more than it had running).
    qeltest::ThreadPeak threads(pid);
    int status = 0;
    struct rusage usage {};
    siginfo_t info{};
    // Waited for without reaping first, so the counter never reads another
    // process that took the id.
    const bool exited = waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) == 0;
    run.peakThreads = threads.Stop();
    if (!exited || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakMB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Medians of our program's and the peer's times and peaks over `runs`
// runs in turns (a busy machine slows both alike), ours with the
// "NAME=value" entries of `ourEnvironment`; `failed` names the first that
// failed ("<ourName> failed", "Ghostscript failed").
// The most threads each had at once, the largest of the runs.
struct TInTurns {
    bool ok = false;
    std::string failed;
    double seconds = 0, peakMB = 0, peerSeconds = 0, peerPeakMB = 0;
    int threads = 0, peerThreads = 0;
};

// As above; the peer with the "NAME=value" entries of `peerEnvironment`,
// named `peerName` when it fails.
inline TInTurns MediansInTurns(const std::vector<std::string>& ours, const std::vector<std::string>& peer,
                               int runs, const std::vector<std::string>& ourEnvironment, const char* ourName,
                               const std::vector<std::string>& peerEnvironment = {},
                               const char* peerName = "Ghostscript")
{
    TInTurns f;
    std::vector<double> times, peaks, peerTimes, peerPeaks;
    for (int i = 0; i < runs; ++i) {
        const TChildRun a = RunChild(ours, false, ourEnvironment), b = RunChild(peer, false, peerEnvironment);
        if (!a.ok || !b.ok) {
            f.failed = std::string(!a.ok ? ourName : peerName) + " failed";
            return f;
        }
        times.push_back(a.seconds);
        peaks.push_back(a.peakMB);
        peerTimes.push_back(b.seconds);
        peerPeaks.push_back(b.peakMB);
        f.threads = std::max(f.threads, a.peakThreads);
        f.peerThreads = std::max(f.peerThreads, b.peakThreads);
    }
    f.ok = true;
    f.seconds = Median(times);
    f.peakMB = Median(peaks);
    f.peerSeconds = Median(peerTimes);
    f.peerPeakMB = Median(peerPeaks);
    return f;
}

// Our program and the peer run `runs` times in turns, so that a busy
// machine slows both alike: the iteration's time is our median, beside it
// the peer's median (peer_ms), their ratio and each one's largest peak
// (peak_MB, peer_peak_MB, peak_ratio). A run that fails skips the benchmark,
// naming which.
inline void CompareInTurns(benchmark::State& state, const std::vector<std::string>& ours,
                           const std::vector<std::string>& peer, int runs, const char* ourName,
                           bool quietErrors = false)
{
    std::vector<double> ourTimes, peerTimes;
    double ourPeak = 0, peerPeak = 0;
    for (auto _ : state) {
        for (int i = 0; i < runs; i++) {
            const TChildRun a = RunChild(ours, quietErrors), b = RunChild(peer, quietErrors);
            if (!a.ok || !b.ok) {
                const std::string failed = !a.ok ? std::string(ourName) + " failed" : "Ghostscript failed";
                state.SkipWithError(failed.c_str());
                return;
            }
            ourTimes.push_back(a.seconds);
            peerTimes.push_back(b.seconds);
            ourPeak = std::max(ourPeak, a.peakMB);
            peerPeak = std::max(peerPeak, b.peakMB);
        }
        state.SetIterationTime(Median(ourTimes));
    }
    state.counters["peer_ms"] = Median(peerTimes) * 1000;
    state.counters["ratio"] = Median(ourTimes) / Median(peerTimes);
    state.counters["peak_MB"] = ourPeak;
    state.counters["peer_peak_MB"] = peerPeak;
    state.counters["peak_ratio"] = ourPeak / std::max(1e-9, peerPeak);
}

// Ghostscript's program; empty (the benchmark skipped) when it is missing.
inline std::string PeerGhostscript(benchmark::State& state)
{
    const std::string gs = qeltest::FindProgram("gs");
    if (gs.empty()) {
        if (qeltest::PeersRequired()) {
            std::fprintf(stderr,
                         "Ghostscript (gs) is missing; under CI=true a check against a peer never skips\n");
            std::exit(1);
        }
        state.SkipWithError("Ghostscript (gs) is missing");
    }
    return gs;
}

// Ghostscript's program `gs` rendering `pdf` with `device` at `dpi` into
// `output`, its options `more` added: the peer's argument vector.
inline std::vector<std::string> GhostscriptRender(const std::string& gs, const std::string& device, int dpi,
                                                  const std::vector<std::string>& more,
                                                  const std::string& output, const std::string& pdf)
{
    std::vector<std::string> run = {
        gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=" + device, "-r" + std::to_string(dpi)};
    run.insert(run.end(), more.begin(), more.end());
    run.push_back("-sOutputFile=" + output);
    run.push_back(pdf);
    return run;
}

} // namespace qelbench
