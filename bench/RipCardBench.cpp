// The cost and the memory of a colour card: N large sources placed small.
// Each source is a 2000 x 2000 16-bit CMYK TIFF (LZW with the horizontal
// predictor, a colourway of its own), placed as a 340.16-point square (12 cm),
// eight to a row 350 points apart and rows 327 points apart, on a CMYK page
// 2834.6 points wide at 150 dpi, written as an 8-bit LZW TIFF by the program
// qelRipTicket; beside Ghostscript's tiffsep device on a PDF page that draws
// the same N images (16-bit DeviceCMYK image XObjects, deflated) at the same
// places, in the same run. Each run is a process of its own: its time is the
// wall time of the process, its peak the process's resident high-water mark
// (wait4's ru_maxrss); ours and the peer's run in turns, so a busy machine
// slows both alike, and each figure is the median of three runs.
//
// Beside it, the card of one-strip sources: each colourway in 8 bits,
// written as one Deflate strip (as tifffile, many scanners and older
// programs write them), 340 x 320 points each on a 2835-point-wide page
// (1984 points high for 48 of them), against the same 8-bit images on the
// peer's page.
//
// Argument: the number of sources. Besides the times and peaks, each row
// gives our time over the peer's (time_ratio) and our peak over the peer's
// (peak_ratio). What the page holds is bounded by its bands, not by the
// number or size of its sources. Under CI=true a missing Ghostscript fails
// the run.
//
// Smallest case: --benchmark_filter=/3/

#include "PeerProgram.h"
#include "RipPageAgainstTiffsep.h"
#include "RowInTurns.h"
#include "VipsBenchMain.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <vips/vips.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;
constexpr int kSide = 2000, kDpi = 150, kPerRow = 8;
constexpr double kPageWidth = 2834.6, kPlaced = 340.16, kStepW = 350, kStepH = 327;
// Rows of the source decoded and deflated at once for the peer's page.
constexpr int kBandRows = 64;

double PageHeight(int count)
{
    return ((count + kPerRow - 1) / kPerRow - 1) * kStepH + kPlaced;
}

// Colourway i: squares of flat colour 250 pixels a side, each band with
// its own steps and offset, so that no two sources share their samples;
// 16-bit CMYK computed by libvips a few lines at a time as it is asked
// for. Null on failure.
VipsImage* Colourway(int i)
{
    VipsImage *xy = nullptr, *scaled = nullptr, *squares = nullptr;
    if (vips_xyz(&xy, kSide, kSide, nullptr) || vips_linear1(xy, &scaled, 1.0 / 250, 0.0, nullptr) ||
        vips_floor(scaled, &squares, nullptr)) {
        for (VipsImage* image : {xy, scaled})
            if (image)
                g_object_unref(image);
        return nullptr;
    }
    const double matrix[8] = {7919.0 * (7 + i),     3001.0, 2003.0, 4001.0 * (11 + i),
                              5003.0 * (5 + 2 * i), 6007.0, 1301.0, 907.0 * (1 + i)};
    VipsImage* m = vips_image_new_matrix_from_array(2, 4, matrix, 8);
    VipsImage *mixed = nullptr, *shifted = nullptr, *wrapped = nullptr, *wide = nullptr, *cmyk = nullptr;
    const double scale[4] = {1, 1, 1, 1};
    const double offset[4] = {997.0 * i, 4099.0 * i, 12007.0 * i, 31.0 * i};
    const bool ok = m && vips_recomb(squares, &mixed, m, nullptr) == 0 &&
                    vips_linear(mixed, &shifted, scale, offset, 4, nullptr) == 0 &&
                    vips_remainder_const1(shifted, &wrapped, 65536.0, nullptr) == 0 &&
                    vips_cast_ushort(wrapped, &wide, nullptr) == 0 &&
                    vips_copy(wide, &cmyk, "interpretation", VIPS_INTERPRETATION_CMYK, nullptr) == 0;
    for (VipsImage* image : {xy, scaled, squares, m, mixed, shifted, wrapped, wide})
        if (image)
            g_object_unref(image);
    if (!ok && cmyk) {
        g_object_unref(cmyk);
        cmyk = nullptr;
    }
    return cmyk;
}

