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

#include "ChildRun.h"
#include "PdfFixtures.h"
#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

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
    qeltest::TempDir dir;
    std::map<int, std::string> documents; // by page count
    // The document of `pages` pages and a ticket that places its first page.
    std::pair<std::string, std::string> Of(int pages)
    {
        std::string& pdf = documents[pages];
        if (pdf.empty()) {
            pdf = dir / ("pages-" + std::to_string(pages) + ".pdf");
            std::ofstream(pdf, std::ios::binary) << ManyPages(pages);
            std::ofstream(dir / ("pages-" + std::to_string(pages) + ".xml"))
                << "<Job><Sources><Source Id=\"1\" URL=\"" << pdf
                << "\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
                   "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8"
                   "</BitsPerComponent></Output><Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" "
                   "width=\"595\" height=\"842\"><Objects><Object Id=\"1\" SourceID=\"1\"/></Objects></Page>"
                   "</Layout></Job>";
        }
        return {pdf, dir / ("pages-" + std::to_string(pages) + ".xml")};
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

constexpr int kRuns = 3;

// Argument: the document's page count. Our program and the peer run in
// turns, so that a busy machine slows both alike; the time is our median,
// beside it the peer's median (peer_ms), their ratio and each one's largest
// peak.
void BM_FirstPageOfManyAgainstGhostscript(benchmark::State& state)
{
    const std::string gs = qelbench::PeerGhostscript(state);
    if (gs.empty())
        return;
    const auto [pdf, ticket] = folder().Of(int(state.range(0)));
    const std::vector<std::string> ours = {QEL_RIPTICKET_PROGRAM, ticket, "-o", folder().dir / "ours.tif"};
    const std::vector<std::string> peer = qelbench::GhostscriptRender(
        gs, "ppmraw", 72, {"-dFirstPage=1", "-dLastPage=1"}, folder().dir / "peer.ppm", pdf);
    qelbench::CompareInTurns(state, ours, peer, kRuns, "qelRipTicket", true);
}

} // namespace

BENCHMARK(BM_FirstPageOfManyAgainstGhostscript)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
