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
// design's CMYK). Besides the times and peaks, each case with more than one
// placement gives what a placement costs, ours and the peer's
// ((time - time of one placement) / (placements - 1)), their ratio, and the
// peak above the peak with one placement. Under CI=true a missing
// Ghostscript fails the run.
//
// Smallest case: --benchmark_filter=/1/0/

#include "ChildRun.h"
#include "PdfFixtures.h"
#include "PeerProgram.h"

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
constexpr double kPageW = 588, kPageH = 460, kCellW = 40, kCellH = 30;

enum EKind { kObjects = 0, kRepetition = 1, kRgbPage = 2 };

// Where placement i goes, in points from the page's top left corner.
std::pair<double, double> PlaceOf(int i)
{
    const int column = i % 10, row = (i / 10) % 10, layer = i / 100;
    return {20 + column * kCellW + layer * 3, 20 + row * kCellH + layer * 2};
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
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
    std::string members;
    if (kind == kRepetition) {
        members =
            "<Repetition Count=\"" + std::to_string(count) +
            "\" MaxItems=\"10\" left=\"20\" top=\"20\" width=\"40\" height=\"30\">"
            "<Object Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\" width=\"40\" height=\"30\"/></Repetition>";
    } else {
        for (int i = 0; i < count; ++i) {
            const auto [left, top] = PlaceOf(i);
            members += "<Object Id=\"" + std::to_string(i + 1) + "\" SourceID=\"1\" left=\"" + Number(left) +
                       "\" top=\"" + Number(top) + "\" width=\"40\" height=\"30\"/>";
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
std::string Pdf(const std::string& cmyk, int width, int height, int count)
{
    std::string content;
    for (int i = 0; i < count; ++i) {
        const auto [left, top] = PlaceOf(i);
        content += "q " + Number(kCellW) + " 0 0 " + Number(kCellH) + " " + Number(left) + " " +
                   Number(kPageH - top - kCellH) + " cm /Im1 Do Q\n";
    }
    return pdffixture::Build(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(kPageW) + " " + Number(kPageH) +
             "] /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>",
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
        char name[] = "/tmp/qel-placements-bench-XXXXXX";
        if (!::mkdtemp(name))
            return;
        _path = name;
        std::error_code error;
        fs::create_directories(_path / "root", error);
        fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", _path / "design.tif", error);
        if (error)
            return;
        // The design's CMYK samples, the first four of its bands.
        VipsImage* design = vips_image_new_from_file((_path / "design.tif").c_str(), nullptr);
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
    ~TFolder()
    {
        std::error_code error;
        if (!_path.empty())
            fs::remove_all(_path, error);
    }
    bool ok() const { return _ok; }
    const fs::path& path() const { return _path; }
    fs::path TicketFile(int count, EKind kind)
    {
        const fs::path file =
            _path / ("ticket-" + std::to_string(count) + "-" + std::to_string(kind) + ".xml");
        if (!fs::exists(file) && !WriteFile(file, Ticket(count, kind)))
            return {};
        return file;
    }
    fs::path PdfFile(int count)
    {
        const fs::path file = _path / ("page-" + std::to_string(count) + ".pdf");
        if (!fs::exists(file) && !WriteFile(file, Pdf(_cmyk, _width, _height, count)))
            return {};
        return file;
    }

private:
    fs::path _path;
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
struct TFigures {
    bool ok = false;
    std::string failed;
    double seconds = 0, peakMB = 0, peerSeconds = 0, peerPeakMB = 0;
};

TFigures Measure(int count, EKind kind, const std::string& gs)
{
    TFigures f;
    TFolder& folder = Folder();
    const fs::path ticket = folder.TicketFile(count, kind), pdf = folder.PdfFile(count);
    if (ticket.empty() || pdf.empty()) {
        f.failed = "the ticket or the peer's page cannot be written";
        return f;
    }
    const std::vector<std::string> ours = {QEL_RIPTICKET_PROGRAM, ticket.string(), "-o",
                                           (folder.path() / "ours.tif").string()};
    const std::vector<std::string> peer = {
        gs,          "-q",
        "-dSAFER",   "-dBATCH",
        "-dNOPAUSE", "-sDEVICE=tiffsep",
        "-r150",     "-sOutputFile=" + (folder.path() / "peer.tif").string(),
        pdf.string()};
    // The program's preferences and logs go below the run's folder.
    const std::vector<std::string> environment = {"QEL_PLATFORM_ROOT=" + (folder.path() / "root").string()};
    std::vector<double> times, peaks, peerTimes, peerPeaks;
    for (int i = 0; i < kRuns; ++i) {
        const qelbench::TChildRun a = qelbench::RunChild(ours, false, environment), b = qelbench::RunChild(peer);
        if (!a.ok || !b.ok) {
            f.failed = !a.ok ? "qelRipTicket failed" : "Ghostscript failed";
            return f;
        }
        times.push_back(a.seconds);
        peaks.push_back(a.peakMB);
        peerTimes.push_back(b.seconds);
        peerPeaks.push_back(b.peakMB);
    }
    f.ok = true;
    f.seconds = qelbench::Median(times);
    f.peakMB = qelbench::Median(peaks);
    f.peerSeconds = qelbench::Median(peerTimes);
    f.peerPeakMB = qelbench::Median(peerPeaks);
    return f;
}

// The figures of one placement, measured once a run for each kind of ticket.
const TFigures& OnePlacement(EKind kind, const std::string& gs)
{
    static std::map<EKind, TFigures> measured;
    auto found = measured.find(kind);
    if (found == measured.end())
        found = measured.emplace(kind, Measure(1, kind, gs)).first;
    return found->second;
}

void BM_PlacementsAgainstGhostscript(benchmark::State& state)
{
    const std::string gs = qelbench::PeerGhostscript(state);
    if (gs.empty())
        return;
    if (!Folder().ok()) {
        state.SkipWithError("the run's folder or the design's samples cannot be made");
        return;
    }
    const int count = int(state.range(0));
    const auto kind = EKind(state.range(1));
    TFigures f;
    for (auto _ : state) {
        f = count == 1 ? OnePlacement(kind, gs) : Measure(count, kind, gs);
        if (!f.ok) {
            state.SkipWithError(f.failed.c_str());
            return;
        }
        state.SetIterationTime(f.seconds);
    }
    state.counters["peak_MB"] = f.peakMB;
    state.counters["peer_ms"] = f.peerSeconds * 1000;
    state.counters["peer_peak_MB"] = f.peerPeakMB;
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
