#pragma once

// A path a test made, as the C string that an interface taking texts without
// a tag reads as UTF-8: the bytes of a file-system path on Linux are UTF-8,
// and such an interface reads bytes without the UTF-8 byte-order mark in
// front as Mac Roman, so a temporary folder with an accent in its name (or
// any other character outside ASCII) would name another file.

#include <filesystem>
#include <string>

namespace qeltest {

// The UTF-8 byte-order mark followed by the path's bytes.
inline std::string Utf8Marked(const std::filesystem::path& path)
{
    return "\xEF\xBB\xBF" + path.string();
}

} // namespace qeltest
