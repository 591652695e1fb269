// The system's TIFF reader and writer against libvips' own TIFF loader and
// saver in the same run, on one 4096 x 4096 CMYK image: reading it, stored in
// strips without compression and with LZW, deflate or PackBits and in deflate
// tiles, into a sink that discards the pixels, on 1 and 8 libvips threads;
// and writing the image as an LZW file. Beside them, a 64 x 16 000 grey image
// stored in one-row strips and in 64-row strips, read by the system's reader
// and by libvips' loader: the reader's figure for one-row strips should stay
// within twice its figure for 64-row strips. Last, a file-to-file conversion
// of CMYK deflate files of 2048 to 16384 pixels a side (the engine's reader
// and writer against libvips' tiffload and tiffsave, both reading for one
// pass from top to bottom), with the resident
// high-water mark of each case (peak_MB) and its rise over the resident
// memory when the case starts (rise_MB); the reads print both too. The peak
// is the process's: memory a case before kept from the system shows in it,
// so a case run alone (--benchmark_filter) gives a peak of its own. The files
// live in a temporary folder removed at the end.
//
// Smallest case: --benchmark_filter=/0/8/|Strips|Write|Save|Convert/2048/8/

#include "QelTiff.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;

constexpr int kNarrowWidth = 64;
constexpr int kNarrowHeight = 16000;

// A grey file of the narrow image in strips of the given rows.
void writeNarrow(const std::string& path, int rowsPerStrip)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kNarrowWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kNarrowHeight);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    // With no resolution libvips' loader warns at every open of the file,
    // hundreds of lines among the figures.
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 72.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 72.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<uint8_t> line(kNarrowWidth);
    for (int y = 0; y < kNarrowHeight; ++y) {
        for (int x = 0; x < kNarrowWidth; ++x)
            line[size_t(x)] = uint8_t(x * 3 + y);
        TIFFWriteScanline(tif, line.data(), uint32_t(y), 0);
    }
    TIFFClose(tif);
}

// The stored forms of the 4096 x 4096 image the read benchmarks cover.
struct Stored {
    const char* name;
    VipsForeignTiffCompression compression;
    bool tiled;
};

const Stored kStored[] = {
    {"none", VIPS_FOREIGN_TIFF_COMPRESSION_NONE, false},
    {"lzw", VIPS_FOREIGN_TIFF_COMPRESSION_LZW, false},
    {"deflate", VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE, false},
    {"packbits", VIPS_FOREIGN_TIFF_COMPRESSION_PACKBITS, false},
    {"deflate tiles", VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE, true},
};
constexpr int kStoredCount = int(sizeof kStored / sizeof kStored[0]);

int predictorFor(VipsForeignTiffCompression c)
{
    return c == VIPS_FOREIGN_TIFF_COMPRESSION_LZW || c == VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE
               ? VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL
               : VIPS_FOREIGN_TIFF_PREDICTOR_NONE;
}

struct Files {
    std::filesystem::path folder;
    std::vector<std::string> stored;
    std::string oneRowStrips;
    std::string sixtyFourRowStrips;
    std::vector<uint8_t> pixels;
    VipsImage* image = nullptr;

