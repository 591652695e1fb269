// The cost and the memory of placing one motif many times on a RIP page:
// the sample ticket's page (588 x 460 points, six plates, MULTICHANNEL, 150
// dpi) with samples/design.tif placed 40 x 30 points in a 10 x 10 grid
// (layers of 100 over it, each a few points aside, beyond 100 placements),
// through the program qelRipTicket, beside Ghostscript's tiffsep device on a
// PDF of the same page that draws the design's CMYK samples (one image
// XObject) at the same places, in the same run. Each run is a process of its
// own: its time is the wall time of the process, its peak the process's
// resident high-water mark (wait4's ru_maxrss); ours and the peer's run in
// turns, so a busy machine slows both alike, and each figure is the median
// of three runs.
//
// Arguments: the placements, and how the ticket places them: 0 one object a
// placement, 1 a Repetition of that many cells holding one object, 2 one
// object a placement on an RGB page (each object converted from the
// design's CMYK). Besides the times and peaks and our time over the peer's
// (time_ratio), each case with more than one
// placement gives what a placement costs, ours and the peer's
// ((time - time of one placement) / (placements - 1)), their ratio, and the
// peak above the peak with one placement.
//
// A textile repeat's cells against placements of the same geometry: the
// design at 40 x 30 points in cells of 50 x 40 points, ten to a row, from
// the page's corner (20, 20) on (most cells lie below the page, as in a
// repeat cut by the page): 4 a Repetition of that many cells
// (MaxItems="10", each cell with its white placeholder), 5 the same cells
// as ten rows of a Repetition whose cells are Repetitions of a tenth of them,
// 3 single objects at the cells' places. A row of 4 or 5 runs its page of
// cells, its page of one cell, the pages of as many placements and of one,
// and Ghostscript's pages of those placements and of one in turns, seven
// times, and gives the medians over the turns of what a cell costs
// (cell_ms; cell_cpu_ms in processor time, all threads), what a placement
// of the same geometry costs (placement_ms, placement_cpu_ms) and the peer's
// (peer_placement_ms), the cell's ratio to the placement (cell_ratio,
// cell_cpu_ratio), and the peaks above one cell and one placement.
// Small objects: 6 the placements of an 8 x 8 RGB PNG (a gradient from red
// to blue) at 2 x 2 points, a hundred to a row, on an RGB page of their rows
// at 72 dpi (the ticket of the page-cost test's objects), beside
// Ghostscript's page drawing the same samples (one image XObject) at the
// same places, at 1 000 and 3 000 placements; the row of 3 000 gives what an
// object holds above the page of 1 000 (object_KB_over_1000, the peak's
// difference over the 2 000 objects more) and the peer's
// (peer_object_KB_over_1000).
// Under CI=true a missing Ghostscript fails the run.
//
// Smallest case: --benchmark_filter=/1/0/

#include "PdfFixtures.h"
#include "PeerProgram.h"
#include "RipPageAgainstTiffsep.h"
#include "RowInTurns.h"
#include "VipsBenchMain.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;
// The resolution the ticket gives its page, and the peer renders at.
constexpr int kDpi = 150;
constexpr double kPageW = 588, kPageH = 460, kCellW = 40, kCellH = 30;
// The repeat's cells, ten to a row.
constexpr double kStepW = 50, kStepH = 40;

enum EKind {
    kObjects = 0,
    kRepetition = 1,
    kRgbPage = 2,
    kCellPlacements = 3,
    kCells = 4,
    kNestedCells = 5,
    kDots = 6
};
// The page of small objects whose peak the others' are taken above, and its
// resolution.
constexpr int kFewDots = 1000, kDotsDpi = 72;
// The small objects' motif, and where placement i of it goes (points from
// the page's top left corner), as PlacementsOfOneSourceTicket places it.
constexpr int kDotSide = 8;
constexpr double kDotPoints = 2;
std::pair<double, double> DotPlace(int i)
{
    return {(i % 100) * kDotPoints, (i / 100) * kDotPoints};
}
double DotsPageHeight(int count)
{
    return (count + 99) / 100 * kDotPoints;
}

