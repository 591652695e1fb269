#pragma once

// A TIFF file's bytes changed by hand where no writer would write them: the
// byte count of a one-strip little-endian file ("II", its first IFD's
// StripByteCounts entry holding its single value inline) replaced by a LONG
// of the given count, so the strip claims to run past the end of the file.
// Header-only; the tests make the file itself with another program or
// libtiff first.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qeltest {

// Sets the count of the first IFD's one-value StripByteCounts entry of the
// little-endian TIFF `bytes` to `count` (as a LONG). False, and `bytes`
// unchanged, when the file is not little-endian, its IFD lies beyond its
// bytes or holds no such entry.
inline bool SetOneStripByteCount(std::string& bytes, uint32_t count)
{
    auto u16 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 8 || bytes.compare(0, 2, "II") != 0)
        return false;
    const size_t ifd = u32(4);
    if (ifd > bytes.size() || bytes.size() - ifd < 2)
        return false;
    const size_t entries = u16(ifd);
    if ((bytes.size() - ifd - 2) / 12 < entries)
        return false;
    constexpr uint32_t kStripByteCounts = 279;
    constexpr uint32_t kLong = 4;
    for (size_t e = 0; e < entries; ++e) {
        const size_t at = ifd + 2 + e * 12;
        if (u16(at) != kStripByteCounts || u32(at + 4) != 1)
            continue;
        bytes[at + 2] = char(kLong);
        bytes[at + 3] = 0;
        for (int b = 0; b < 4; ++b)
            bytes[at + 8 + size_t(b)] = char(uint8_t(count >> (8 * b)));
        return true;
    }
    return false;
}

} // namespace qeltest
