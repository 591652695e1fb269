#pragma once

// Ticket files for the intake tests: job XML texts and zip job containers
// written byte by byte (stored entries), so a test can cut one short or give
// an entry a name of its choice.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace monitortest {

inline std::string JobXml(const std::string& attributes = "")
{
    return "<?xml version=\"1.0\"?>\n<Job " + attributes + ">\n  <Pages><Page/></Pages>\n</Job>\n";
}

// A zip archive with the given (name, content) entries, stored.
inline std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out;
    std::string directory;
    const auto put16 = [](std::string& s, uint16_t v) {
        s += char(v & 0xFF);
        s += char(v >> 8);
    };
    const auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    for (const auto& [name, content] : entries) {
        const uint32_t offset = uint32_t(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0); // the check is not about the data's checksum
        put32(out, uint32_t(content.size()));
        put32(out, uint32_t(content.size()));
        put16(out, uint16_t(name.size()));
        put16(out, 0);
        out += name + content;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        for (int i = 0; i < 4; ++i)
            put16(directory, 0);
        put32(directory, 0);
        put32(directory, uint32_t(content.size()));
        put32(directory, uint32_t(content.size()));
        put16(directory, uint16_t(name.size()));
        for (int i = 0; i < 4; ++i)
            put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    const uint32_t directoryOffset = uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint16_t(entries.size()));
    put16(out, uint16_t(entries.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

inline std::string JobContainer()
{
    return ZipBytes({{"job.xml", JobXml()}, {"images/a.tif", std::string(300, 'x')}});
}

} // namespace monitortest