// The motif's RGB samples, rows from red at the top to blue at the bottom.
std::string DotSamples()
{
    std::string rgb;
    for (int y = 0; y < kDotSide; ++y)
        for (int x = 0; x < kDotSide; ++x) {
            rgb += char(255 * (kDotSide - 1 - y) / (kDotSide - 1));
            rgb += char(0);
            rgb += char(255 * y / (kDotSide - 1));
        }
    return rgb;
}

// A one-page PDF drawing the motif at the places of `count` small objects.
std::string DotsPdf(int count)
{
    const double height = DotsPageHeight(count);
    std::string content;
    for (int i = 0; i < count; ++i) {
        const auto [left, top] = DotPlace(i);
        content += "q 2 0 0 2 " + qelbench::PageNumber(left) + " " +
                   qelbench::PageNumber(height - top - kDotPoints) + " cm /Im1 Do Q\n";
    }
    return pdffixture::Build(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 " + qelbench::PageNumber(height) +
             "] /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>",
         pdffixture::Stream("", content),
         pdffixture::Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(kDotSide) +
                                " /Height " + std::to_string(kDotSide) +
                                " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                            DotSamples())});
}

bool Cellular(EKind kind)
{
    return kind == kCellPlacements || kind == kCells || kind == kNestedCells;
}

// Where placement i goes, in points from the page's top left corner.
std::pair<double, double> PlaceOf(int i, bool cellular)
{
    if (cellular)
        return {20 + (i % 10) * kStepW, 20 + (i / 10) * kStepH};
    const int column = i % 10, row = (i / 10) % 10, layer = i / 100;
    return {20 + column * kCellW + layer * 3, 20 + row * kCellH + layer * 2};
}

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// The ticket of `count` placements of the design.
std::string Ticket(int count, EKind kind)
{
    const bool rgb = kind == kRgbPage;
    const std::string motif =
        "<Object Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\" width=\"40\" height=\"30\"/>";
    std::string members;
    if (kind == kRepetition) {
        members = "<Repetition Count=\"" + std::to_string(count) +
                  "\" MaxItems=\"10\" left=\"20\" top=\"20\" width=\"40\" height=\"30\">" + motif +
                  "</Repetition>";
    } else if (kind == kCells) {
        members = "<Repetition Count=\"" + std::to_string(count) +
                  "\" MaxItems=\"10\" left=\"20\" top=\"20\" width=\"50\" height=\"40\">" + motif +
                  "</Repetition>";
    } else if (kind == kNestedCells) {
        // Rows of a tenth of the cells each, one below the other: the outer
        // cells take the inner repetitions' extent, so every cell lies where
        // the plain repetition puts it.
        const int rows = std::min(count, 10);
        members = "<Repetition Count=\"" + std::to_string(rows) +
                  "\" MaxItems=\"1\" left=\"20\" top=\"20\"><Repetition Count=\"" +
                  std::to_string(count / rows) + "\" MaxItems=\"10\" width=\"50\" height=\"40\">" + motif +
                  "</Repetition></Repetition>";
    } else {
        for (int i = 0; i < count; ++i) {
            const auto [left, top] = PlaceOf(i, Cellular(kind));
            members += "<Object Id=\"" + std::to_string(i + 1) + "\" SourceID=\"1\" left=\"" +
                       qelbench::PageNumber(left) + "\" top=\"" + qelbench::PageNumber(top) +
                       "\" width=\"40\" height=\"30\"/>";
        }
    }
    const std::string inks =
        rgb ? std::string()
            : "<InkSet NumChannels=\"6\"><Ink ShortName=\"Cyan\" RGB=\"0,160,230\"/>"
              "<Ink ShortName=\"Magenta\" RGB=\"230,0,126\"/><Ink ShortName=\"Yellow\" RGB=\"255,230,0\"/>"
              "<Ink ShortName=\"Black\" RGB=\"30,30,30\"/><Ink ShortName=\"Gold\" RGB=\"212,175,55\"/>"
              "<Ink ShortName=\"Scarlet\" RGB=\"255,36,0\"/></InkSet>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"design.tif\"/>"
           "</Sources><Output><ResolutionX>150</ResolutionX><ResolutionY>150</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>" +
           std::string(rgb ? "RGB" : "MULTICHANNEL") + "</Space><BitsPerComponent>8</BitsPerComponent>" +
           inks +
           "<OutputFileName>placements</OutputFileName><OutputFormat>tif</OutputFormat>"
           "<OutputEncodingOptions><CompressionType>lzw</CompressionType></OutputEncodingOptions></Output>"
           "<Layout ResolutionX=\"150\" ResolutionY=\"150\"><Page Id=\"1\" width=\"588\" "
           "height=\"460\"><Objects>" +
           members + "</Objects></Page></Layout></Job>\n";
}

// A one-page PDF that draws the CMYK samples (width x height, 8 bits) as one
// image XObject at each of the `count` places.
std::string Pdf(const std::string& cmyk, int width, int height, int count, bool cellular)
{
    std::string content;
    for (int i = 0; i < count; ++i) {
        const auto [left, top] = PlaceOf(i, cellular);
        content += "q " + qelbench::PageNumber(kCellW) + " 0 0 " + qelbench::PageNumber(kCellH) + " " +
                   qelbench::PageNumber(left) + " " + qelbench::PageNumber(kPageH - top - kCellH) +
                   " cm /Im1 Do Q\n";
    }
    return pdffixture::Build(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + qelbench::PageNumber(kPageW) + " " +
             qelbench::PageNumber(kPageH) + "] /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>",
         pdffixture::Stream("", content),
         pdffixture::Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                                std::to_string(height) + " /ColorSpace /DeviceCMYK /BitsPerComponent 8",
                            cmyk)});
}

