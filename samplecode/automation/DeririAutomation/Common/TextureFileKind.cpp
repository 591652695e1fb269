/*
 * Recognises palette images from their header data alone, without decoding pixels. The PNG test
 * looks at fixed bytes; if it fails, the TIFF test follows the offsets in the header to the first
 * directory. That test reads through a callback, so one parser serves both a memory block and an
 * open file.
 */
#include "TextureFileKind.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

namespace {

constexpr uint16_t kTagPhotometric = 262, kPhotometricPalette = 3;
constexpr uint16_t kTypeShort = 3, kTypeLong = 4;
// A first directory with more entries than this is not a real image's.
constexpr uint64_t kMostEntries = 4096;

// Reads n bytes at an offset of the file; false past its end.
using TReadAt = std::function<bool(uint64_t offset, size_t n, unsigned char* to)>;

// The colour type is byte 25: signature 8, chunk length 4, chunk type 4, width 4, height 4 and bit
// depth 1. Hence at least 26 bytes are needed.
bool isPNGPalette(const unsigned char* head, size_t size)
{
    // Signature, the IHDR chunk's length and type, width, height, bit
    // depth, then the colour type (3: palette indexes).
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!head || size < 26 || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    return head[25] == 3;
}

struct Order {
    bool little = true;
    // Builds the number from its lowest byte up, for n up to 8. The big-endian bytes 00 2A take 2A
    // first and then 00 shifted by 8, which gives 42.
    uint64_t get(const unsigned char* b, int n) const
    {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint64_t(b[little ? i : n - 1 - i]) << (8 * i);
        return v;
    }
};

// The photometric interpretation of the first directory is palette.
bool isTIFFPalette(const TReadAt& read)
{
    unsigned char header[16];
    if (!read(0, 8, header))
        return false;
    Order order;
    if (header[0] == 'I' && header[1] == 'I')
        order.little = true;
    else if (header[0] == 'M' && header[1] == 'M')
        order.little = false;
    else
        return false;
    const uint64_t version = order.get(header + 2, 2);
    const bool big = version == 43;
    if (version != 42 && !big)
        return false;
    uint64_t directory = order.get(header + 4, 4);
    // Version 43 has a 16-byte header: the offset size, which must be 8, then an 8-byte directory
    // offset that replaces the 4-byte one read above.
    if (big) {
        if (!read(0, 16, header) || order.get(header + 4, 2) != 8)
            return false;
        directory = order.get(header + 8, 8);
    }
    const size_t countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
    unsigned char count[8];
    // An offset below 8 would place the directory inside the header.
    if (directory < 8 || !read(directory, countBytes, count))
        return false;
    const uint64_t entries = order.get(count, int(countBytes));
    // Checked before the table is allocated, so a damaged count cannot ask for more than 4096 * 20
    // = 81920 bytes.
    if (entries > kMostEntries)
        return false;
    std::vector<unsigned char> table(size_t(entries) * entryBytes);
    if (!table.empty() && !read(directory + countBytes, table.size(), table.data()))
        return false;
    for (uint64_t i = 0; i < entries; ++i) {
        const unsigned char* e = table.data() + i * entryBytes;
        if (order.get(e, 2) != kTagPhotometric)
            continue;
        const uint64_t type = order.get(e + 2, 2);
        // The value follows tag, type and count: 2 + 2 + 4 = 8 bytes in a classic entry, 2 + 2 + 8
        // = 12 in a big one.
        const unsigned char* value = e + (big ? 12 : 8);
        if (type == kTypeShort)
            return order.get(value, 2) == kPhotometricPalette;
        if (type == kTypeLong)
            return order.get(value, 4) == kPhotometricPalette;
        return false;
    }
    return false;
}

} // namespace

bool TextureFileKind::IsIndexedImage(const unsigned char* bytes, size_t size)
{
    if (!bytes)
        return false;
    if (isPNGPalette(bytes, size))
        return true;
    return isTIFFPalette([bytes, size](uint64_t offset, size_t n, unsigned char* to) {
        // Compared by subtraction because offset + n could overflow. With size 100, offset 96 and
        // n 8, only 4 bytes remain and the read is refused.
        if (offset > size || n > size - offset)
            return false;
        std::memcpy(to, bytes + offset, n);
        return true;
    });
}

bool TextureFileKind::IsIndexedImageFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    unsigned char head[26] = {0};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file shorter than 26 bytes passes its real count, so the zeros filling the rest of the
    // array are not taken for header data.
    if (isPNGPalette(head, size_t(in.gcount())))
        return true;
    in.clear();
    return isTIFFPalette([&in](uint64_t offset, size_t n, unsigned char* to) {
        // An earlier read that met the end of the file leaves error flags set, and seeking would
        // fail until they are cleared.
        in.clear();
        in.seekg(std::streamoff(offset));
        return in && in.read(reinterpret_cast<char*>(to), std::streamsize(n)) && size_t(in.gcount()) == n;
    });
}
