/*
 * Reads, writes and positions a file through a Poco file buffer, and takes whole-file record
 * locks. Open creates the buffer and Close deletes it, so a non-null buffer is what marks the
 * stream as open; reads, writes and seeks in between run through guarded, which turns a closed
 * stream or an exception into 0. The lock functions do not use the stream and work on a bare
 * descriptor. can_lock builds on vol_kind, which reduces a path to the class of its volume.
 */
#include "NFileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ios>

#include "NErrorHandler.h"
#include "NException.h"
#include "NFile.h"
#include "QelVolumes.h"
#include "ULogFailure.h"

namespace {

// The open-mode bits of each nstrMode.
const std::ios::openmode _sIosOpenMode[] = {
    std::ios::out,
    std::ios::in,
    std::ios::in | std::ios::out,
    std::ios::in | std::ios::out | std::ios::app,
    std::ios::in | std::ios::out | std::ios::ate,
    std::ios::in | std::ios::binary,
};

// Indexed by nstrSeek, so the order must stay beginning, current, end.
const std::ios::seekdir _sIosSeek[] = {std::ios::beg, std::ios::cur, std::ios::end};

constexpr std::ios::openmode kInOut = std::ios::in | std::ios::out;

// One limit for every stream of the process, atomic so that it can be set while another thread
// reads.
std::atomic<NFileStream::ReadLimit> gReadLimit{nullptr};

int32_t low32(std::streampos position)
{
    return static_cast<int32_t>(static_cast<std::streamoff>(position));
}

// Runs a stream operation: 0 when the stream is closed or anything throws, an
// exception of the family first reported.
template <class Operation> int32_t guarded(NFileStreamBuf* buffer, Operation operation)
{
    if (!buffer)
        return 0;
    try {
        return operation(*buffer);
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const std::exception& e) {
        ULogFailure("file stream operation failed", e);
    }
    return 0;
}

} // namespace

NFileStreamBuf::NFileStreamBuf() = default;
NFileStreamBuf::~NFileStreamBuf() = default;

NFileStream::NFileStream() = default;

NFileStream::~NFileStream()
{
    Close();
}

int32_t NFileStream::Open(const NFile& file, nstrMode mode)
{
    // A second Open must not lose the open buffer without closing it.
    Close();
    try {
        // The mode indexes _sIosOpenMode, so a value outside the enum is refused before the table
        // is read; the throw is caught below and ends as -1.
        if (mode < kWrite || mode > kReadBinary)
            throw QelInvalidArgumentException("file stream mode");
        _buffer = new NFileStreamBuf;
        _path = file.Path().Data(NString::kEncodingUTF8);
        _buffer->open(_path, _sIosOpenMode[mode]);
        return 0;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const std::exception& e) {
        ULogFailure(std::string("file stream not opened ") + file.Path().Data(NString::kEncodingUTF8), e);
    }
    // Both handlers continue here: without dropping the buffer, IsOpen would answer true for a
    // file that never opened.
    delete _buffer;
    _buffer = nullptr;
    return -1;
}

void NFileStream::Close()
{
    if (!_buffer)
        return;
    // A failed close is only logged; the buffer is deleted all the same, so the stream ends closed
    // either way.
    try {
        _buffer->close();
    } catch (const std::exception& e) {
        ULogFailure("file stream not closed", e);
    }
    delete _buffer;
    _buffer = nullptr;
}

int32_t NFileStream::Read(void* bytes, int32_t count)
{
    return guarded(_buffer, [&](NFileStreamBuf& b) {
        // The limit can only lower the count: 100 asked with a limit of 40 reads 40 bytes, and a
        // limit of 0 answers 0 as the end of the file does.
        if (const ReadLimit limit = gReadLimit.load())
            count = std::min(count, limit(_path, count));
        return count > 0 ? b.readFromDevice(static_cast<char*>(bytes), count) : 0;
    });
}

void NFileStream::SetReadLimitForTests(ReadLimit limit)
{
    gReadLimit.store(limit);
}

