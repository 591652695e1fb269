// A ticket loaded as the engine loads it (its elements checked, the text
// parsed into the job's document without the elements no reader takes, the
// job's elements read from it), beside a plain parse of the same bytes by
// libexpat alone, in one buffer, in the same run. Three shapes of ticket:
//   /0/N: N values its Output does not read (10 000 and 10^6);
//   /1/N: N misspelt objects (<Objetc/>) among a page's Objects (300 000);
//   /2/N: one attribute value of N MiB on the root (16).
// The load's time grows with the ticket as the plain parse's does. Each case
// prints its ticket's size, its peak memory (the resident high-water mark
// of the case), that peak's growth above what the process held as the case
// began, the growth as a multiple of the ticket, and the bound a load keeps
// within (20 times its ticket plus 64 MB).
//
// Smallest case: --benchmark_filter=/0/10000$

#include "NRipJob.h"
#include "NRipTicketElements.h"
#include "NXML.h"
#include "PeakMemory.h"
#include "UnreadValuesTicket.h"
#include "qelRE.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <malloc.h>

#include <sstream>
#include <string>

namespace {

std::string MisspeltObjectsTicket(int64_t count)
{
    std::string text = "<Job><Layout><Page Id=\"1\" Width=\"10\" Height=\"10\"><Objects>\n";
    text.reserve(text.size() + size_t(count) * 10 + 64);
    for (int64_t i = 0; i < count; ++i)
        text += "<Objetc/>\n";
    return text + "</Objects></Page></Layout></Job>\n";
}

std::string LongAttributeTicket(int64_t mebibytes)
{
    return "<Job x=\"" + std::string(size_t(mebibytes) << 20, 'A') +
           "\"><Layout><Page Id=\"1\" Width=\"10\" Height=\"10\"/></Layout></Job>\n";
}

std::string Ticket(const benchmark::State& state)
{
    switch (state.range(0)) {
    case 0:
        return qeltest::UnreadValuesTicket(state.range(1));
    case 1:
        return MisspeltObjectsTicket(state.range(1));
    default:
        return LongAttributeTicket(state.range(1));
    }
}

// The case's peak against its ticket's size.
void peak(benchmark::State& state, const std::string& text, double startMB)
{
    const double ticketMB = double(text.size()) / (1024.0 * 1024.0);
    const double peakMB = qelbench::PeakSinceResetMB();
    state.counters["ticket_MB"] = ticketMB;
    state.counters["peak_MB"] = peakMB;
    state.counters["peak_above_start_MB"] = peakMB - startMB;
    state.counters["peak_per_ticket"] = (peakMB - startMB) / ticketMB;
    state.counters["bound_MB"] = 20 * ticketMB + 64;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_TicketLoad(benchmark::State& state)
{
    const std::string text = Ticket(state);
    // What earlier cases freed goes back to the system first, so that it
    // is not counted as this case's.
    malloc_trim(0);
    qelbench::ResetPeak();
    const double startMB = qelbench::ResidentMB();
    for (auto _ : state) {
        std::istringstream checking(text);
        const TTicketElements elements = CheckTicketElements(checking, size_t(kQelREShownWarnings));
        std::istringstream input(text);
        NXML xml;
        if (!xml.LoadFromStream(input, elements.unreadAt)) {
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

void XMLCALL countElement(void* count, const XML_Char*, const XML_Char**)
{
    ++*static_cast<int64_t*>(count);
}

void BM_PlainExpatParse(benchmark::State& state)
{
    const std::string text = Ticket(state);
    malloc_trim(0);
    qelbench::ResetPeak();
    const double startMB = qelbench::ResidentMB();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        int64_t elements = 0;
        XML_SetUserData(parser, &elements);
        XML_SetStartElementHandler(parser, countElement);
        const bool parsed = XML_Parse(parser, text.data(), int(text.size()), 1) == XML_STATUS_OK;
        XML_ParserFree(parser);
        if (!parsed) {
            state.SkipWithError("libexpat refused the ticket");
            return;
        }
        benchmark::DoNotOptimize(elements);
    }
    peak(state, text, startMB);
}

void Cases(benchmark::internal::Benchmark* b)
{
    b->Args({0, 10000})->Args({0, 1000000})->Args({1, 300000})->Args({2, 16});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TicketLoad)->Apply(Cases);
BENCHMARK(BM_PlainExpatParse)->Apply(Cases);

} // namespace
