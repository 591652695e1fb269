#pragma once

// What the benchmarks of a RIP page of many sources share: the run's folder,
// the ticket that places the sources on one page, the peer's PDF page that
// draws the same images at the same places (written an image at a time: a
// child's peak starts from this process's high-water mark, which the kernel
// carries across the spawn, so this process never holds a page's images at
// once), and the two programs run in turns, qelRipTicket on the ticket and
// Ghostscript's tiffsep device on the PDF at the same resolution; and a
// run of such pages whose cases differ in their number of sources.
// Places and sizes are points from the page's top left corner.

#include "ChildRun.h"
#include "PdfFixtures.h"
#include "PlacedSourcesTicket.h"
#include "RunFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>


namespace qelbench {

// The page, its sources' places and the ticket that draws them are the
// tests' own (PlacedSourcesTicket.h), so a benchmark and a test of a bound
// render the same kind of page.
using qeltest::PageInRows;
using qeltest::PageNumber;
using qeltest::PlacedSourcesTicket;
using qeltest::SourceFileName;
using qeltest::TPageOfSources;
using qeltest::TPlaced;
using qeltest::TPlacedInRows;

// Image i of the peer's page: the entries of its image dictionary beyond
// /Type and /Subtype (size, colour space, depth, filter) and its samples as
// the dictionary says; false when they cannot be had.
using TPageImage = std::function<bool(int i, std::string& entries, std::string& samples)>;

// Writes the peer's one-page PDF: catalog, pages, page, contents, then an
// image XObject a source, each drawn at its place. False when an image or
// the file cannot be written.
inline bool WritePdfPageOfImages(const std::filesystem::path& pdf, const TPageOfSources& page,
                                 const TPageImage& image)
{
    std::ofstream out(pdf, std::ios::binary);
    out << "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::streamoff> offsets;
    const auto object = [&](const std::string& text) {
        offsets.push_back(out.tellp());
        out << offsets.size() << " 0 obj\n" << text << "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    std::string resources, content;
    for (size_t i = 0; i < page.placed.size(); ++i) {
        const TPlaced& p = page.placed[i];
        resources += "/Im" + std::to_string(i) + " " + std::to_string(5 + i) + " 0 R ";
        content += "q " + PageNumber(p.width) + " 0 0 " + PageNumber(p.height) + " " + PageNumber(p.left) +
                   " " + PageNumber(page.height - p.top - p.height) + " cm /Im" + std::to_string(i) +
                   " Do Q\n";
    }
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + PageNumber(page.width) + " " +
           PageNumber(page.height) + "] /Resources << /XObject << " + resources + ">> >> /Contents 4 0 R >>");
    object(pdffixture::Stream("", content));
    std::string entries, samples;
    for (size_t i = 0; i < page.placed.size(); ++i) {
        if (!image(int(i), entries, samples))
            return false;
        object(pdffixture::Stream("/Type /XObject /Subtype /Image " + entries, samples));
    }
    const std::streamoff xref = out.tellp();
    out << "xref\n0 " << offsets.size() + 1 << "\n0000000000 65535 f \n";
    for (const std::streamoff at : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(at));
        out << line;
    }
    out << "trailer\n<< /Size " << offsets.size() + 1 << " /Root 1 0 R >>\nstartxref\n"
        << xref << "\n%%EOF\n";
    out.close();
    return bool(out);
}

// The ticket and the peer's PDF of the case `name` in `folder`: written
// the first time a case is asked for (the ticket's text from `ticket`, the
// PDF's images from `image`), kept for the cases after; empty paths when a
// file cannot be written.
inline std::pair<std::filesystem::path, std::filesystem::path>
CaseFiles(const std::filesystem::path& folder, const std::string& name, const TPageOfSources& page,
          const TPageImage& image, const std::function<std::string()>& ticket)
{
    const std::filesystem::path ticketFile = folder / ("ticket-" + name + ".xml"),
                                pdf = folder / ("page-" + name + ".pdf");
    if (std::filesystem::exists(ticketFile) && std::filesystem::exists(pdf))
        return {ticketFile, pdf};
    if (!WritePdfPageOfImages(pdf, page, image))
        return {};
    std::ofstream text(ticketFile, std::ios::binary);
    text << ticket();
    text.close();
    if (!text)
        return {};
    return {ticketFile, pdf};
}

