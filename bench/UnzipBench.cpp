// Extraction of a zipped job container of about 200 MB of TIFF pages by
// NUnzipFile (checks of every entry, folders walked from the destination,
// files renamed into place) beside minizip's own unzOpen/unzReadCurrentFile
// loop writing the same files with stdio, over the same archive in the same
// run.
//
// Smallest case: --benchmark_filter=.
#include "NUnzipFile.h"
#include "NZipFile.h"
#include "PeakMemory.h"
#include "RunFolder.h"

#include <minizip/unzip.h>
#include <tiffio.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Ten pages of 2560 x 2560 x 3 = 19,660,800 bytes make 196,608,000 pixel bytes an extraction, the
// figure both benchmarks base their byte rate on.
constexpr int kPages = 10;
constexpr uint32_t kSide = 2560; // RGB, 8 bits: about 19.7 MB a page

// Pages with gradients and grain, so deflate has real work to do.
void writePage(const std::string& path, int page)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        std::abort();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // No compression tag is set, so libtiff stores the strips raw and the deflating is left to the
    // zip. 2560 rows at 64 a strip make 40 strips.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64);
    // Seeded with the page number, so each page has its own grain and comes out the same in every
    // run.
    std::mt19937 grain(static_cast<unsigned>(page));
    std::vector<uint8_t> row(kSide * 3);
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            const uint8_t noise = static_cast<uint8_t>(grain() & 7);
            // The sums wrap modulo 256: on page 9 at x = 2559 the red value is 255 + 180 = 435,
            // stored as 179 when the noise is 0.
            row[x * 3] = static_cast<uint8_t>((x / 10 + page * 20) + noise);
            row[x * 3 + 1] = static_cast<uint8_t>((y / 10) + noise);
            row[x * 3 + 2] = static_cast<uint8_t>(((x + y) / 20) ^ noise);
        }
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
}

// Builds the archive once in a run folder of its own: the pages are written under src/Job/sources
// and zipped, then the sources are removed, so extraction has only the archive to work from.
struct Container {
    qelbench::TRunFolder made{"unzip-bench-XXXXXX"};
    fs::path root;
    std::string archive;
    Container()
    {
        if (!made.ok())
            std::abort();
        root = made.path();
        fs::create_directories(root / "src/Job/sources");
        for (int p = 0; p < kPages; ++p)
            writePage((root / "src/Job/sources" / ("page" + std::to_string(p) + ".tif")).string(), p);
        archive = (root / "job.xjb").string();
        NZipFile zip(NString(archive), NString(""), 0);
        // Close is reached only when Add returned 0. A non-zero result of either ends the program,
        // so no benchmark measures a half-made archive.
        if (zip.Add(NString((root / "src/Job/").string()), -1) != 0 || zip.Close() != 0)
            std::abort();
        fs::remove_all(root / "src");
    }
};

// Built on the first call and shared by both benchmarks, so they read the same archive and the
// pages are deflated once a process.
Container& container()
{
    static Container c;
    return c;
}

// minizip's own loop, as its sample extractor does it.
int minizipExtract(const std::string& archive, const fs::path& out, size_t bufferSize)
{
    unzFile z = unzOpen64(archive.c_str());
    if (!z)
        return -1;
    std::vector<char> buffer(bufferSize);
    int result = unzGoToFirstFile(z);
    while (result == UNZ_OK) {
        char name[512];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        const fs::path target = out / name;
        // fopen creates no folders, so the entry's parents must exist before the file is opened.
        fs::create_directories(target.parent_path());
        if (unzOpenCurrentFile(z) != UNZ_OK)
            break;
        FILE* f = std::fopen(target.c_str(), "wb");
        // Each read hands over at most one buffer; 0 marks the end of the entry.
        for (int got; (got = unzReadCurrentFile(z, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;)
            std::fwrite(buffer.data(), 1, static_cast<size_t>(got), f);
        std::fclose(f);
        if (unzCloseCurrentFile(z) != UNZ_OK)
            break;
        result = unzGoToNextFile(z);
    }
    unzClose(z);
    // Moving on from the last entry gives UNZ_END_OF_LIST_OF_FILE, the loop's normal end, so that
    // code is turned into 0.
    return result == UNZ_END_OF_LIST_OF_FILE ? 0 : result;
}

void BM_NUnzipFileExtract(benchmark::State& state)
{
    qelbench::ResetPeak();
    Container& c = container();
    const fs::path out = c.root / "ours";
    for (auto _ : state) {
        NUnzipFile unzip(NString(c.archive), NString(""));
        if (unzip.Extract(NString(out.string()), true) != 0)
            state.SkipWithError("extraction failed");
        // Clearing the output stays out of the measured time, and the next iteration creates its
        // files anew instead of replacing existing ones.
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
    // The cast comes first so the whole product is computed in 64 bits: 22 iterations already make
    // 4,325,376,000 bytes, more than 32 bits hold.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPages * kSide * kSide * 3);
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

void BM_MinizipLoopPeer(benchmark::State& state)
{
    qelbench::ResetPeak();
    Container& c = container();
    const fs::path out = c.root / "peer";
    // Takes the peer's buffer size from an NUnzipFile on the same archive, before the timed loop
    // starts.
    const size_t bufferSize = NUnzipFile(NString(c.archive), NString("")).BufferSize();
    for (auto _ : state) {
        if (minizipExtract(c.archive, out, bufferSize) != 0)
            state.SkipWithError("extraction failed");
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPages * kSide * kSide * 3);
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

} // namespace

// Wall-clock time, so that waits for the disk count, which CPU time would leave out.
BENCHMARK(BM_NUnzipFileExtract)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MinizipLoopPeer)->Unit(benchmark::kMillisecond)->UseRealTime();
