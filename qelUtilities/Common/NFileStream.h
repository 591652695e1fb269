#pragma once

#include <Poco/FileStream.h>

#include <cstdint>
#include <string>

#include "NBaseObject.h"

class NFile;

// The buffer under NFileStream. The stream calls the device operations
// directly, so reads and writes go straight to the file.
class NFileStreamBuf : public Poco::FileStreamBuf {
public:
    NFileStreamBuf();
    ~NFileStreamBuf() override;

    using Poco::FileStreamBuf::readFromDevice;
    using Poco::FileStreamBuf::writeToDevice;
};

// A small handle on an open file. It reports failure by its answers and never
// raises: exceptions of the family go to NErrorHandler, others are dropped.
// Positions, offsets and counts are 32-bit: files of 2 GiB and more are out of
// its range, and a position answered is the low 32 bits of the real one.
class NFileStream : public NBaseObject {
public:
    // No mode truncates: writing to an existing file does not shorten it.
    enum nstrMode : int32_t {
        kWrite = 0,          // out
        kRead = 1,           // in
        kReadWrite = 2,      // in, out
        kReadAppend = 3,     // in, out, every write at the end
        kReadWriteAtEnd = 4, // in, out, starting at the end
        kReadBinary = 5,     // in, binary
    };
    enum nstrSeek : int32_t {
        kSeekBegin = 0,
        kSeekCurrent = 1,
        kSeekEnd = 2,
    };

    NFileStream();
    ~NFileStream() override;
    NFileStream(const NFileStream&) = delete;
    NFileStream& operator=(const NFileStream&) = delete;

    // 0 when the file is open; -1, with the stream closed, when it cannot be
    // opened. An open stream is closed first.
    int32_t Open(const NFile& file, nstrMode mode);
    void Close();
    bool IsOpen() const { return _buffer != nullptr; }

    // Each answers 0 on a closed stream and when anything fails.
    // The number of bytes read at the current position, 0 at the end.
    int32_t Read(void* bytes, int32_t count);
    int32_t Write(const void* bytes, int32_t count);
    // The new position from the beginning (-1 when the seek is refused).
    int32_t SeekOff(int32_t offset, nstrSeek origin);
    int32_t SeekPos(int32_t position);
    // The length of the file; the position stays where it was.
    int32_t GetEof();

    // A test seam: consulted before every Read with the file's path (UTF-8)
    // and the count asked; a smaller answer reads only that many bytes, as a
    // file cut short under its reader would. Null in use.
    using ReadLimit = int32_t (*)(const std::string& path, int32_t count);
    static void SetReadLimitForTests(ReadLimit limit);

private:
    NFileStreamBuf* _buffer = nullptr;
    std::string _path; // of the open file
};

// Advisory whole-file locks in the manner of flock, on POSIX record locks.
// Operation bits: 1 shared, 2 exclusive, 4 without waiting, 8 unlock; without
// 4 the operation must be 1, 2 or 8 (else -1 with EINVAL). Answers 0, or -1
// with errno, EAGAIN when another process holds a conflicting lock. Record
// locks belong to the process: they exclude other processes only, and closing
// any descriptor of the file releases all of them.
int32_t file_lock(int fd, int32_t operation);
// Takes a lock without waiting (operation 5 shared or 6 exclusive) and, while
// another process holds a conflicting one, tries again once a second, at most
// `retries` more times. 0, or the error number. When the time runs out, prints
// the note and then "file already locked by another process" to the standard
// output. Any other error (a descriptor that is not open, say) is answered at
// once with its number, without waiting, after the note and "file lock error
// <number>" are printed.
int32_t file_lock_retrying(int fd, int32_t operation, int32_t retries, const char* timeOutNote);
// The kind of volume that holds the UTF-8 path: 0 nothing there or a volume of
// the platform's own, 1 a local file system of another platform or a network
// volume other than these (NFS, FUSE), 2 SMB or CIFS, 3 AFP.
int32_t vol_kind(const char* path);
// 1 for the kinds 2 and 3 of vol_kind, 0 for 0, 1 and 4, -1 for any other.
int32_t can_lock(const char* path);