// Source i as the 16-bit LZW TIFF of the card, written by libvips.
bool WriteSource(const fs::path& path, int i)
{
    VipsImage* cmyk = Colourway(i);
    const bool ok =
        cmyk && vips_tiffsave(cmyk, path.c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW,
                              "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, "xres", 300 / 25.4, "yres",
                              300 / 25.4, nullptr) == 0;
    if (cmyk)
        g_object_unref(cmyk);
    return ok;
}

// The rows of `image` (kSide x kSide CMYK of `bytes` a sample: 1, or 2 as
// 16-bit samples) as a PDF image holds them, big-endian, deflated into
// `out` as one zlib stream; computed a band at a time.
bool DeflatedRows(VipsImage* image, int bytes, std::string& out)
{
    z_stream z{};
    if (deflateInit(&z, 6) != Z_OK)
        return false;
    VipsRegion* region = vips_region_new(image);
    std::vector<unsigned char> rows(size_t(kSide) * 4 * size_t(bytes) * kBandRows), chunk(1 << 16);
    bool ok = image->Xsize == kSide && image->Ysize == kSide && image->Bands == 4 &&
              image->BandFmt == (bytes == 2 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    out.clear();
    for (int top = 0; ok && top < kSide; top += kBandRows) {
        const int height = std::min(kBandRows, kSide - top);
        VipsRect band = {0, top, kSide, height};
        if (vips_region_prepare(region, &band)) {
            ok = false;
            break;
        }
        size_t at = 0;
        for (int y = top; y < top + height; ++y) {
            const VipsPel* line = VIPS_REGION_ADDR(region, 0, y);
            if (bytes == 1) {
                std::copy(line, line + kSide * 4, rows.begin() + ptrdiff_t(at));
                at += size_t(kSide) * 4;
                continue;
            }
            const auto* wide = reinterpret_cast<const uint16_t*>(line);
            for (int s = 0; s < kSide * 4; ++s) {
                rows[at++] = static_cast<unsigned char>(wide[s] >> 8);
                rows[at++] = static_cast<unsigned char>(wide[s] & 255);
            }
        }
        z.next_in = rows.data();
        z.avail_in = uInt(at);
        const int flush = top + height >= kSide ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            z.next_out = chunk.data();
            z.avail_out = uInt(chunk.size());
            status = deflate(&z, flush);
            out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && status == Z_OK));
        if (status == Z_STREAM_ERROR)
            ok = false;
    }
    deflateEnd(&z);
    g_object_unref(region);
    return ok;
}

// The samples of a source as written, 16-bit CMYK rows as a PDF image holds
// them, deflated; read back from the file a band at a time.
bool DeflatedSamples(const fs::path& path, std::string& out)
{
    VipsImage* image = vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!image)
        return false;
    const bool ok = DeflatedRows(image, 2, out);
    g_object_unref(image);
    return ok;
}

// Colourway i in 8 bits (the high byte of each 16-bit sample), deflated:
// the one strip of its TIFF and the samples of its PDF image alike.
bool OneStripSamples(int i, std::string& out)
{
    VipsImage* wide = Colourway(i);
    VipsImage *high = nullptr, *narrow = nullptr;
    const bool ok = wide && vips_rshift_const1(wide, &high, 8, nullptr) == 0 &&
                    vips_cast_uchar(high, &narrow, nullptr) == 0 && DeflatedRows(narrow, 1, out);
    for (VipsImage* image : {wide, high, narrow})
        if (image)
            g_object_unref(image);
    return ok;
}

// Source i as an 8-bit CMYK TIFF of one Deflate strip (as tifffile, many
// scanners and older programs write them): `strip`, its deflated samples,
// written as they are by libtiff.
bool WriteOneStripSource(const fs::path& path, const std::string& strip)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(kSide)) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(kSide)) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8)) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4)) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_SEPARATED)) &&
              TIFFSetField(tiff, TIFFTAG_INKSET, uint16_t(INKSET_CMYK)) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG)) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE)) &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(kSide)) &&
              TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH)) &&
              TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0f) &&
              TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0f);
    ok = ok && TIFFWriteRawStrip(tiff, 0, const_cast<char*>(strip.data()), tmsize_t(strip.size())) >= 0;
    ok = TIFFWriteDirectory(tiff) && ok;
    TIFFClose(tiff);
    return ok;
}

