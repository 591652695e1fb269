// Helpers shared by the files that implement the C interface.
#pragma once

#include "CmmProfile.h"

#include <string>
#include <vector>

namespace qelcmm {

// Runs a body at the interface boundary: nothing escapes as an exception.
template <class R, class F> R Guard(R failure, F&& body)
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// Reads a whole regular file of profile size; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// A new profile from a file named by a caller's text (decoded by the text
// rule, the bytes as given tried too), or null.
NCmmProfile* LoadFile(const char* text);
NCmmProfile* LoadPath(const std::string& utf8Path);

} // namespace qelcmm