int32_t NFileStream::Write(const void* bytes, int32_t count)
{
    return guarded(_buffer, [&](NFileStreamBuf& b) {
        return count > 0 ? b.writeToDevice(static_cast<const char*>(bytes), count) : 0;
    });
}

int32_t NFileStream::SeekOff(int32_t offset, nstrSeek origin)
{
    return guarded(_buffer, [&](NFileStreamBuf& b) {
        if (origin < kSeekBegin || origin > kSeekEnd)
            throw QelInvalidArgumentException("file stream seek origin");
        return low32(b.seekoff(static_cast<std::streamoff>(offset), _sIosSeek[origin], kInOut));
    });
}

int32_t NFileStream::SeekPos(int32_t position)
{
    return guarded(_buffer, [&](NFileStreamBuf& b) {
        return low32(b.seekpos(static_cast<std::streamoff>(position), kInOut));
    });
}

int32_t NFileStream::GetEof()
{
    return guarded(_buffer, [&](NFileStreamBuf& b) {
        // The length is found by seeking to the end, so the current position is kept first and
        // restored afterwards.
        const std::streampos here = b.seekoff(0, std::ios::cur, kInOut);
        const std::streampos end = b.seekoff(0, std::ios::end, kInOut);
        b.seekoff(static_cast<std::streamoff>(here), std::ios::beg, kInOut);
        return low32(end);
    });
}

// --- Locks and volumes --------------------------------------------------------

int32_t file_lock(int fd, int32_t operation)
{
    struct flock lock = {};
    // Bit 4 only chooses whether to wait, so it is masked off here: 5 becomes 1 and 6 becomes 2,
    // while 3 matches no case and fails with EINVAL.
    switch (operation & ~4) {
    case 1:
        lock.l_type = F_RDLCK;
        break;
    case 2:
        lock.l_type = F_WRLCK;
        break;
    case 8:
        lock.l_type = F_UNLCK;
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // A length of 0 reaches to the end of the file however far it grows, so from offset 0 the lock
    // covers the whole file.
    lock.l_len = 0;
    const int result = fcntl(fd, (operation & 4) ? F_SETLK : F_SETLKW, &lock);
    // POSIX allows either error for a conflicting lock; callers get one.
    if (result == -1 && errno == EACCES)
        errno = EAGAIN;
    return result;
}

int32_t file_lock_retrying(int fd, int32_t operation, int32_t retries, const char* timeOutNote)
{
    // With retries 2 the lock is tried at tried 0, 1 and 2, with two sleeps between; 0 or a
    // negative number tries once.
    for (int32_t tried = 0;; ++tried) {
        if (file_lock(fd, operation) == 0)
            return 0;
        // Kept at once, because the printf calls below may change errno.
        const int error = errno;
        // Only a lock held elsewhere is worth waiting for; any other error
        // is told and answered at once.
        if (error != EAGAIN && error != EACCES) {
            std::printf("%s", timeOutNote ? timeOutNote : "");
            std::printf("file lock error %d\n", error);
            return error;
        }
        if (tried >= retries) {
            std::printf("%s", timeOutNote ? timeOutNote : "");
            std::printf("file already locked by another process\n");
            return error;
        }
        sleep(1);
    }
}

int32_t vol_kind(const char* path)
{
    if (!path)
        return 0;
    switch (qelfolders::ClassifyVolume(path)) {
    case qelfolders::VolumeClass::ForeignLocal:
    case qelfolders::VolumeClass::OtherRemote:
        return 1;
    case qelfolders::VolumeClass::Smb:
        return 2;
    case qelfolders::VolumeClass::Afp:
        return 3;
    default:
        return 0;
    }
}

int32_t can_lock(const char* path)
{
    switch (vol_kind(path)) {
    case 2:
    case 3:
        return 1;
    case 0:
    case 1:
    case 4:
        return 0;
    default:
        return -1;
    }
}