// The folder of the run: the design, the tickets and the peer's PDFs, made
// as they are first asked for.
class TFolder {
public:
    TFolder()
    {
        if (!_run.ok())
            return;
        std::error_code error;
        fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", path() / "design.tif", error);
        if (error)
            return;
        // The design's CMYK samples, the first four of its bands.
        VipsImage* design = vips_image_new_from_file((path() / "design.tif").c_str(), nullptr);
        VipsImage* cmyk = nullptr;
        if (design && vips_extract_band(design, &cmyk, 0, "n", 4, nullptr) == 0) {
            size_t size = 0;
            if (void* bytes = vips_image_write_to_memory(cmyk, &size)) {
                _cmyk.assign(static_cast<const char*>(bytes), size);
                _width = cmyk->Xsize;
                _height = cmyk->Ysize;
                g_free(bytes);
            }
        }
        if (cmyk)
            g_object_unref(cmyk);
        if (design)
            g_object_unref(design);
        _ok = !_cmyk.empty();
    }
    bool ok() const { return _ok; }
    const fs::path& path() const { return _run.path(); }
    fs::path TicketFile(int count, EKind kind)
    {
        const fs::path file =
            path() / ("ticket-" + std::to_string(count) + "-" + std::to_string(kind) + ".xml");
        const std::string ticket =
            kind == kDots ? qeltest::PlacementsOfOneSourceTicket(count, "dot.png", "dots") : std::string();
        if (!fs::exists(file) && !WriteFile(file, kind == kDots ? ticket : Ticket(count, kind)))
            return {};
        return file;
    }
    // The small objects' motif as a PNG beside the tickets, written once.
    bool DotPng()
    {
        const fs::path file = path() / "dot.png";
        if (fs::exists(file))
            return true;
        const std::string rgb = DotSamples();
        VipsImage* dot =
            vips_image_new_from_memory(rgb.data(), rgb.size(), kDotSide, kDotSide, 3, VIPS_FORMAT_UCHAR);
        const bool saved = dot && vips_pngsave(dot, file.c_str(), nullptr) == 0;
        if (dot)
            g_object_unref(dot);
        return saved;
    }
    fs::path DotsPdfFile(int count)
    {
        const fs::path file = path() / ("dots-" + std::to_string(count) + ".pdf");
        if (!fs::exists(file) && !WriteFile(file, DotsPdf(count)))
            return {};
        return file;
    }
    fs::path PdfFile(int count, bool cellular)
    {
        const fs::path file =
            path() / ("page-" + std::to_string(count) + (cellular ? "-cells" : "") + ".pdf");
        if (!fs::exists(file) && !WriteFile(file, Pdf(_cmyk, _width, _height, count, cellular)))
            return {};
        return file;
    }

private:
    qelbench::TRunFolder _run{"qel-placements-bench-XXXXXX"};
    std::string _cmyk;
    int _width = 0, _height = 0;
    bool _ok = false;
};