    Files()
    {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0);
        folder = std::filesystem::temp_directory_path() / ("qel-tiff-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        pixels.resize(size_t(kSide) * kSide * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i / 4 % kSide) * 255 / kSide + (i % 4) * 40);
        VipsImage* raw =
            vips_image_new_from_memory(pixels.data(), pixels.size(), kSide, kSide, 4, VIPS_FORMAT_UCHAR);
        vips_copy(raw, &image, "interpretation", VIPS_INTERPRETATION_CMYK, nullptr);
        g_object_unref(raw);
        for (const Stored& st : kStored) {
            stored.push_back(
                (folder / (std::string("stored-") + std::to_string(stored.size()) + ".tif")).string());
            if (vips_tiffsave(image, stored.back().c_str(), "compression", st.compression, "predictor",
                              predictorFor(st.compression), "tile", st.tiled, "tile_width", 256,
                              "tile_height", 256, nullptr))
                std::fprintf(stderr, "%s\n", vips_error_buffer());
        }
        oneRowStrips = (folder / "one-row-strips.tif").string();
        writeNarrow(oneRowStrips, 1);
        sixtyFourRowStrips = (folder / "64-row-strips.tif").string();
        writeNarrow(sixtyFourRowStrips, 64);
    }
    ~Files()
    {
        g_object_unref(image);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Files& files()
{
    static Files f;
    return f;
}

int discard(VipsRegion*, VipsRect*, void*)
{
    return 0;
}

void count(benchmark::State& state)
{
    state.counters["Mpx"] =
        benchmark::Counter(double(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

// Arguments: the stored form (index into kStored) and libvips' threads.
void readCase(benchmark::State& state, bool engine)
{
    Files& f = files();
    const std::string& path = f.stored[size_t(state.range(0))];
    vips_concurrency_set(int(state.range(1)));
    state.SetLabel(kStored[state.range(0)].name);
    malloc_trim(0);
    const double start = qelbench::ResidentMB();
    qelbench::ResetPeak();
    for (auto _ : state) {
        VipsImage* out = nullptr;
        int failed = 0;
        if (engine) {
            out = vips_image_new();
            failed = qelvips__tiff_read(path.c_str(), out, 0);
        } else {
            failed = vips_tiffload(path.c_str(), &out, nullptr);
        }
        if (failed || vips_sink_disc(out, discard, nullptr))
            state.SkipWithError(vips_error_buffer());
        if (out)
            g_object_unref(out);
    }
    const double peak = qelbench::PeakSinceResetMB();
    state.counters["peak_MB"] = peak;
    state.counters["rise_MB"] = peak - start;
    count(state);
}

void EngineTiffRead(benchmark::State& state)
{
    readCase(state, true);
}

void LibvipsTiffLoad(benchmark::State& state)
{
    readCase(state, false);
}

void EngineTiffWrite(benchmark::State& state)
{
    Files& f = files();
    const std::string path = (f.folder / "engine.tif").string();
    for (auto _ : state)
        if (qelvips__tiff_write(f.image, path.c_str(), 5, 75, 2, 0, 72, 72, 128, 128, 0, 0, 1, 0, 0, nullptr,
                                -1))
            state.SkipWithError(vips_error_buffer());
    count(state);
}

void LibvipsTiffSave(benchmark::State& state)
{
    Files& f = files();
    const std::string path = (f.folder / "libvips.tif").string();
    for (auto _ : state)
        if (vips_tiffsave(f.image, path.c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW,
                          "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, nullptr))
            state.SkipWithError(vips_error_buffer());
    count(state);
}

void countNarrow(benchmark::State& state)
{
    state.counters["Mpx"] = benchmark::Counter(
        double(state.iterations()) * kNarrowWidth * kNarrowHeight / 1e6, benchmark::Counter::kIsRate);
}

void engineNarrow(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        VipsImage* out = vips_image_new();
        if (qelvips__tiff_read(path.c_str(), out, 0) || vips_sink_disc(out, discard, nullptr))
            state.SkipWithError(vips_error_buffer());
        g_object_unref(out);
    }
    countNarrow(state);
}

void libvipsNarrow(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_tiffload(path.c_str(), &out, nullptr) || vips_sink_disc(out, discard, nullptr))
            state.SkipWithError(vips_error_buffer());
        if (out)
            g_object_unref(out);
    }
    countNarrow(state);
}

void EngineTiffReadOneRowStrips(benchmark::State& state)
{
    engineNarrow(state, files().oneRowStrips);
}

void EngineTiffRead64RowStrips(benchmark::State& state)
{
    engineNarrow(state, files().sixtyFourRowStrips);
}

void LibvipsTiffLoadOneRowStrips(benchmark::State& state)
{
    libvipsNarrow(state, files().oneRowStrips);
}

void LibvipsTiffLoad64RowStrips(benchmark::State& state)
{
    libvipsNarrow(state, files().sixtyFourRowStrips);
}

// --- File-to-file conversion ------------------------------------------------------

// A CMYK deflate file of side x side pixels, made by libvips a strip at a time
// (no image of that size is ever held): smooth ramps with a fine pattern.
const std::string& conversionInput(int side)
{
    static std::map<int, std::string> made;
    auto found = made.find(side);
    if (found != made.end())
        return found->second;
    Files& f = files();
    const std::string path = (f.folder / ("convert-" + std::to_string(side) + ".tif")).string();
    VipsImage* xy = nullptr;
    VipsImage* wrapped = nullptr;
    VipsImage* bytes = nullptr;
    VipsImage* cmyk = nullptr;
    VipsImage* tagged = nullptr;
    bool ok = vips_xyz(&xy, side, side, nullptr) == 0 &&
              vips_andimage_const1(xy, &wrapped, 255, nullptr) == 0 &&
              vips_cast(wrapped, &bytes, VIPS_FORMAT_UCHAR, nullptr) == 0;
    if (ok) {
        VipsImage* two[2] = {bytes, bytes}; // x, y, x, y
        ok = vips_bandjoin(two, &cmyk, 2, nullptr) == 0 &&
             vips_copy(cmyk, &tagged, "interpretation", VIPS_INTERPRETATION_CMYK, nullptr) == 0 &&
             vips_tiffsave(tagged, path.c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE,
                           "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, nullptr) == 0;
    }
    if (!ok)
        std::fprintf(stderr, "%s\n", vips_error_buffer());
    for (VipsImage* i : {xy, wrapped, bytes, cmyk, tagged})
        if (i)
            g_object_unref(i);
    return made.emplace(side, path).first->second;
}

// Arguments: the side and libvips' threads.
void convertCase(benchmark::State& state, bool engine)
{
    const int side = int(state.range(0));
    const std::string& input = conversionInput(side);
    const std::string output = (files().folder / "converted.tif").string();
    vips_concurrency_set(int(state.range(1)));
    malloc_trim(0);
    const double start = qelbench::ResidentMB();
    qelbench::ResetPeak();
    for (auto _ : state) {
        VipsImage* in = nullptr;
        int failed = 0;
        if (engine) {
            in = vips_image_new();
            // Read once from top to bottom, as libvips' loader is told below.
            failed = qelvips::TiffReadSequential(input.c_str(), in, 0) ||
                     qelvips__tiff_write(in, output.c_str(), 2, 75, 2, 0, 72, 72, 128, 128, 0, 0, 1, 0, 0,
                                         nullptr, -1);
        } else {
            failed = vips_tiffload(input.c_str(), &in, "access", VIPS_ACCESS_SEQUENTIAL, nullptr) ||
                     vips_tiffsave(in, output.c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE,
                                   "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, nullptr);
        }
        if (failed)
            state.SkipWithError(vips_error_buffer());
        if (in)
            g_object_unref(in);
    }
    const double peak = qelbench::PeakSinceResetMB();
    state.counters["peak_MB"] = peak;
    state.counters["rise_MB"] = peak - start;
    state.counters["Mpx"] =
        benchmark::Counter(double(state.iterations()) * side * side / 1e6, benchmark::Counter::kIsRate);
}

void EngineTiffConvert(benchmark::State& state)
{
    convertCase(state, true);
}

void LibvipsTiffConvert(benchmark::State& state)
{
    convertCase(state, false);
}

void readArguments(benchmark::internal::Benchmark* b)
{
    for (int stored = 0; stored < kStoredCount; ++stored)
        for (int threads : {1, 8})
            b->Args({stored, threads});
}

void convertArguments(benchmark::internal::Benchmark* b)
{
    for (int side : {2048, 4096, 8192, 16384})
        for (int threads : {1, 8})
            b->Args({side, threads});
}

BENCHMARK(EngineTiffRead)->Apply(readArguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsTiffLoad)->Apply(readArguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineTiffReadOneRowStrips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineTiffRead64RowStrips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsTiffLoadOneRowStrips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsTiffLoad64RowStrips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineTiffWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsTiffSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineTiffConvert)
    ->Apply(convertArguments)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(LibvipsTiffConvert)
    ->Apply(convertArguments)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
