// A job container of 16 001 small entries taken out entry by entry, as the
// job container takes its first level (the names listed, then one ExtractOne
// for each), beside one whole Extract of the same archive in the same run.
// Both print their time, the reads of the archive and the peak memory.
//
// Smallest case: --benchmark_filter=.
#include "NUnzipFile.h"
#include "PeakMemory.h"
#include "RunFolder.h"

#include <minizip/zip.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 16001;

struct Container {
    qelbench::TRunFolder made{"unzip-entries-bench-XXXXXX"};
    fs::path root;
    std::string archive;
    Container()
    {
        if (!made.ok())
            std::abort();
        root = made.path();
        archive = (root / "job.xjb").string();
        zipFile z = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
        if (!z)
            std::abort();
        // About a hundred bytes a page, as small files of an exported job are.
        for (int i = 0; i < kEntries; ++i) {
            const std::string name = "Job/page" + std::to_string(i) + ".xml";
            const std::string data =
                "<Page Id=\"" + std::to_string(i) + "\">" + std::string(80, 'p') + "</Page>";
            zip_fileinfo info{};
            if (zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6,
                                      0) != ZIP_OK ||
                zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK ||
                zipCloseFileInZip(z) != ZIP_OK)
                std::abort();
        }
        if (zipClose(z, nullptr) != ZIP_OK)
            std::abort();
    }
};

Container& container()
{
    static Container c;
    return c;
}

void report(benchmark::State& state, uint64_t reads)
{
    state.counters["entries"] = kEntries;
    state.counters["archive_reads"] = static_cast<double>(reads);
    state.counters["archive_MB"] =
        static_cast<double>(fs::file_size(container().archive)) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

void BM_EntryByEntry(benchmark::State& state)
{
    Container& c = container();
    qelbench::ResetPeak();
    const fs::path out = c.root / "lazy";
    uint64_t reads = 0;
    for (auto _ : state) {
        NUnzipFile unzip(NString(c.archive), NString(""));
        std::vector<NString> names;
        if (unzip.Content(names) != 0)
            state.SkipWithError("listing failed");
        for (const NString& name : names)
            if (unzip.ExtractOne(name, NString(out.string()), false, false) != 0) {
                state.SkipWithError("extraction failed");
                break;
            }
        reads = unzip.ArchiveReads();
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
    report(state, reads);
}

void BM_WholeExtractPeer(benchmark::State& state)
{
    Container& c = container();
    qelbench::ResetPeak();
    const fs::path out = c.root / "whole";
    uint64_t reads = 0;
    for (auto _ : state) {
        NUnzipFile unzip(NString(c.archive), NString(""));
        if (unzip.Extract(NString(out.string()), false) != 0)
            state.SkipWithError("extraction failed");
        reads = unzip.ArchiveReads();
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
    report(state, reads);
}

} // namespace

BENCHMARK(BM_EntryByEntry)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WholeExtractPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