TFolder& Folder()
{
    static TFolder folder;
    return folder;
}

// The medians of one case, ours and the peer's.
using TFigures = qelbench::TInTurns;

// Our program on the ticket, writing `output` into the run's folder, and
// the peer on its page.
std::vector<std::string> Ours(const fs::path& ticket, const char* output)
{
    return qelbench::RipTicketRun(QEL_RIPTICKET_PROGRAM, Folder().path(), ticket, output);
}

std::vector<std::string> Peer(const std::string& gs, const fs::path& pdf)
{
    return qelbench::TiffsepRun(gs, Folder().path(), pdf, kDpi);
}

TFigures Measure(int count, EKind kind, const std::string& gs)
{
    TFigures f;
    TFolder& folder = Folder();
    const fs::path ticket = folder.TicketFile(count, kind), pdf = folder.PdfFile(count, Cellular(kind));
    if (ticket.empty() || pdf.empty()) {
        f.failed = "the ticket or the peer's page cannot be written";
        return f;
    }
    return qelbench::RipTicketAgainstTiffsep(QEL_RIPTICKET_PROGRAM, folder.path(), ticket, pdf, kDpi, gs,
                                             kRuns);
}

// A page of `count` cells beside the page of placements at the cells'
// places and the peer's page of those placements, each beside its page of
// one (one cell, one placement): the six run in turns, kCellRuns times, and
// each turn gives what a cell, a placement and the peer's placement cost,
// in wall and in processor time, so that a load that comes and goes slows
// the figures of one turn alike. Each figure is the median over the turns.
constexpr int kCellRuns = 7;

struct TCellFigures : TFigures {
    double cellMs = 0, cellCpuMs = 0, placementMs = 0, placementCpuMs = 0, peerPlacementMs = 0;
    double cellRatio = 0, cellCpuRatio = 0, peakOverOneMB = 0, placementPeakOverOneMB = 0;
};

