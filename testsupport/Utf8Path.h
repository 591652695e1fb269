#pragma once

// The system's string of a path a test made: the bytes of a file-system path
// on Linux are UTF-8, and an NString given bytes without a tag reads them as
// Mac Roman, so a temporary folder with an accent in its name (or any other
// character outside ASCII) would name another file. Every path a test hands
// to an NString, NPath or NFile goes through here, and every one it hands as
// a C string to an interface that reads it as NString does through
// Utf8Marked.

#include "NString.h"
#include "Utf8Marked.h"

#include <filesystem>

namespace qeltest {

// The path's bytes tagged UTF-8.
inline NString Utf8(const std::filesystem::path& path)
{
    return NString(path.string(), NString::kEncodingUTF8);
}

} // namespace qeltest
