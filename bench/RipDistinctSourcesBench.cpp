// The cost and the memory of a RIP page of many *different* images: N
// distinct 480 x 360 RGB images (uncompressed TIFF sources, each its own
// samples), each placed at 8 x 6 points on a 400 x 400 point RGB page at 10
// dpi, ten points apart, forty to a row, through the program qelRipTicket,
// beside Ghostscript's tiffsep device on a PDF page that draws the same N
// images (unfiltered DeviceRGB image XObjects, one an image) at the same
// places, in the same run. Each run is a process of its own: its time is the
// wall time of the process, its peak the process's resident high-water mark
// (wait4's ru_maxrss); ours and the peer's run in turns, so a busy machine
// slows both alike, and each figure is the median of three runs.
//
// Argument: the number of sources. Besides the times and peaks, each row
// gives our time over the peer's (time_ratio), the peak the page may reach
// beside the peer's (twice it and 64 MB: peak_budget_MB) and, past 50
// sources, the peak above that of 50 sources (peak_over_50_MB).
// Under CI=true a missing Ghostscript fails the run.
//
// Smallest case: --benchmark_filter=/10/

#include "ChildRun.h"
#include "PdfFixtures.h"
#include "PeerProgram.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;
constexpr int kWidth = 480, kHeight = 360, kDpi = 10, kPerRow = 40;
constexpr double kPage = 400, kPlacedW = 8, kPlacedH = 6, kStepW = 10, kStepH = 8;

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Where image i goes, in points from the page's top left corner.
std::pair<double, double> PlaceOf(int i)
{
    return {(i % kPerRow) * kStepW, (i / kPerRow) * kStepH};
}

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// The samples of image i: gradients shifted by i, so no two images share a
// pixel pattern (nor a checksum).
std::string Samples(int i)
{
    std::string rgb(size_t(kWidth) * kHeight * 3, '\0');
    size_t at = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            rgb[at++] = char((x + 7 * i) & 255);
            rgb[at++] = char((y + 13 * i) & 255);
            rgb[at++] = char((x + y + 29 * i) & 255);
        }
    return rgb;
}

