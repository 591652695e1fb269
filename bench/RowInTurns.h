#pragma once

// A benchmark row whose figures come from our program and Ghostscript run in
// turns in a run's folder (TInTurns): Ghostscript found and the folder
// checked before anything is measured, the measurement as the row's one
// iteration (its time ours, in seconds), the counters every such row gives
// (peak_MB, peer_ms, peer_peak_MB, and the most threads each had at once:
// threads, peer_threads), and a case's figures kept for the rows
// that read them again. A row that cannot measure skips with the reason.

#include "ChildRun.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace qelbench {

// Ghostscript's program for a row measured in the run's folder; empty (the
// row skipped) when Ghostscript is missing or, asked only then,
// `folderOk()` says the folder could not be made (`folderFailure` says so).
template <class TFolderOk>
std::string PeerGhostscriptInFolder(benchmark::State& state, const TFolderOk& folderOk,
                                    const char* folderFailure)
{
    const std::string gs = PeerGhostscript(state);
    if (gs.empty())
        return gs;
    if (!folderOk()) {
        state.SkipWithError(folderFailure);
        return {};
    }
    return gs;
}

// `measure()` (figures of TInTurns or a kind of them) as the row's
// iteration, its figures left in `f`; false when it failed (the row
// skipped with its `failed`).
template <class TFigures, class TMeasure>
bool MeasureRowInTurns(benchmark::State& state, TFigures& f, const TMeasure& measure)
{
    for (auto _ : state) {
        f = measure();
        if (!f.ok) {
            state.SkipWithError(f.failed.c_str());
            return false;
        }
        state.SetIterationTime(f.seconds);
    }
    state.counters["peak_MB"] = f.peakMB;
    state.counters["peer_ms"] = f.peerSeconds * 1000;
    state.counters["peer_peak_MB"] = f.peerPeakMB;
    state.counters["threads"] = f.threads;
    state.counters["peer_threads"] = f.peerThreads;
    return true;
}

// The figures of the case `key`, measured by `measure()` the first time a
// run asks for them and kept in `measured` for the rows after.
template <class TKey, class TMeasure>
const TInTurns& MeasuredOnce(std::map<TKey, TInTurns>& measured, const TKey& key, const TMeasure& measure)
{
    auto found = measured.find(key);
    if (found == measured.end())
        found = measured.emplace(key, measure()).first;
    return found->second;
}

} // namespace qelbench
