#pragma once

// Classic resource files, in place of the platform's resource manager: a
// file in the resource-fork layout (header of data offset, map offset, data
// length, map length; the map's type list and reference lists; each
// resource's data a big-endian 32-bit length and its bytes) is opened
// read-only and its resources read by type and id. Every offset and length
// is checked against the file before use; a damaged file does not open.
// Open files form a chain searched newest first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelresources {

using ResType = uint32_t;

struct Resource {
    ResType type;
    int16_t id;
    std::string data;
};

// The resources of a resource-fork image; nothing when it is damaged.
std::optional<std::vector<Resource>> parse(std::string_view bytes);

// Opens a file (read-only): its reference number (1 or more), -1 when it
// cannot be read or is no resource file.
int16_t open(const std::filesystem::path& file);
void close(int16_t refNum);
// The data of the resource in the open files, newest file first.
std::optional<std::string> find(ResType type, int16_t id);
// How many resources of the type the open files hold.
int count(ResType type);

} // namespace qelresources
