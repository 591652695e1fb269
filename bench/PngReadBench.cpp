// The engine's PNG reader against libvips' own PNG loader and libpng alone in
// the same run: a grey and an RGB image of 2000 and 8000 pixels a side, made
// by libvips (zlib level 6, adaptive filters), read once from the top into a
// sink that discards the pixels. The engine reads its file as a source is
// read (opened once, through the descriptor, `qelvips::LoadFile`); libvips'
// loader is told the same access; libpng decodes the rows into one line
// buffer with nothing around it, the floor of a reader on libpng's
// inflater. Each case prints its time, its rate (Mpx) and the resident
// high-water mark (peak_MB) with its rise over the resident memory when the
// case starts (rise_MB). The files live in a temporary folder removed at the
// end.
//
// Smallest case: --benchmark_filter=/2000/

#include "PeakMemory.h"
#include "QelLoadFile.h"
#include "QelReadFile.h"
#include "QelVips.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <vips/vips.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

int discard(VipsRegion*, VipsRect*, void*)
{
    return 0;
}

struct Files {
    std::filesystem::path folder;
    std::map<std::pair<int, int>, std::string> made;

    Files()
    {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0);
        folder = std::filesystem::temp_directory_path() / ("qel-png-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    ~Files()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Files& files()
{
    static Files f;
    return f;
}

// A PNG of side x side pixels of 1 or 3 bands, made by libvips a strip at a
// time: smooth ramps with a fine pattern, so the filters and the inflater
// both have work; empty on failure.
const std::string& input(int side, int bands)
{
    Files& f = files();
    const auto key = std::make_pair(side, bands);
    auto found = f.made.find(key);
    if (found != f.made.end())
        return found->second;
    const std::string path =
        (f.folder / ("image-" + std::to_string(side) + "-" + std::to_string(bands) + ".png")).string();
    VipsImage* xy = nullptr;
    VipsImage* x = nullptr;
    VipsImage* y = nullptr;
    VipsImage* sum = nullptr;
    VipsImage* joined = nullptr;
    VipsImage* wrapped = nullptr;
    VipsImage* bytes = nullptr;
    bool ok = vips_xyz(&xy, side, side, nullptr) == 0 && vips_extract_band(xy, &x, 0, nullptr) == 0 &&
              vips_extract_band(xy, &y, 1, nullptr) == 0 && vips_add(x, y, &sum, nullptr) == 0;
    VipsImage* planes[3] = {sum, x, y};
    ok = ok && vips_bandjoin(planes, &joined, bands, nullptr) == 0 &&
         vips_andimage_const1(joined, &wrapped, 255, nullptr) == 0 &&
         vips_cast(wrapped, &bytes, VIPS_FORMAT_UCHAR, nullptr) == 0 &&
         vips_pngsave(bytes, path.c_str(), "compression", 6, "filter", VIPS_FOREIGN_PNG_FILTER_ALL,
                      nullptr) == 0;
    if (!ok)
        std::fprintf(stderr, "%s\n", vips_error_buffer());
    for (VipsImage* i : {xy, x, y, sum, joined, wrapped, bytes})
        if (i)
            g_object_unref(i);
    return f.made.emplace(key, ok ? path : std::string()).first->second;
}

enum class Reader { Engine, Libvips, Libpng };

// Every row of the file decoded by libpng into one buffer; false on failure.
bool decodeByLibpng(const std::string& path)
{
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) {
        ok = false;
    } else if (ok) {
        png_init_io(png, fp);
        png_read_info(png, info);
        png_read_update_info(png, info);
        std::vector<png_byte> row(png_get_rowbytes(png, info));
        for (png_uint_32 y = 0; y < png_get_image_height(png, info); y++)
            png_read_row(png, row.data(), nullptr);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::fclose(fp);
    return ok;
}

// The file read once from the top by the engine's road or libvips' loader,
// into a sink; false on failure.
bool readThroughVips(const std::string& path, Reader reader)
{
    if (reader == Reader::Libvips) {
        VipsImage* out = nullptr;
        const bool ok = vips_pngload(path.c_str(), &out, "access", VIPS_ACCESS_SEQUENTIAL, nullptr) == 0 &&
                        vips_sink_disc(out, discard, nullptr) == 0;
        if (out)
            g_object_unref(out);
        return ok;
    }
    auto file = std::make_shared<qelfolders::TReadFile>();
    std::string reason;
    if (qelfolders::OpenForReading(path, *file, reason) != 0) {
        vips_error("png_bench", "%s", reason.c_str());
        return false;
    }
    try {
        const QelVImage image = qelvips::LoadFile(file, "qelpngload", {}, VIPS_ACCESS_SEQUENTIAL);
        return vips_sink_disc(image.image(), discard, nullptr) == 0;
    } catch (const vips::VError& error) {
        vips_error("png_bench", "%s", error.what());
        return false;
    }
}

// Arguments: the side and the bands.
void readCase(benchmark::State& state, Reader reader)
{
    const int side = int(state.range(0));
    const std::string& path = input(side, int(state.range(1)));
    if (path.empty()) {
        state.SkipWithError("the input could not be made");
        return;
    }
    vips_concurrency_set(1);
    malloc_trim(0);
    const double start = qelbench::ResidentMB();
    qelbench::ResetPeak();
    for (auto _ : state) {
        const bool ok = reader == Reader::Libpng ? decodeByLibpng(path) : readThroughVips(path, reader);
        if (!ok) {
            const char* text = vips_error_buffer();
            state.SkipWithError(text && *text ? text : "the read failed");
            break;
        }
    }
    const double peak = qelbench::PeakSinceResetMB();
    state.counters["peak_MB"] = peak;
    state.counters["rise_MB"] = peak - start;
    state.counters["Mpx"] =
        benchmark::Counter(double(state.iterations()) * side * side / 1e6, benchmark::Counter::kIsRate);
}

void EnginePngRead(benchmark::State& state)
{
    readCase(state, Reader::Engine);
}

void LibvipsPngLoad(benchmark::State& state)
{
    readCase(state, Reader::Libvips);
}

void LibpngRows(benchmark::State& state)
{
    readCase(state, Reader::Libpng);
}

void arguments(benchmark::internal::Benchmark* b)
{
    for (int side : {2000, 8000})
        for (int bands : {1, 3})
            b->Args({side, bands});
}

BENCHMARK(EnginePngRead)->Apply(arguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsPngLoad)->Apply(arguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibpngRows)->Apply(arguments)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
