#pragma once

// What the platform says about a file in use: whether it looks busy, and
// advice on how to cache a file that is read or written once from start to
// end.

#include <string>

namespace qelfolders {

enum class FileUse {
    Missing, // nothing at the path (or it cannot be examined)
    Free,
    Busy,
};

// Whether the file at the path (links followed) is in use. Busy when:
// - another process holds a lock on it: a record lock (shared or exclusive),
//   an open-file-description lock or a whole-file lock of flock, as the
//   kernel's lock table lists it; locks of this process do not count, and the
//   file is not opened for the question, so none of them is released;
// - it is immutable (chattr +i), the counterpart of a locked file;
// - its birth time, where the file system records one, is the start of 1904
//   or 1946-02-14 08:34:56 UTC, the markers with which the original platform
//   flags an object that is being copied.
// A lock table that cannot be read counts as no lock.
FileUse ExamineFileUse(const std::string& path);

// Advice for an open descriptor: do not keep the data in the cache (F_NOCACHE
// of the original platform, POSIX_FADV_NOREUSE here) and read ahead (F_RDAHEAD,
// POSIX_FADV_SEQUENTIAL). Advice only: failures are ignored.
void AdviseNoCache(int fd, bool on);
void AdviseReadAhead(int fd, bool on);

} // namespace qelfolders
