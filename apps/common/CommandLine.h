#pragma once

// The words of a program's command line are UTF-8, whatever the system's
// locale says (the file system keeps names as bytes, and the shell hands
// them over as typed). The foundation's 8-bit interfaces read an unmarked
// name as Mac Roman, so a name handed to them goes with the UTF-8
// byte-order mark, which they read as UTF-8 and which never reaches the
// file system; the standard library and the file system take the word as
// it stands.

#include "NPath.h"
#include "NString.h"

#include <string>

namespace qelapps {

// A command-line word as the foundation's path.
inline NPath ArgumentPath(const char* word)
{
    return NPath(word ? word : "", NString::kEncodingUTF8);
}

// A command-line word for an interface of the foundation that takes a
// name as 8-bit text.
inline std::string FoundationName(const char* word)
{
    return std::string("\xEF\xBB\xBF") + (word ? word : "");
}

} // namespace qelapps
