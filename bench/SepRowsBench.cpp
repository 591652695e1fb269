// The row coding of SEP engraving files over a 1-bit 20000 x 20000
// engraving (50 MB of rows, halftone dots of growing size with blank
// bands): coding and decoding every row, beside zlib's deflate and inflate
// of the same rows at level 1 and a plain copy of their bytes, in the same
// run.
//
// Smallest case: --benchmark_filter=.
#include "PeakMemory.h"
#include "USepRows.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kSide = 20000;
// Rounds up to whole bytes: (20000 + 7) / 8 = 2500, with no spare bits at a row's end.
constexpr size_t kRowBytes = (kSide + 7) / 8;

// Holds the raw rows and both coded forms of each row, built once, so that the decoding benchmarks
// get ready input and time no coding.
struct Engraving {
    std::vector<uint8_t> rows;
    std::vector<std::vector<uint8_t>> codes, deflated;
    Engraving() : rows(size_t(kSide) * kRowBytes, 0)
    {
        // Round dots on a 24-pixel screen, their radius growing across the
        // image; every fifth band of 1000 rows is left blank.
        for (uint32_t y = 0; y < kSide; ++y) {
            // Rows 4000 to 4999, 9000 to 9999 and so on are skipped and keep the zeros `rows` was
            // constructed with.
            if ((y / 1000) % 5 == 4)
                continue;
            uint8_t* row = &rows[size_t(y) * kRowBytes];
            const int dy = int(y % 24) - 12;
            for (uint32_t x = 0; x < kSide; ++x) {
                const int dx = int(x % 24) - 12;
                // Runs from 1 at the left edge to 1 + 19999 / 1700 = 12 at the right. Even then a
                // cell's corner stays blank, since 12² + 12² = 288 exceeds 144.
                const int radius = 1 + int(x / 1700);
                // Pixels are packed with the leftmost in the high bit: x = 10 sets 0x20 in byte 1.
                if (dx * dx + dy * dy <= radius * radius)
                    row[x >> 3] |= uint8_t(0x80u >> (x & 7));
            }
        }
        codes.resize(kSide);
        // CompressRow is given no capacity, so the buffer must hold the longest code it can write;
        // eight times the row is allotted here and in the benchmark.
        std::vector<uint8_t> buffer(8 * kRowBytes);
        for (uint32_t y = 0; y < kSide; ++y) {
            const size_t n = USepRows::CompressRow(&rows[size_t(y) * kRowBytes], kRowBytes, buffer.data(), nullptr);
            codes[y].assign(buffer.begin(), buffer.begin() + n);
        }
        deflated.resize(kSide);
        // compressBound covers zlib's worst case, so a row that does not shrink still fits.
        std::vector<uint8_t> out(compressBound(kRowBytes));
        for (uint32_t y = 0; y < kSide; ++y) {
            // compress2 reads `n` as the capacity and overwrites it with the coded length, so it
            // must be set again for each row.
            uLongf n = out.size();
            if (compress2(out.data(), &n, &rows[size_t(y) * kRowBytes], kRowBytes, 1) != Z_OK)
                std::abort();
            deflated[y].assign(out.begin(), out.begin() + n);
        }
    }
};

Engraving& engraving()
{
    // Built on the first call, by whichever benchmark runs first under the filter. Callers fetch
    // it before their timed loop to keep that cost out of the figures.
    static Engraving e;
    return e;
}

void finish(benchmark::State& state)
{
    // Counts raw row bytes, 50,000,000 an iteration, for coders and decoders alike, so their rates
    // compare directly. The product needs 64 bits: 43 iterations already pass the 32-bit signed
    // limit.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSide) * int64_t(kRowBytes));
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

void BM_SepCompressRows(benchmark::State& state)
{
    Engraving& e = engraving();
    std::vector<uint8_t> codes(8 * kRowBytes);
    qelbench::ResetPeak();
    for (auto _ : state) {
        // Starts at zero in each iteration, and its address goes to every row's call.
        uint64_t set = 0;
        for (uint32_t y = 0; y < kSide; ++y)
            benchmark::DoNotOptimize(
                USepRows::CompressRow(&e.rows[size_t(y) * kRowBytes], kRowBytes, codes.data(), &set));
        benchmark::DoNotOptimize(set);
    }
    finish(state);
}

void BM_SepDecompressRows(benchmark::State& state)
{
    Engraving& e = engraving();
    std::vector<uint8_t> row(kRowBytes);
    qelbench::ResetPeak();
    for (auto _ : state) {
        for (uint32_t y = 0; y < kSide; ++y)
            benchmark::DoNotOptimize(
                USepRows::DecompressData(e.codes[y].data(), e.codes[y].size(), row.data(), kRowBytes));
        // Each row overwrites the last in the same buffer; the barrier keeps the compiler from
        // treating those writes as dead.
        benchmark::ClobberMemory();
    }
    finish(state);
}

void BM_ZlibDeflateLevel1Rows(benchmark::State& state)
{
    Engraving& e = engraving();
    std::vector<uint8_t> out(compressBound(kRowBytes));
    qelbench::ResetPeak();
    for (auto _ : state)
        for (uint32_t y = 0; y < kSide; ++y) {
            uLongf n = out.size();
            if (compress2(out.data(), &n, &e.rows[size_t(y) * kRowBytes], kRowBytes, 1) != Z_OK)
                std::abort();
            benchmark::DoNotOptimize(n);
        }
    finish(state);
}

void BM_ZlibInflateRows(benchmark::State& state)
{
    Engraving& e = engraving();
    std::vector<uint8_t> row(kRowBytes);
    qelbench::ResetPeak();
    for (auto _ : state) {
        for (uint32_t y = 0; y < kSide; ++y) {
            // Capacity on entry, decoded length on return. One row's size is enough because each
            // stream was made from exactly kRowBytes bytes.
            uLongf n = row.size();
            if (uncompress(row.data(), &n, e.deflated[y].data(), e.deflated[y].size()) != Z_OK)
                std::abort();
        }
        benchmark::ClobberMemory();
    }
    finish(state);
}

void BM_PlainCopyRows(benchmark::State& state)
{
    Engraving& e = engraving();
    // A full-size destination, unlike the decoders' single reused row. Its zero fill touches the
    // memory before timing starts.
    std::vector<uint8_t> copy(e.rows.size());
    qelbench::ResetPeak();
    for (auto _ : state) {
        for (uint32_t y = 0; y < kSide; ++y)
            std::memcpy(&copy[size_t(y) * kRowBytes], &e.rows[size_t(y) * kRowBytes], kRowBytes);
        benchmark::ClobberMemory();
    }
    finish(state);
}

void BM_CodedSizes(benchmark::State& state)
{
    Engraving& e = engraving();
    size_t sep = 0, zlib = 0;
    for (uint32_t y = 0; y < kSide; ++y) {
        sep += e.codes[y].size();
        zlib += e.deflated[y].size();
    }
    // The sizes are already summed; the loop is there only because the library needs the state
    // iterated, so this row's time means nothing and its counters are the result.
    for (auto _ : state)
        benchmark::DoNotOptimize(sep);
    state.counters["sep_MB"] = double(sep) / 1e6;
    state.counters["deflate1_MB"] = double(zlib) / 1e6;
    state.counters["rows_MB"] = double(e.rows.size()) / 1e6;
}

} // namespace

BENCHMARK(BM_SepCompressRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflateLevel1Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SepDecompressRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyRows)->Unit(benchmark::kMillisecond);
// One iteration is fixed because repeating would not change the sizes.
BENCHMARK(BM_CodedSizes)->Iterations(1);
