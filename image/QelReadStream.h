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

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace qelvips {

// The stream of `filename` (see above); null with errno set where it cannot
// be had. Its buffer is of `bufferBytes` (0: of the file's block size, as
// for a stream a page holds open for each image of a source it reads); a
// reader that reads a long run of the file through a stream it holds a
// short time asks for more, so that the run takes a few calls instead of
// one a block.
std::FILE* OpenReadStream(const char* filename, size_t bufferBytes = 0);

// The size in bytes of the file `stream` (from OpenReadStream) reads; -1
// with errno set where it cannot be known. The stream's position stays.
int64_t StreamSize(std::FILE* stream);

} // namespace qelvips
