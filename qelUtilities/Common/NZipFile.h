#pragma once

// A writer of zip archives over minizip and zlib.
//
// Entries: one per file (folders get none, so empty folders are not
// stored), named by the file's path relative to the folder that contains
// the added file or folder ("Job/data/img.tif" for the folder /a/Job/),
// "/"-separated UTF-8 with the general-purpose flag bit 11 set; the file's
// modification time as local calendar time; no attributes, comment or extra
// fields; 0 as the version that made it. Level 0 stores, any other level
// deflates (raw deflate, window 2^15, memory level 8, default strategy; -1
// is zlib's default level). The password is kept but never used: entries
// are not encrypted.
//
// The archive is saved safely: entries go into a temporary file beside it,
// which replaces the archive when Close (or the destructor) ends a write in
// which every Add succeeded; otherwise the old archive stays as it was. Mode
// 1 adds to an existing archive (a copy of it), any other mode starts a new
// one. Paths are absolute or taken against the working folder once, at the
// call; the working folder is never changed.
//
// Codes: 0 success; minizip's own (negative, -102 for a bad handle); -1 a
// file cannot be read or written; -36 something was raised inside; -104 no
// copy buffer.

#include "NBaseObject.h"
#include "NString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qelfolders {
class PendingSave;
}

class NZipFile : public NBaseObject {
public:
    static constexpr size_t kCopyBufferSize = 16384;

    NZipFile(const NString& archive, const NString& password, int32_t mode);
    // Closes the archive (see Close); a failure there goes to the error handler.
    ~NZipFile() override;
    NZipFile(const NZipFile&) = delete;
    NZipFile& operator=(const NZipFile&) = delete;

    // Adds one file, or a folder (a path ending with a separator) with every
    // file below it; the first failing file ends the walk with its code (a
    // file gone since the folder was listed: -1).
    virtual int32_t Add(const NString& path, int32_t level);

    // Writes the central directory and, when every Add succeeded, puts the
    // archive in place. 0, or the first failure (an Add's code, minizip's, or
    // -1 when the file could not be put in place). A second call answers the
    // same.
    int32_t Close();

protected:
    // Called by Add with a folder's files once they are listed, before any
    // is added (a seam for tests of files that change in between).
    virtual void _listed(const std::vector<std::string>& files);
    // One entry named `entryName` from the file at `file`.
    int32_t _addfile(const std::string& file, const std::string& entryName, int32_t level);
    // The file's modification time as a local calendar date; 0, or -1 when
    // the file cannot be examined (the date is then 1 January 1970).
    static int32_t _filetime(const std::string& file, void* zipDate);

private:
    void* _handle = nullptr; // the minizip writer
    std::string _password;
    std::unique_ptr<unsigned char[]> _buffer;
    std::unique_ptr<qelfolders::PendingSave> _save;
    int32_t _failure = 0; // first failure of an Add or of opening
    bool _closed = false;
    int32_t _closeResult = 0;
};
