#pragma once

// Saving a file so that a crash, a full disk or a failed write never leaves
// it half written: the new content goes into a temporary file beside the
// target, created exclusively under a name nobody can predict (a link or file
// prepared in its place is never followed or reused), is flushed to the disk,
// and then renamed over the target in one step. The temporary file gets the
// target's permission bits when it replaces a file (and, as far as this
// process may, its owner), else those of a new file under the process's mask.
// A target that is a symbolic link is saved through the link, as writing it
// in place would. On any failure the temporary file is removed and the target
// stays as it was.

#include <cstddef>
#include <functional>
#include <string>

namespace qelfolders {

// Writes the target through `write`, which gets the open descriptor of the
// temporary file and answers whether it wrote everything. 0 on success, else
// an errno value: ENOENT or EACCES when no file can be made in the target's
// folder, EIO when `write` answered false, else what the failing call said.
int SaveFile(const std::string& target, const std::function<bool(int fd)>& write);

// The same for bytes in memory.
int SaveFile(const std::string& target, const void* bytes, size_t size);

// Writes all bytes to the descriptor, going on after interruptions; false
// when a write fails (errno then says why).
bool WriteAll(int fd, const void* bytes, size_t size);

} // namespace qelfolders