TCellFigures MeasureCells(int count, EKind kind, const std::string& gs)
{
    TCellFigures f;
    TFolder& folder = Folder();
    const fs::path cells = folder.TicketFile(count, kind), cell = folder.TicketFile(1, kind),
                   placed = folder.TicketFile(count, kCellPlacements),
                   one = folder.TicketFile(1, kCellPlacements), pdf = folder.PdfFile(count, true),
                   pdfOne = folder.PdfFile(1, true);
    for (const fs::path* file : {&cells, &cell, &placed, &one, &pdf, &pdfOne})
        if (file->empty()) {
            f.failed = "a ticket or the peer's page cannot be written";
            return f;
        }
    const std::vector<std::vector<std::string>> programs = {
        Ours(cells, "ours.tif"), Ours(cell, "ours.tif"), Ours(placed, "placed.tif"),
        Ours(one, "placed.tif"), Peer(gs, pdf),          Peer(gs, pdfOne)};
    std::vector<double> times, peaks, peerTimes, peerPeaks, cellMs, cellCpuMs, placementMs, placementCpuMs,
        peerMs, ratios, cpuRatios, overOne, placedOverOne;
    const double per = 1000.0 / (count - 1);
    for (int i = 0; i < kCellRuns; ++i) {
        std::vector<qelbench::TChildRun> r;
        for (size_t p = 0; p < programs.size(); ++p) {
            r.push_back(
                p < 4 ? qelbench::RunChild(programs[p], false, qelbench::RipTicketEnvironment(folder.path()))
                      : qelbench::RunChild(programs[p]));
            if (!r.back().ok) {
                f.failed = p < 4 ? "qelRipTicket failed" : "Ghostscript failed";
                return f;
            }
        }
        times.push_back(r[0].seconds);
        peaks.push_back(r[0].peakMB);
        peerTimes.push_back(r[4].seconds);
        peerPeaks.push_back(r[4].peakMB);
        cellMs.push_back((r[0].seconds - r[1].seconds) * per);
        cellCpuMs.push_back((r[0].cpuSeconds - r[1].cpuSeconds) * per);
        placementMs.push_back((r[2].seconds - r[3].seconds) * per);
        placementCpuMs.push_back((r[2].cpuSeconds - r[3].cpuSeconds) * per);
        peerMs.push_back((r[4].seconds - r[5].seconds) * per);
        ratios.push_back(cellMs.back() / std::max(0.01, placementMs.back()));
        cpuRatios.push_back(cellCpuMs.back() / std::max(0.01, placementCpuMs.back()));
        overOne.push_back(r[0].peakMB - r[1].peakMB);
        placedOverOne.push_back(r[2].peakMB - r[3].peakMB);
    }
    f.ok = true;
    const std::pair<const std::vector<double>*, double*> medians[] = {
        {&times, &f.seconds},
        {&peaks, &f.peakMB},
        {&peerTimes, &f.peerSeconds},
        {&peerPeaks, &f.peerPeakMB},
        {&cellMs, &f.cellMs},
        {&cellCpuMs, &f.cellCpuMs},
        {&placementMs, &f.placementMs},
        {&placementCpuMs, &f.placementCpuMs},
        {&peerMs, &f.peerPlacementMs},
        {&ratios, &f.cellRatio},
        {&cpuRatios, &f.cellCpuRatio},
        {&overOne, &f.peakOverOneMB},
        {&placedOverOne, &f.placementPeakOverOneMB}};
    for (const auto& [from, to] : medians)
        *to = qelbench::Median(*from);
    return f;
}

// A page of `count` small objects beside the peer's page of them.
TFigures MeasureDots(int count, const std::string& gs)
{
    TFigures f;
    TFolder& folder = Folder();
    const fs::path ticket = folder.TicketFile(count, kDots), pdf = folder.DotsPdfFile(count);
    if (!folder.DotPng() || ticket.empty() || pdf.empty()) {
        f.failed = "the motif, the ticket or the peer's page cannot be written";
        return f;
    }
    return qelbench::RipTicketAgainstTiffsep(QEL_RIPTICKET_PROGRAM, folder.path(), ticket, pdf, kDotsDpi, gs,
                                             kRuns);
}

// The page of kFewDots small objects, measured once a run.
const TFigures& FewDots(const std::string& gs)
{
    static std::map<int, TFigures> measured;
    return qelbench::MeasuredOnce(measured, kFewDots, [&] { return MeasureDots(kFewDots, gs); });
}

// The figures of one placement, measured once a run for each kind of ticket.
const TFigures& OnePlacement(EKind kind, const std::string& gs)
{
    static std::map<EKind, TFigures> measured;
    return qelbench::MeasuredOnce(measured, kind, [&] { return Measure(1, kind, gs); });
}