// The run's folder and its cases. This process holds one source's deflated
// samples at a time.
qelbench::TPageOfSourcesRun& Run()
{
    static qelbench::TPageOfSourcesRun run({
        .folderName = "qel-card-bench-XXXXXX",
        .program = QEL_RIPTICKET_PROGRAM,
        .runs = kRuns,
        .page =
            [](int count) {
                return qelbench::PageInRows(kPageWidth, PageHeight(count), count,
                                            {kPerRow, kPlaced, kPlaced, kStepW, kStepH});
            },
        .dpi = kDpi,
        .space = "CMYK",
        .outputName = "card",
        .inks = {},
        .imageEntries = "/Width " + std::to_string(kSide) + " /Height " + std::to_string(kSide) +
                        " /ColorSpace /DeviceCMYK /BitsPerComponent 16 /Filter /FlateDecode",
        .source =
            [](const fs::path& file, int i, std::string& samples) {
                return (fs::exists(file) || WriteSource(file, i)) && DeflatedSamples(file, samples);
            },
    });
    return run;
}

// The card of one-strip sources: 8-bit colourways, 340 x 320 points each,
// eight to a row 350 points apart and rows 332.8 points apart (48 of them
// on a 2835 x 1984 point page), at 150 dpi.
constexpr double kOneStripPageWidth = 2835, kOneStripPlacedW = 340, kOneStripPlacedH = 320,
                 kOneStripStepH = 332.8;

qelbench::TPageOfSourcesRun& OneStripRun()
{
    static qelbench::TPageOfSourcesRun run({
        .folderName = "qel-one-strip-card-bench-XXXXXX",
        .program = QEL_RIPTICKET_PROGRAM,
        .runs = kRuns,
        .page =
            [](int count) {
                const double height =
                    ((count + kPerRow - 1) / kPerRow - 1) * kOneStripStepH + kOneStripPlacedH;
                return qelbench::PageInRows(
                    kOneStripPageWidth, height, count,
                    {kPerRow, kOneStripPlacedW, kOneStripPlacedH, kStepW, kOneStripStepH});
            },
        .dpi = kDpi,
        .space = "CMYK",
        .outputName = "card",
        .inks = {},
        .imageEntries = "/Width " + std::to_string(kSide) + " /Height " + std::to_string(kSide) +
                        " /ColorSpace /DeviceCMYK /BitsPerComponent 8 /Filter /FlateDecode",
        .source =
            [](const fs::path& file, int i, std::string& samples) {
                return OneStripSamples(i, samples) &&
                       (fs::exists(file) || WriteOneStripSource(file, samples));
            },
    });
    return run;
}

// A row of `run`: its case against Ghostscript, with the ratios.
void CardRow(benchmark::State& state, qelbench::TPageOfSourcesRun& run)
{
    const std::string gs = qelbench::PeerGhostscriptInFolder(
        state, [&] { return run.ok(); }, "the run's folder cannot be made");
    if (gs.empty())
        return;
    const int count = int(state.range(0));
    qelbench::TInTurns f;
    if (!qelbench::MeasureRowInTurns(state, f, [&] { return run.Measure(count, gs); }))
        return;
    state.counters["time_ratio"] = f.seconds / std::max(1e-6, f.peerSeconds);
    state.counters["peak_ratio"] = f.peakMB / std::max(1e-6, f.peerPeakMB);
}

void BM_CardAgainstGhostscript(benchmark::State& state)
{
    CardRow(state, Run());
}

void BM_OneStripCardAgainstGhostscript(benchmark::State& state)
{
    CardRow(state, OneStripRun());
}

} // namespace

BENCHMARK(BM_OneStripCardAgainstGhostscript)
    ->Arg(3)
    ->Arg(48)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK(BM_CardAgainstGhostscript)
    ->Arg(3)
    ->Arg(12)
    ->Arg(48)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv)
{
    // The sources are made here a few lines at a time on one thread, and
    // nothing of them is kept: a child's peak starts from this process's.
    return qelbench::RunVipsBenchmarks(argc, argv, [] {
        vips_concurrency_set(1);
        vips_cache_set_max(0);
    });
}
