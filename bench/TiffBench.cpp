// The system's TIFF reader and writer against libvips' own TIFF loader and
// saver in the same run, on one 4096 x 4096 CMYK image: reading a stripped
// LZW file into a sink that discards the pixels, and writing the image as an
// LZW file. Beside them, a 64 x 16 000 grey image stored in one-row strips
// and in 64-row strips, read by the system's reader and by libvips' loader:
// the reader's figure for one-row strips should stay within twice its figure
// for 64-row strips. The files live in a temporary folder removed at the end.

#include "QelTiff.h"
#include "QelVips.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <vips/vips.h>

#include <cstdlib>
#include <filesystem>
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
    std::vector<uint8_t> line(kNarrowWidth);
    for (int y = 0; y < kNarrowHeight; ++y) {
        for (int x = 0; x < kNarrowWidth; ++x)
            line[size_t(x)] = uint8_t(x * 3 + y);
        TIFFWriteScanline(tif, line.data(), uint32_t(y), 0);
    }
    TIFFClose(tif);
}

struct Files {
    std::filesystem::path folder;
    std::string input;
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
        VipsImage* raw = vips_image_new_from_memory(pixels.data(), pixels.size(), kSide, kSide, 4, VIPS_FORMAT_UCHAR);
        vips_copy(raw, &image, "interpretation", VIPS_INTERPRETATION_CMYK, nullptr);
        g_object_unref(raw);
        input = (folder / "in.tif").string();
        qelvips__tiff_write(image, input.c_str(), 5, 75, 2, 0, 72, 72, 128, 128, 0, 0, 1, 0, 0, nullptr, -1);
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
    state.counters["Mpx"] = benchmark::Counter(double(state.iterations()) * kSide * kSide / 1e6,
                                               benchmark::Counter::kIsRate);
}

void EngineTiffRead(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        VipsImage* out = vips_image_new();
        if (qelvips__tiff_read(f.input.c_str(), out, 0) || vips_sink_disc(out, discard, nullptr))
            state.SkipWithError(vips_error_buffer());
        g_object_unref(out);
    }
    count(state);
}

void LibvipsTiffLoad(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_tiffload(f.input.c_str(), &out, nullptr) || vips_sink_disc(out, discard, nullptr))
            state.SkipWithError(vips_error_buffer());
        if (out)
            g_object_unref(out);
    }
    count(state);
}

void EngineTiffWrite(benchmark::State& state)
{
    Files& f = files();
    const std::string path = (f.folder / "engine.tif").string();
    for (auto _ : state)
        if (qelvips__tiff_write(f.image, path.c_str(), 5, 75, 2, 0, 72, 72, 128, 128, 0, 0, 1, 0, 0, nullptr, -1))
            state.SkipWithError(vips_error_buffer());
    count(state);
}

void LibvipsTiffSave(benchmark::State& state)
{
    Files& f = files();
    const std::string path = (f.folder / "libvips.tif").string();
    for (auto _ : state)
        if (vips_tiffsave(f.image, path.c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW, "predictor",
                          VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, nullptr))
            state.SkipWithError(vips_error_buffer());
    count(state);
}

void countNarrow(benchmark::State& state)
{
    state.counters["Mpx"] = benchmark::Counter(double(state.iterations()) * kNarrowWidth * kNarrowHeight / 1e6,
                                               benchmark::Counter::kIsRate);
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

BENCHMARK(EngineTiffRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineTiffReadOneRowStrips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineTiffRead64RowStrips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsTiffLoadOneRowStrips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsTiffLoad64RowStrips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsTiffLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineTiffWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsTiffSave)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
