#pragma once

// A file opened for reading as a stdio stream, for the readers that read
// through one (libpng's). The engine hands its sources to the readers as
// their descriptors' paths ("/proc/self/fd/<n>"): the stream of such a path,
// where the descriptor is open on a regular file, reads that descriptor
// itself at an offset of the stream's own (pread), so that it opens nothing
// again, reads the very file the engine judged, and moves no offset the
// descriptor's other readers share. Any other name is opened by its name.
//
// Rules:
// - The descriptor is the caller's: the stream never closes it, and it must
//   stay open as long as the stream is used.
// - The stream's fileno is -1 where it reads a descriptor; its size is
//   asked through StreamSize.

#include <cstdint>
#include <cstdio>

namespace qelvips {

// The stream of `filename` (see above); null with errno set where it cannot
// be had.
std::FILE* OpenReadStream(const char* filename);

// The size in bytes of the file `stream` (from OpenReadStream) reads; -1
// with errno set where it cannot be known. The stream's position stays.
int64_t StreamSize(std::FILE* stream);

} // namespace qelvips
