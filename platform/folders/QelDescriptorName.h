#pragma once

// The names of files this process holds open by descriptor, for messages.
// A file opened once and read through its descriptor is handed to readers
// that only take a name as the descriptor's path ("/proc/self/fd/<n>"), so
// what those readers say names the descriptor, which tells the user
// nothing: each such path is replaced by the file's own name (the one the
// system keeps for the open file) while the descriptor is open. A
// descriptor that is closed, or open on no named file (a pipe, a socket),
// keeps its path.

#include <string>

namespace qelfolders {

// "/proc/self/fd/<fd>": a name that opens the very file open at `fd`.
std::string DescriptorPath(int fd);

// The name of the file open at `path` when it is a descriptor path of this
// process (nothing more than the prefix and its number); `path` itself
// otherwise.
std::string NameOfDescriptorPath(const std::string& path);

// The descriptor `path` names when it is a descriptor path of this process
// (nothing more than the prefix and its number); -1 otherwise. Whether that
// descriptor is open is the caller's to check.
int DescriptorOfPath(const std::string& path);

// `text` with each descriptor path in it replaced by NameOfDescriptorPath.
std::string WithFileNames(const std::string& text);

} // namespace qelfolders