// qelRipTicket (`program`) on `ticket`, writing `output` into the run's
// `folder` (a TRunFolder's path): our argument vector.
inline std::vector<std::string> RipTicketRun(const std::string& program, const std::filesystem::path& folder,
                                             const std::filesystem::path& ticket, const std::string& output)
{
    return {program, ticket.string(), "-o", (folder / output).string()};
}

// What qelRipTicket's environment adds in the run's `folder`: its
// preferences and logs go below the folder, into "root".
inline std::vector<std::string> RipTicketEnvironment(const std::filesystem::path& folder)
{
    return {"QEL_PLATFORM_ROOT=" + (folder / "root").string()};
}

// Ghostscript `gs` with its tiffsep device on `pdf` at `dpi`, writing
// "peer.tif" into the run's `folder`: the peer's argument vector.
inline std::vector<std::string> TiffsepRun(const std::string& gs, const std::filesystem::path& folder,
                                           const std::filesystem::path& pdf, int dpi)
{
    return GhostscriptRender(gs, "tiffsep", dpi, {}, (folder / "peer.tif").string(), pdf.string());
}

// `program` (qelRipTicket) on `ticket` beside Ghostscript `gs` with its
// tiffsep device on `pdf` at `dpi`, in turns, `runs` times each: medians.
// Both write into the run's `folder` (a TRunFolder's path).
inline TInTurns RipTicketAgainstTiffsep(const std::string& program, const std::filesystem::path& folder,
                                        const std::filesystem::path& ticket, const std::filesystem::path& pdf,
                                        int dpi, const std::string& gs, int runs)
{
    return MediansInTurns(RipTicketRun(program, folder, ticket, "ours.tif"), TiffsepRun(gs, folder, pdf, dpi),
                          runs, RipTicketEnvironment(folder), "qelRipTicket");
}

// What a run of pages of sources is made of: its folder's name below the
// temporary folder (as TRunFolder takes it), the program (qelRipTicket) and how often each
// program runs a case, the page of a case's number of sources, the page's
// resolution, space ("RGB", "CMYK", "MULTICHANNEL") and inks, the output's name, and the
// sources: `imageEntries`, the entries of every source's image dictionary
// beyond /Type and /Subtype (size, colour space, depth, filter), and
// `source(file, i, samples)`, which writes source i into `file` when the file
// is not there yet and gives its samples as the entries say (false when
// either cannot be had).
struct TPageOfSourcesSetup {
    std::string folderName;
    std::string program;
    int runs = 0;
    std::function<TPageOfSources(int count)> page;
    int dpi = 0;
    const char* space = "";
    const char* outputName = "";
    // The output's InkSet element, for a MULTICHANNEL space.
    std::string inks;
    std::string imageEntries;
    std::function<bool(const std::filesystem::path& file, int i, std::string& samples)> source;
};

// A run of pages of sources whose cases differ in their number: its folder
// holds the sources, as many as the largest case asked for so far (named
// as SourceFileName names them), each case's ticket and the peer's PDF of
// it, written the first time the case is measured.
class TPageOfSourcesRun {
public:
    explicit TPageOfSourcesRun(TPageOfSourcesSetup setup)
        : _setup(std::move(setup)), _run(_setup.folderName)
    {
    }

    bool ok() const { return _run.ok(); }
    const std::filesystem::path& path() const { return _run.path(); }

    // The case of `count` sources, ours against Ghostscript `gs` in turns.
    TInTurns Measure(int count, const std::string& gs) const
    {
        const TPageOfSources page = _setup.page(count);
        const auto [ticket, pdf] = CaseFiles(
            path(), std::to_string(count), page,
            [&](int i, std::string& entries, std::string& samples) {
                if (!_setup.source(path() / SourceFileName(i), i, samples))
                    return false;
                entries = _setup.imageEntries;
                return true;
            },
            [&] {
                return PlacedSourcesTicket(page, _setup.dpi, _setup.space, _setup.outputName, SourceFileName,
                                           _setup.inks);
            });
        if (ticket.empty() || pdf.empty()) {
            TInTurns f;
            f.failed = "the sources, the ticket or the peer's page cannot be written";
            return f;
        }
        return RipTicketAgainstTiffsep(_setup.program, path(), ticket, pdf, _setup.dpi, gs, _setup.runs);
    }

private:
    TPageOfSourcesSetup _setup;
    TRunFolder _run;
};

} // namespace qelbench
