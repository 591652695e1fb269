/*
 * Computes a table-driven CRC-32 and, on top of it, a profile checksum that chains five stretches
 * of the data, two of them replaced by zeros.
 */
#include "CmmChecksum.h"

#include <algorithm>
#include <array>

namespace qelcmm {

namespace {

// Each entry is the CRC step of one byte value, worked out bit by bit, lowest bit first.
std::array<uint32_t, 256> makeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

const std::array<uint32_t, 256> kTable = makeTable();

} // namespace

// The inversions on entry and exit cancel between calls, so passing the previous result as crc
// continues the same checksum.
uint32_t UCmmChecksum::Crc32(const void* data, size_t size, uint32_t crc)
{
    const auto* p = static_cast<const uint8_t*>(data);
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = kTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t UCmmChecksum::ProfileCrc(const void* data, size_t size)
{
    // Sixteen zeros cover the longest blanked stretch, 84 to 100.
    static const uint8_t zeros[16] = {};
    const size_t n = size;
    const auto* p = static_cast<const uint8_t*>(data);
    // Three runs: up to the date, from the date to the ID, after the ID.
    auto run = [&](size_t from, size_t to, uint32_t crc) {
        from = std::min(from, n);
        to = std::min(to, n);
        return from < to ? Crc32(p + from, to - from, crc) : crc;
    };
    // Bounds are cut to the size: with 30 bytes, six zeros are counted and the later stretches add
    // nothing.
    auto blank = [&](size_t from, size_t to, uint32_t crc) {
        from = std::min(from, n);
        to = std::min(to, n);
        return from < to ? Crc32(zeros, to - from, crc) : crc;
    };
    uint32_t crc = run(0, 24, 0);
    crc = blank(24, 36, crc);
    crc = run(36, 84, crc);
    crc = blank(84, 100, crc);
    return run(100, n, crc);
}

} // namespace qelcmm
