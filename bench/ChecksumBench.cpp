// Checksums identify colorations, ink schemes and cached files, some of them
// many megabytes long; the serializer walks the legacy binary colour files.
//
// Smallest case: --benchmark_filter=/1024$
#include "NChecksum.h"
#include "NSerializer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// The generator starts from a fixed seed, so both checksums run over the same bytes in every run.
std::vector<unsigned char> sampleBytes(std::size_t size)
{
    std::vector<unsigned char> bytes(size);
    uint32_t state = 12345;
    for (unsigned char& b : bytes) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of this generator repeat after short periods;
        // the lowest one just alternates.
        b = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

void checksum(benchmark::State& state, int32_t type)
{
    const auto bytes = sampleBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new object for each pass keeps one pass's sum out of the next.
        NChecksum sum(type);
        sum.Update(bytes.data(), static_cast<uint32_t>(bytes.size()));
        benchmark::DoNotOptimize(sum.Checksum());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Crc32(benchmark::State& state)
{
    checksum(state, NChecksum::kCRC32);
}
BENCHMARK(BM_Crc32)->Range(1 << 10, 64 << 20);

void BM_Adler32(benchmark::State& state)
{
    checksum(state, NChecksum::kAdler32);
}
BENCHMARK(BM_Adler32)->Range(1 << 10, 64 << 20);

void BM_SerializeInt32(benchmark::State& state)
{
    std::vector<unsigned char> buffer(static_cast<std::size_t>(state.range(0)) * 4);
    for (auto _ : state) {
        unsigned char* cursor = buffer.data();
        NSerializer out(&cursor);
        for (int32_t i = 0; i < state.range(0); ++i)
            out << i;
        // The serializers work through the address of cursor, so it must go back to the start
        // before reading.
        cursor = buffer.data();
        NSerializer in(&cursor);
        int32_t value = 0;
        // 64 bits are needed: at 1048576 values the sum is 549755289600, beyond int32_t.
        int64_t total = 0;
        for (int32_t i = 0; i < state.range(0); ++i) {
            in >> value;
            total += value;
        }
        benchmark::DoNotOptimize(total);
    }
    // Each value counts 8 bytes, 4 written and 4 read back, so 1024 values make 8192 bytes an
    // iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 8);
}
BENCHMARK(BM_SerializeInt32)->Range(1 << 10, 1 << 20);

} // namespace
