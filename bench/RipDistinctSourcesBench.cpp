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
// Beside it, the same images as PNG sources (libvips' PNG writer, its
// default compression) on their own page: N of them, each at 20 x 15
// points, twenty to a row, on a 400 x 225 point RGB page at 72 dpi, against
// the same page of the same pixels as uncompressed TIFFs, its twin, in the
// same run and in turns. Each row gives the time over the twin's
// (time_ratio), the peak above the twin's (peak_over_twin_MB), the most
// threads each had at once (threads, peer_threads) and whether the two
// pages are the same bytes (same_page, 1 or 0).
//
// And N distinct 480 x 360 RGB images of noise (each its own seed) as PNG
// sources (libvips' PNG writer, its default compression) on that same page,
// against the same pixels as Deflate TIFFs of 16-row strips (libtiff's
// writer, its default level): both inflate the same kind of bytes, so the
// ratio is what the PNG reader costs beyond its format's own work. Each row
// gives the time over the twin's (time_ratio), the peak above the twin's
// (peak_over_twin_MB) and whether the two pages are the same bytes
// (same_page).
//
// And N copies of samples/design.tif (six channels, LZW, 16 rows a strip),
// each a source of its own, 16 x 12 points each, twenty-five to a row, on a
// 400 x 300 point MULTICHANNEL page of the design's six inks at 72 dpi,
// beside Ghostscript's tiffsep device on the same N images (the design's
// CMYK samples) at the same places; past 50 sources each row gives the
// peak above that of 50 (peak_over_50_MB).
//
// Smallest case: --benchmark_filter=/10/

#include "PeerProgram.h"
#include "RipPageAgainstTiffsep.h"
#include "RowInTurns.h"
#include "VipsBenchMain.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;
constexpr int kWidth = 480, kHeight = 360, kDpi = 10, kPerRow = 40;
constexpr double kPage = 400, kPlacedW = 8, kPlacedH = 6, kStepW = 10, kStepH = 8;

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

// The run's folder and its cases.
qelbench::TPageOfSourcesRun& Run()
{
    static qelbench::TPageOfSourcesRun run({
        .folderName = "qel-distinct-sources-bench-XXXXXX",
        .program = QEL_RIPTICKET_PROGRAM,
        .runs = kRuns,
        .page =
            [](int count) {
                return qelbench::PageInRows(kPage, kPage, count,
                                            {kPerRow, kPlacedW, kPlacedH, kStepW, kStepH});
            },
        .dpi = kDpi,
        .space = "RGB",
        .outputName = "distinct",
        .inks = {},
        .imageEntries = "/Width " + std::to_string(kWidth) + " /Height " + std::to_string(kHeight) +
                        " /ColorSpace /DeviceRGB /BitsPerComponent 8",
        .source =
            [](const fs::path& file, int i, std::string& samples) {
                samples = Samples(i);
                return fs::exists(file) || WriteSource(file, samples);
            },
    });
    return run;
}

using TFigures = qelbench::TInTurns;

// A row of `run` against Ghostscript, each case measured once a run in
// `measured`: past 50 sources the row reads the 50 row's peak.
void RowOverFifty(benchmark::State& state, qelbench::TPageOfSourcesRun& run,
                  std::map<int, TFigures>& measured, bool peakBudget)
{
    const std::string gs = qelbench::PeerGhostscriptInFolder(
        state, [&] { return run.ok(); }, "the run's folder cannot be made");
    if (gs.empty())
        return;
    const auto figures = [&](int count) -> const TFigures& {
        return qelbench::MeasuredOnce(measured, count, [&] { return run.Measure(count, gs); });
    };
    const int count = int(state.range(0));
    TFigures f;
    if (!qelbench::MeasureRowInTurns(state, f, [&] { return figures(count); }))
        return;
    state.counters["time_ratio"] = f.seconds / std::max(1e-6, f.peerSeconds);
    if (peakBudget)
        state.counters["peak_budget_MB"] = 2 * f.peerPeakMB + 64;
    if (count > 50) {
        const TFigures& fifty = figures(50);
        if (!fifty.ok) {
            state.SkipWithError(fifty.failed.c_str());
            return;
        }
        state.counters["peak_over_50_MB"] = f.peakMB - fifty.peakMB;
    }
}

void BM_DistinctSourcesAgainstGhostscript(benchmark::State& state)
{
    static std::map<int, TFigures> measured;
    RowOverFifty(state, Run(), measured, true);
}

// --- PNG sources against their TIFF twins --------------------------------------------

constexpr double kPngPageW = 400, kPngPageH = 225, kPngPlacedW = 20, kPngPlacedH = 15;
constexpr int kPngDpi = 72, kPngPerRow = 20;