void BM_PlacementsAgainstGhostscript(benchmark::State& state)
{
    const std::string gs = qelbench::PeerGhostscriptInFolder(
        state, [] { return Folder().ok(); }, "the run's folder or the design's samples cannot be made");
    if (gs.empty())
        return;
    const int count = int(state.range(0));
    const auto kind = EKind(state.range(1));
    if (kind == kDots) {
        TFigures f;
        if (!qelbench::MeasureRowInTurns(
                state, f, [&] { return count == kFewDots ? FewDots(gs) : MeasureDots(count, gs); }))
            return;
        state.counters["time_ratio"] = f.seconds / std::max(1e-6, f.peerSeconds);
        if (count > kFewDots) {
            const TFigures& few = FewDots(gs);
            if (!few.ok) {
                state.SkipWithError(few.failed.c_str());
                return;
            }
            state.counters["object_KB_over_1000"] = (f.peakMB - few.peakMB) * 1024 / (count - kFewDots);
            state.counters["peer_object_KB_over_1000"] =
                (f.peerPeakMB - few.peerPeakMB) * 1024 / (count - kFewDots);
        }
        return;
    }
    if ((kind == kCells || kind == kNestedCells) && count > 1) {
        TCellFigures c;
        if (!qelbench::MeasureRowInTurns(state, c, [&] { return MeasureCells(count, kind, gs); }))
            return;
        state.counters["cell_ms"] = c.cellMs;
        state.counters["cell_cpu_ms"] = c.cellCpuMs;
        state.counters["placement_ms"] = c.placementMs;
        state.counters["placement_cpu_ms"] = c.placementCpuMs;
        state.counters["peer_placement_ms"] = c.peerPlacementMs;
        state.counters["cell_ratio"] = c.cellRatio;
        state.counters["cell_cpu_ratio"] = c.cellCpuRatio;
        state.counters["peak_over_one_MB"] = c.peakOverOneMB;
        state.counters["placement_peak_over_one_MB"] = c.placementPeakOverOneMB;
        return;
    }
    TFigures f;
    if (!qelbench::MeasureRowInTurns(
            state, f, [&] { return count == 1 ? OnePlacement(kind, gs) : Measure(count, kind, gs); }))
        return;
    state.counters["time_ratio"] = f.seconds / std::max(1e-6, f.peerSeconds);
    if (count > 1) {
        const TFigures& one = OnePlacement(kind, gs);
        if (!one.ok) {
            state.SkipWithError(one.failed.c_str());
            return;
        }
        const double each = (f.seconds - one.seconds) / (count - 1) * 1000;
        const double peerEach = (f.peerSeconds - one.peerSeconds) / (count - 1) * 1000;
        state.counters["placement_ms"] = each;
        state.counters["peer_placement_ms"] = peerEach;
        // A peer whose placements cost nothing measurable is taken at a
        // hundredth of a millisecond, so the ratio stays a number.
        state.counters["placement_ratio"] = each / std::max(0.01, peerEach);
        state.counters["peak_over_one_MB"] = f.peakMB - one.peakMB;
    }
}

} // namespace

BENCHMARK(BM_PlacementsAgainstGhostscript)
    ->Args({1, kObjects})
    ->Args({10, kObjects})
    ->Args({100, kObjects})
    ->Args({1000, kObjects})
    ->Args({1, kRepetition})
    ->Args({10, kRepetition})
    ->Args({100, kRepetition})
    ->Args({1, kRgbPage})
    ->Args({10, kRgbPage})
    ->Args({100, kRgbPage})
    ->Args({1000, kRgbPage})
    ->Args({1, kCellPlacements})
    ->Args({100, kCellPlacements})
    ->Args({1000, kCellPlacements})
    ->Args({1, kCells})
    ->Args({100, kCells})
    ->Args({1000, kCells})
    ->Args({1, kNestedCells})
    ->Args({100, kNestedCells})
    ->Args({1000, kNestedCells})
    ->Args({kFewDots, kDots})
    ->Args({3000, kDots})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv)
{
    return qelbench::RunVipsBenchmarks(argc, argv);
}