// Image i as an uncompressed TIFF, written by libvips' own TIFF writer.
bool WriteSource(const fs::path& path, const std::string& rgb)
{
    VipsImage* image =
        vips_image_new_from_memory(rgb.data(), rgb.size(), kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
    if (!image)
        return false;
    const int failed = vips_tiffsave(image, path.c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_NONE,
                                     "xres", 72 / 25.4, "yres", 72 / 25.4, nullptr);
    g_object_unref(image);
    return failed == 0;
}

std::string SourceName(int i)
{
    return "source-" + std::to_string(i) + ".tif";
}

std::string Ticket(int count)
{
    std::string sources, objects;
    for (int i = 0; i < count; ++i) {
        const auto [left, top] = PlaceOf(i);
        const std::string id = std::to_string(i + 1);
        sources += "<Source Id=\"" + id + "\" URL=\"" + SourceName(i) + "\"/>";
        objects += "<Object Id=\"" + id + "\" SourceID=\"" + id + "\" left=\"" + Number(left) + "\" top=\"" +
                   Number(top) + "\" width=\"" + Number(kPlacedW) + "\" height=\"" + Number(kPlacedH) +
                   "\"/>";
    }
    const std::string dpi = std::to_string(kDpi);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources>" + sources +
           "</Sources><Output><ResolutionX>" + dpi + "</ResolutionX><ResolutionY>" + dpi +
           "</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>"
           "<BitsPerComponent>8</BitsPerComponent><OutputFileName>distinct</OutputFileName>"
           "<OutputFormat>tif</OutputFormat><OutputEncodingOptions><CompressionType>lzw</CompressionType>"
           "</OutputEncodingOptions></Output><Layout ResolutionX=\"" +
           dpi + "\" ResolutionY=\"" + dpi + "\"><Page Id=\"1\" width=\"" + Number(kPage) + "\" height=\"" +
           Number(kPage) + "\"><Objects>" + objects + "</Objects></Page></Layout></Job>\n";
}

// The folder of the run: the sources, as many as the largest case asked for
// so far, each case's ticket and the peer's PDF of it.
class TFolder {
public:
    TFolder()
    {
        char name[] = "/tmp/qel-distinct-sources-bench-XXXXXX";
        if (!::mkdtemp(name))
            return;
        _path = name;
        std::error_code error;
        fs::create_directories(_path / "root", error);
        _ok = !error;
    }
    ~TFolder()
    {
        std::error_code error;
        if (!_path.empty())
            fs::remove_all(_path, error);
    }
    bool ok() const { return _ok; }
    const fs::path& path() const { return _path; }

    // The ticket and the PDF of `count` sources; empty paths when a file
    // cannot be written. The PDF is written an object at a time, as
    // pdffixture::Build lays it out: a child's peak starts from this
    // process's high-water mark (the kernel carries it across the spawn),
    // so this process never holds a page's images at once.
    std::pair<fs::path, fs::path> Case(int count)
    {
        const fs::path ticket = _path / ("ticket-" + std::to_string(count) + ".xml"),
                       pdf = _path / ("page-" + std::to_string(count) + ".pdf");
        if (fs::exists(ticket) && fs::exists(pdf))
            return {ticket, pdf};
        std::ofstream out(pdf, std::ios::binary);
        out << "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n";
        std::vector<std::streamoff> offsets;
        auto object = [&](const std::string& text) {
            offsets.push_back(out.tellp());
            out << offsets.size() << " 0 obj\n" << text << "\nendobj\n";
        };
        // Catalog, pages, page, contents, then one XObject an image.
        object("<< /Type /Catalog /Pages 2 0 R >>");
        object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        std::string resources, content;
        for (int i = 0; i < count; ++i) {
            const auto [left, top] = PlaceOf(i);
            resources += "/Im" + std::to_string(i) + " " + std::to_string(5 + i) + " 0 R ";
            content += "q " + Number(kPlacedW) + " 0 0 " + Number(kPlacedH) + " " + Number(left) + " " +
                       Number(kPage - top - kPlacedH) + " cm /Im" + std::to_string(i) + " Do Q\n";
        }
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(kPage) + " " + Number(kPage) +
               "] /Resources << /XObject << " + resources + ">> >> /Contents 4 0 R >>");
        object(pdffixture::Stream("", content));
        for (int i = 0; i < count; ++i) {
            const std::string rgb = Samples(i);
            const fs::path source = _path / SourceName(i);
            if (!fs::exists(source) && !WriteSource(source, rgb))
                return {};
            object(pdffixture::Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(kWidth) +
                                          " /Height " + std::to_string(kHeight) +
                                          " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                      rgb));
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
        if (!out || !WriteFile(ticket, Ticket(count)))
            return {};
        return {ticket, pdf};
    }

private:
    fs::path _path;
    bool _ok = false;
};

TFolder& Folder()
{
    static TFolder folder;
    return folder;
}

using TFigures = qelbench::TInTurns;

TFigures Measure(int count, const std::string& gs)
{
    TFigures f;
    TFolder& folder = Folder();
    const auto [ticket, pdf] = folder.Case(count);
    if (ticket.empty() || pdf.empty()) {
        f.failed = "the sources, the ticket or the peer's page cannot be written";
        return f;
    }
    const std::vector<std::string> ours = {QEL_RIPTICKET_PROGRAM, ticket.string(), "-o",
                                           (folder.path() / "ours.tif").string()};
    const std::vector<std::string> peer = {gs,
                                           "-q",
                                           "-dSAFER",
                                           "-dBATCH",
                                           "-dNOPAUSE",
                                           "-sDEVICE=tiffsep",
                                           "-r" + std::to_string(kDpi),
                                           "-sOutputFile=" + (folder.path() / "peer.tif").string(),
                                           pdf.string()};
    // The program's preferences and logs go below the run's folder.
    const std::vector<std::string> environment = {"QEL_PLATFORM_ROOT=" + (folder.path() / "root").string()};
    return qelbench::MediansInTurns(ours, peer, kRuns, environment, "qelRipTicket");
}

// Each case measured once a run; the 300 row reads the 50 row's peak.
const TFigures& Measured(int count, const std::string& gs)
{
    static std::map<int, TFigures> measured;
    auto found = measured.find(count);
    if (found == measured.end())
        found = measured.emplace(count, Measure(count, gs)).first;
    return found->second;
}

void BM_DistinctSourcesAgainstGhostscript(benchmark::State& state)
{
    const std::string gs = qelbench::PeerGhostscript(state);
    if (gs.empty())
        return;
    if (!Folder().ok()) {
        state.SkipWithError("the run's folder cannot be made");
        return;
    }
    const int count = int(state.range(0));
    TFigures f;
    for (auto _ : state) {
        f = Measured(count, gs);
        if (!f.ok) {
            state.SkipWithError(f.failed.c_str());
            return;
        }
        state.SetIterationTime(f.seconds);
    }
    state.counters["peak_MB"] = f.peakMB;
    state.counters["peer_ms"] = f.peerSeconds * 1000;
    state.counters["peer_peak_MB"] = f.peerPeakMB;
    state.counters["time_ratio"] = f.seconds / std::max(1e-6, f.peerSeconds);
    state.counters["peak_budget_MB"] = 2 * f.peerPeakMB + 64;
    if (count > 50) {
        const TFigures& fifty = Measured(50, gs);
        if (!fifty.ok) {
            state.SkipWithError(fifty.failed.c_str());
            return;
        }
        state.counters["peak_over_50_MB"] = f.peakMB - fifty.peakMB;
    }
}

} // namespace

BENCHMARK(BM_DistinctSourcesAgainstGhostscript)
    ->Arg(10)
    ->Arg(50)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv)
{
    if (VIPS_INIT(argv[0]))
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vips_shutdown();
    return 0;
}