std::string PngSourceName(int i)
{
    return "source-" + std::to_string(i) + ".png";
}

bool WritePngSource(const fs::path& path, const std::string& rgb)
{
    VipsImage* image =
        vips_image_new_from_memory(rgb.data(), rgb.size(), kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
    if (!image)
        return false;
    const int failed = vips_pngsave(image, path.c_str(), nullptr);
    g_object_unref(image);
    return failed == 0;
}

// The samples of noise image i: a xorshift sequence of its own seed, so the
// image compresses as little as noise does and no two images are alike.
std::string NoiseSamples(int i)
{
    std::string rgb(size_t(kWidth) * kHeight * 3, '\0');
    uint64_t state = 0x9E3779B97F4A7C15ull * uint64_t(i + 1);
    for (char& sample : rgb) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        sample = char(state >> 56);
    }
    return rgb;
}

// `rgb` as a TIFF of Deflate strips of 16 rows, written by libtiff.
bool WriteDeflateSource(const fs::path& path, const std::string& rgb)
{
    constexpr uint32_t kRowsPerStrip = 16;
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth)) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(kHeight)) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8)) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3)) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB)) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG)) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE)) &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip) &&
              TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH)) &&
              TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 72.0f) &&
              TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 72.0f);
    const size_t rowBytes = size_t(kWidth) * 3;
    for (uint32_t strip = 0; ok && strip * kRowsPerStrip < uint32_t(kHeight); ++strip) {
        const uint32_t rows = std::min(kRowsPerStrip, uint32_t(kHeight) - strip * kRowsPerStrip);
        ok = TIFFWriteEncodedStrip(tiff, strip,
                                   const_cast<char*>(rgb.data() + strip * kRowsPerStrip * rowBytes),
                                   tmsize_t(rows * rowBytes)) >= 0;
    }
    TIFFClose(tiff);
    return ok;
}

bool SameBytes(const fs::path& a, const fs::path& b)
{
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    const std::string one((std::istreambuf_iterator<char>(x)), {}),
        two((std::istreambuf_iterator<char>(y)), {});
    return !one.empty() && one == two;
}

struct TTwinFigures : TFigures {
    bool samePage = false;
};

// What a run of PNG sources against twins of another kind is made of: the
// samples of image i, the writer of the twin and the names of the twin's
// files.
struct TTwinRun {
    std::string (*samples)(int i);
    bool (*writeTwin)(const fs::path& path, const std::string& rgb);
    std::string (*twinName)(int i);
};

// The page of `count` PNG sources and its twin, in turns, in `folder`.
TTwinFigures MeasurePngAgainstTwins(qelbench::TRunFolder& folder, const TTwinRun& run, int count)
{
    TTwinFigures f;
    if (!folder.ok()) {
        f.failed = "the run's folder cannot be made";
        return f;
    }
    const fs::path& at = folder.path();
    for (int i = 0; i < count; ++i) {
        const fs::path png = at / PngSourceName(i), twin = at / run.twinName(i);
        if (fs::exists(png) && fs::exists(twin))
            continue;
        const std::string rgb = run.samples(i);
        if (!WritePngSource(png, rgb) || !run.writeTwin(twin, rgb)) {
            f.failed = "the sources cannot be written";
            return f;
        }
    }
    const qelbench::TPageOfSources page = qelbench::PageInRows(
        kPngPageW, kPngPageH, count, {kPngPerRow, kPngPlacedW, kPngPlacedH, kPngPlacedW, kPngPlacedH});
    const fs::path pngTicket = at / ("ticket-png-" + std::to_string(count) + ".xml"),
                   twinTicket = at / ("ticket-twin-" + std::to_string(count) + ".xml");
    for (const auto& [ticket, name] :
         {std::pair{pngTicket, &PngSourceName}, std::pair{twinTicket, run.twinName}}) {
        std::ofstream text(ticket, std::ios::binary);
        text << qelbench::PlacedSourcesTicket(page, kPngDpi, "RGB", "png-page", name);
        text.close();
        if (!text) {
            f.failed = "the tickets cannot be written";
            return f;
        }
    }
    const std::vector<std::string> environment = qelbench::RipTicketEnvironment(at);
    static_cast<TFigures&>(f) = qelbench::MediansInTurns(
        qelbench::RipTicketRun(QEL_RIPTICKET_PROGRAM, at, pngTicket, "ours.tif"),
        qelbench::RipTicketRun(QEL_RIPTICKET_PROGRAM, at, twinTicket, "twin.tif"), kRuns, environment,
        "qelRipTicket on the PNG sources", environment, "qelRipTicket on the twin sources");
    f.samePage = f.ok && SameBytes(at / "ours.tif", at / "twin.tif");
    return f;
}

