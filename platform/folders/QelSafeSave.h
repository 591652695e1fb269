#pragma once

// Saving a file so that a crash, a full disk, a failed write or a cancelled
// save never leaves it half written: the new content goes into a temporary
// file beside the target, created exclusively under a name nobody can predict
// (a link or file prepared in its place is never followed or reused) and
// readable by its owner only while it is written; it is flushed to the disk
// and then renamed over the target in one step. Before the rename the file
// gets its final permission bits: the target's when it replaces a file (and,
// as far as this process may, its owner), else those of a new file under the
// process's mask. A target that is a symbolic link is saved through the
// link, as writing it in place would. A target that is a device or a pipe
// has no content to keep: it is written directly. A file whose name is the
// saver's own (one it makes in a folder others may have put something in)
// is saved as TSaveOver::kTheNameItself: whatever lies under the name, a
// link or a pipe, is replaced by the new file, never followed nor written.
// On any failure, and when a
// save is given up, the temporary file is removed and the target stays as it
// was, byte for byte.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace qelfolders {

// What a save replaces: the file a link at the target leads to (a device or
// a pipe there written directly), or the name itself, whatever lies there.
enum class TSaveOver { kWhereALinkLeads, kTheNameItself };

// One save in progress, for writers that produce the file through a
// descriptor, a stdio stream or a library handle on either. The writer writes
// into the temporary file, then calls Commit; a save destroyed without Commit
// is given up. Not copyable; one thread at a time.
class PendingSave {
public:
    // Makes the temporary file beside `target`; error() says whether it could.
    // Its name ends with `suffix`, for a writer that takes its format from
    // the name's suffix.
    explicit PendingSave(const std::string& target, const std::string& suffix = std::string(),
                         TSaveOver over = TSaveOver::kWhereALinkLeads);
    ~PendingSave();
    PendingSave(const PendingSave&) = delete;
    PendingSave& operator=(const PendingSave&) = delete;

    // 0 while the save can go on, else the errno value of the first failure:
    // ENOENT or EACCES when no file can be made in the target's folder, else
    // what the failing call said.
    int error() const { return _error; }

    // The descriptor of the temporary file, open for reading and writing at
    // offset 0; -1 after a failure. It stays the save's: a library that closes
    // what it is given gets a dup of it.
    int fd() const { return _fd; }

    // A stdio stream on the descriptor, made on the first call; the save
    // flushes and closes it at Commit and reports its write errors. Null
    // (with error() set) when it cannot be made.
    FILE* stream();

    // The file the save replaces (a link at the target resolved).
    const std::string& path() const { return _path; }

    // The temporary file's path, for a writer that opens the file by name; it
    // must write into that file (opening it, truncated or not) and never
    // replace it, so the descriptor stays the file's. Empty when the target
    // is written directly.
    const std::string& temporaryPath() const { return _temporary; }

    // Gives the temporary file its final mode now, for a writer that adjusts
    // the mode itself (which Commit then leaves as the writer set it); else
    // the file stays private until Commit. 0 or an errno value.
    int ApplyFinalMode();

    // Flushes the stream and the file, gives it its final mode (unless
    // applied already) and renames it over the target. 0 on success, else an errno value, the temporary file
    // removed and the target untouched. A save that failed before answers its
    // first error.
    int Commit();

    // Gives the save up: the temporary file is removed, the target untouched.
    // Nothing once committed.
    void Abandon();

private:
    std::string _path;
    std::string _temporary; // empty when writing the target directly
    int _fd = -1;
    FILE* _stream = nullptr;
    int _error = 0;
    bool _keepMode = false; // replacing a file: its mode is _mode
    unsigned _mode = 0;
    bool _modeApplied = false;
    bool _done = false;
};

// Writes the target through `write`, which gets the open descriptor of the
// temporary file, already with the file's final mode (the writer may narrow
// it), and answers whether it wrote everything. 0 on success, else
// an errno value: ENOENT or EACCES when no file can be made in the target's
// folder, EIO when `write` answered false without an errno, else what the
// failing call said.
int SaveFile(const std::string& target, const std::function<bool(int fd)>& write,
             TSaveOver over = TSaveOver::kWhereALinkLeads);

// The same for bytes in memory.
int SaveFile(const std::string& target, const void* bytes, size_t size,
             TSaveOver over = TSaveOver::kWhereALinkLeads);

// Writes all bytes to the descriptor, going on after interruptions; false
// when a write fails (errno then says why).
bool WriteAll(int fd, const void* bytes, size_t size);

// The permission bits a new file gets under the process's mask (0666 less
// the mask), read without changing the mask.
unsigned NewFileMode();

// Gives the file `from` the name `to` only while nothing (no file, folder or
// link) is there, in one step, so a file that appears there meanwhile is
// never replaced: a rename that refuses a taken name, else, where the file
// system has no such rename, a hard link and the removal of `from`. 0, or an
// errno value: EEXIST when `to` is taken (`from` then stays).
int RenameNoReplace(const std::string& from, const std::string& to);
// The same with each name relative to a folder's descriptor (AT_FDCWD: the
// working folder), for a file delivered into a folder opened already.
int RenameNoReplaceAt(int fromFolder, const std::string& from, int toFolder, const std::string& to);

} // namespace qelfolders
