#pragma once

// A file opened for reading that someone else may be changing while it is
// read: a source of a job dropped into a shared folder, or a file such a job
// names. What is read is the file that was checked, however its name changes
// afterwards:
//   - the links in the path are resolved once, into the path opened (its
//     canonical form, CanonicalPath below: a missing part and the ".." after
//     it taken as written, so what opens never depends on whether a folder
//     the path climbs through exists), which is then opened with no link followed in any of
//     its parts (openat2 with RESOLVE_NO_SYMLINKS, else part by part with
//     O_NOFOLLOW), so a link put in after the path was resolved fails the
//     open instead of leading elsewhere;
//   - it is opened as a path only (O_PATH) and examined on that descriptor:
//     only a regular file is then opened for reading (through the descriptor,
//     O_NONBLOCK and O_CLOEXEC), so a FIFO, a device, a socket or a folder is
//     refused at once, with no side effect, and never waited on.
// The descriptor stays open as long as the TReadFile lives. A reader that
// can only open files by name is handed DescriptorPath(): opening that
// opens this very file (the same device and inode), never what the original
// name names by then.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include <sys/types.h>

namespace qelfolders {

class TReadFile {
public:
    TReadFile() = default;
    ~TReadFile();
    TReadFile(TReadFile&& other) noexcept;
    TReadFile& operator=(TReadFile&& other) noexcept;
    TReadFile(const TReadFile&) = delete;
    TReadFile& operator=(const TReadFile&) = delete;

    bool IsOpen() const { return _fd >= 0; }
    // The descriptor, open for reading at no particular offset (read with
    // pread, or through DescriptorPath); -1 when nothing is open.
    int fd() const { return _fd; }
    // The path that was opened: absolute, without links, "." or "..".
    const std::string& path() const { return _path; }
    // The size in bytes when it was opened.
    uint64_t size() const { return _size; }
    // "/proc/self/fd/<descriptor>" (qelfolders::DescriptorPath).
    std::string DescriptorPath() const;

    // Reads the whole file from its start into `bytes`; 0, else an errno
    // value: EFBIG when it holds more than `limit` bytes (nothing is read
    // then), what the failing read said otherwise.
    int ReadAll(std::string& bytes, uint64_t limit) const;
    // Reads `size` bytes at `offset`; false (errno set) when the file ends
    // before or a read fails.
    bool ReadAt(uint64_t offset, void* buffer, size_t size) const;

    // What a reader of the file's kind found it to be, kept with the
    // descriptor so that a file classified and opened several times a job is
    // probed once: a text that lives as long as the process (a loader's
    // name), kNotTaken when no reader took it, null before any probe.
    static const char* const kNotTaken;
    const char* Kind() const { return _kind.load(std::memory_order_acquire); }
    void SetKind(const char* kind) const { _kind.store(kind, std::memory_order_release); }

private:
    friend class TReadFileAdoption;
    friend int OpenForReading(const std::string& path, TReadFile& file, std::string& reason,
                              const std::function<bool(const std::string& resolved)>& allowed);

    int _fd = -1;
    std::string _path;
    uint64_t _size = 0;
    mutable std::atomic<const char*> _kind{nullptr};
};

// Opens `path` (absolute) as described above into `file`. 0, else an errno
// value with `reason` saying what was wrong in words that follow the path
// ("is not a regular file (a FIFO)"): ENOENT a missing file, ENOTDIR a part
// that is no folder, ELOOP a link that appeared in the path after it was
// resolved, EINVAL something that is no regular file (a FIFO, a device, a
// socket, a folder) or a path that is not absolute, ESTALE a file replaced
// between the two opens, EACCES, and what else the system said.
int OpenForReading(const std::string& path, TReadFile& file, std::string& reason);
// The same, with `allowed` asked about the path resolved (what is opened as
// a path only, on that handle) before anything is opened for reading and
// before anything is said of what lies there: when it answers false nothing
// is read, whether the file exists, is a FIFO or a file, and EPERM comes
// back with `reason` "is refused".
int OpenForReading(const std::string& path, TReadFile& file, std::string& reason,
                   const std::function<bool(const std::string& resolved)>& allowed);

// What a file of `mode` (st_mode) is, in words that follow "is not a regular
// file (": "a FIFO", "a character device", "a folder", "a link"...
const char* FileKind(mode_t mode);

// Test seams, unset in use: whether OpenForReading takes openat2 as missing
// (a kernel before it, or a sandbox that refuses it) and walks the path part
// by part instead; and what it calls with the resolved path between
// resolving and opening it, where a test swaps a part for a link.
extern bool gWithoutOpenat2ForTests;
extern void (*gAfterResolveForTests)(const std::string& resolved);

// What `path` (absolute) leads to now: its longest existing beginning with
// links, "." and ".." resolved, followed by the rest with "." and ".."
// resolved as written; a link is replaced by what it says even where that
// leads nowhere, so a link is placed by where it points whether its end
// exists or not. Empty when `path` is not absolute. What OpenForReading
// would open for an existing file, and where a missing one would be.
std::string CanonicalPath(const std::string& path);

// The folder `path` (absolute) as a path-only descriptor (O_PATH, close on
// exec), opened with no link followed in any of its parts, for files made in
// it by descriptor (openat, renameat): a part replaced by a link fails the
// open instead of leading elsewhere. The caller closes it. -1 with `reason`
// in words that follow the path ("has a link in its path", "does not
// exist", "is not a folder") and errno set.
int OpenFolderWithoutLinks(const std::string& path, std::string& reason);

// Makes the folder `path` (absolute, without "." or ".." parts) and the
// folders above it that are missing, one at a time, each made (mkdirat)
// under the descriptor of the one above, which was opened as a path only
// without following a link (O_PATH | O_NOFOLLOW | O_DIRECTORY, judged a
// folder on its descriptor): no part of it is made through a link, whether
// the link was there before or put in while the folders are made, and a
// folder its user may only pass through (0711) is passed, as the system
// passes it.
// New folders get 0777 less the process's umask. 0 when the folder is
// there, else an errno value with `reason` in words that follow the path:
// "has a link in its path" (ELOOP), "has a part that is not a folder"
// (ENOTDIR), "is not an absolute path" (EINVAL), else "cannot be made: "
// and the system's reason. What was made before a failure stays.
int MakeFoldersWithoutLinks(const std::string& path, std::string& reason);

// Test seam, unset in use: called by MakeFoldersWithoutLinks with each
// folder it has reached (opened, made first when missing), before it goes
// on to the next, where a test swaps a part for a link.
extern void (*gFolderReachedForTests)(const std::string& folder);

} // namespace qelfolders