void PngRowAgainstTwins(benchmark::State& state, qelbench::TRunFolder& folder, const TTwinRun& run)
{
    const int count = int(state.range(0));
    TTwinFigures f;
    if (!qelbench::MeasureRowInTurns(state, f, [&] { return MeasurePngAgainstTwins(folder, run, count); }))
        return;
    state.counters["time_ratio"] = f.seconds / std::max(1e-6, f.peerSeconds);
    state.counters["peak_over_twin_MB"] = f.peakMB - f.peerPeakMB;
    state.counters["same_page"] = f.samePage ? 1 : 0;
}

void BM_PngSourcesAgainstTiffTwins(benchmark::State& state)
{
    static qelbench::TRunFolder folder("qel-png-sources-bench-XXXXXX");
    PngRowAgainstTwins(state, folder, {&Samples, &WriteSource, &qelbench::SourceFileName});
}

std::string DeflateSourceName(int i)
{
    return "source-" + std::to_string(i) + "-deflate.tif";
}

void BM_NoisePngsAgainstDeflateTiffs(benchmark::State& state)
{
    static qelbench::TRunFolder folder("qel-noise-pngs-bench-XXXXXX");
    PngRowAgainstTwins(state, folder, {&NoiseSamples, &WriteDeflateSource, &DeflateSourceName});
}

// --- copies of the six-channel design ------------------------------------------------

constexpr double kDesignPageW = 400, kDesignPageH = 300, kDesignPlacedW = 16, kDesignPlacedH = 12;
constexpr int kDesignDpi = 72, kDesignPerRow = 25;

// The design's CMYK samples (its first four channels), for the peer's
// images; empty when they cannot be read.
const std::string& DesignCmyk()
{
    static const std::string cmyk = [] {
        std::string bytes;
        VipsImage* design =
            vips_image_new_from_file((fs::path(QEL_SAMPLES_DIR) / "design.tif").c_str(), nullptr);
        VipsImage* four = nullptr;
        if (design && vips_extract_band(design, &four, 0, "n", 4, nullptr) == 0) {
            size_t size = 0;
            if (void* memory = vips_image_write_to_memory(four, &size)) {
                bytes.assign(static_cast<const char*>(memory), size);
                g_free(memory);
            }
        }
        for (VipsImage* image : {design, four})
            if (image)
                g_object_unref(image);
        return bytes;
    }();
    return cmyk;
}

qelbench::TPageOfSourcesRun& DesignRun()
{
    static qelbench::TPageOfSourcesRun run({
        .folderName = "qel-design-sources-bench-XXXXXX",
        .program = QEL_RIPTICKET_PROGRAM,
        .runs = kRuns,
        .page =
            [](int count) {
                return qelbench::PageInRows(
                    kDesignPageW, kDesignPageH, count,
                    {kDesignPerRow, kDesignPlacedW, kDesignPlacedH, kDesignPlacedW, kDesignPlacedH});
            },
        .dpi = kDesignDpi,
        .space = "MULTICHANNEL",
        .outputName = "design",
        .inks = "<InkSet NumChannels=\"6\"><Ink ShortName=\"Cyan\" RGB=\"0,160,230\"/>"
                "<Ink ShortName=\"Magenta\" RGB=\"230,0,126\"/><Ink ShortName=\"Yellow\" RGB=\"255,230,0\"/>"
                "<Ink ShortName=\"Black\" RGB=\"30,30,30\"/><Ink ShortName=\"Gold\" RGB=\"212,175,55\"/>"
                "<Ink ShortName=\"Scarlet\" RGB=\"255,36,0\"/></InkSet>",
        .imageEntries = "/Width 480 /Height 360 /ColorSpace /DeviceCMYK /BitsPerComponent 8",
        .source =
            [](const fs::path& file, int, std::string& samples) {
                samples = DesignCmyk();
                std::error_code error;
                if (!fs::exists(file))
                    fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", file, error);
                return !error && !samples.empty();
            },
    });
    return run;
}

void BM_DesignCopiesAgainstGhostscript(benchmark::State& state)
{
    static std::map<int, TFigures> measured;
    RowOverFifty(state, DesignRun(), measured, false);
}

} // namespace

BENCHMARK(BM_DesignCopiesAgainstGhostscript)
    ->Arg(10)
    ->Arg(50)
    ->Arg(600)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK(BM_PngSourcesAgainstTiffTwins)
    ->Arg(10)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK(BM_NoisePngsAgainstDeflateTiffs)
    ->Arg(10)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK(BM_DistinctSourcesAgainstGhostscript)
    ->Arg(10)
    ->Arg(50)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv)
{
    return qelbench::RunVipsBenchmarks(argc, argv);
}
