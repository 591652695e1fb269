#pragma once

// A folder and every folder below it walked from descriptors, for a folder
// that someone else may be changing while it is walked (a folder a job
// ticket names). The folder is opened with no link followed in any part of
// its path (OpenFolderWithoutLinks), each folder below from its parent's
// descriptor with O_NOFOLLOW, and each file from its folder's descriptor
// (O_NOFOLLOW, O_NONBLOCK) and checked on the descriptor it was opened
// with: a link at any level, to a file or to a folder, is neither followed
// nor opened, nor is anything that is not a regular file or a folder (a
// FIFO is never waited on), and a folder is walked once however it is
// reached. Within a folder, names are taken in byte order, files and
// folders alike, so a walk goes the same way on every file system.

#include "QelReadFile.h"

#include <functional>
#include <string>

namespace qelfolders {

struct TFolderWalk {
    // Whether a file of that name (the last part) is to be read.
    std::function<bool(const std::string& name)> wanted;
    // A file `wanted` took, opened for reading: `path` is the folder's path
    // as given and the names below it, for what the reader says; the file
    // is read only through `file`, which is closed after the call.
    std::function<void(const std::string& path, const TReadFile& file)> read;
    // An entry left out, with the reason in words that follow its path ("is
    // a link, which is not followed"): a link, a folder or a wanted file
    // that could not be opened as it was, or a wanted name that is no
    // regular file.
    std::function<void(const std::string& path, const std::string& why)> skipped;
};

// Walks `folder` (absolute) as described above. 0, else an errno value with
// `reason` in words that follow the folder's path ("has a link in its
// path", "does not exist", "cannot be read: ...") when the folder itself
// cannot be opened or listed; what lies below it is left out on its own.
int WalkFolderWithoutLinks(const std::string& folder, const TFolderWalk& walk, std::string& reason);

} // namespace qelfolders
