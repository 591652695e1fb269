// A ticket of N elements inside its Output that no reader knows, loaded as
// the engine loads it (the text parsed into the job's document, the job's
// elements read from it), beside a plain parse of the same text into a DOM
// by the XML library the engine uses, in the same run. The load's time grows
// with N as the parse's does; each case prints its peak memory (the
// resident high-water mark of the case) and that peak's growth above what
// the process held as the case began.
//
// Smallest case: --benchmark_filter=/10000$

#include "NRipJob.h"
#include "NXML.h"
#include "PeakMemory.h"
#include "UnreadValuesTicket.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

namespace {

// The case's peak, and its growth above what the process held as it began
// (the libraries, the ticket's text).
void peak(benchmark::State& state, const std::string& text, double startMB)
{
    const double peakMB = qelbench::PeakSinceResetMB();
    state.counters["peak_MB"] = peakMB;
    state.counters["peak_above_start_MB"] = peakMB - startMB;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_TicketLoad(benchmark::State& state)
{
    const std::string text = qeltest::UnreadValuesTicket(state.range(0));
    // What earlier cases freed goes back to the system first, so that it
    // is not counted as this case's.
    malloc_trim(0);
    qelbench::ResetPeak();
    const double startMB = qelbench::ResidentMB();
    for (auto _ : state) {
        NXML xml;
        if (!xml.SetAsString(text)) {
            state.SkipWithError("the ticket did not parse");
            return;
        }
        NRipJob job(NPath(), nullptr, nullptr, nullptr);
        if (job.SetData(&xml) != 0) {
            state.SkipWithError("the ticket did not load");
            return;
        }
        benchmark::ClobberMemory();
    }
    peak(state, text, startMB);
}

void BM_PlainParse(benchmark::State& state)
{
    const std::string text = qeltest::UnreadValuesTicket(state.range(0));
    // What earlier cases freed goes back to the system first, so that it
    // is not counted as this case's.
    malloc_trim(0);
    qelbench::ResetPeak();
    const double startMB = qelbench::ResidentMB();
    for (auto _ : state) {
        Poco::XML::DOMParser parser;
        Poco::AutoPtr<Poco::XML::Document> document = parser.parseString(text);
        benchmark::DoNotOptimize(document.get());
    }
    peak(state, text, startMB);
}

BENCHMARK(BM_TicketLoad)->Arg(10000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParse)->Arg(10000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace
