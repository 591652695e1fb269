#include "qelsdk/PIUFile.h"

#include <cerrno>
#include <unistd.h>

OSErr PIUFileRead(intptr_t fd, int32* count, void* buffer)
{
    if (!count || *count < 0 || (*count > 0 && !buffer))
        return paramErr;
    int32 done = 0;
    while (done < *count) {
        const ssize_t n = ::read(int(fd), static_cast<char*>(buffer) + done, size_t(*count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *count = done;
            return ioErr;
        }
        if (n == 0)
            break;
        done += int32(n);
    }
    const bool short_ = done < *count;
    *count = done;
    return short_ ? eofErr : noErr;
}

OSErr PIUFileWrite(intptr_t fd, int32* count, const void* buffer)
{
    if (!count || *count < 0 || (*count > 0 && !buffer))
        return paramErr;
    int32 done = 0;
    while (done < *count) {
        const ssize_t n = ::write(int(fd), static_cast<const char*>(buffer) + done, size_t(*count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *count = done;
            return n < 0 && errno != ENOSPC ? ioErr : dskFulErr;
        }
        done += int32(n);
    }
    *count = done;
    return noErr;
}

OSErr PIUFileSetPosition(intptr_t fd, int16 mode, int64 offset)
{
    const int whence = mode == fsFromStart ? SEEK_SET : mode == fsFromLEOF ? SEEK_END : mode == fsFromMark ? SEEK_CUR : -1;
    if (whence < 0)
        return paramErr;
    return ::lseek(int(fd), off_t(offset), whence) < 0 ? ioErr : noErr;
}

OSErr PIUFileGetPosition(intptr_t fd, int64* position)
{
    if (!position)
        return paramErr;
    const off_t p = ::lseek(int(fd), 0, SEEK_CUR);
    if (p < 0)
        return ioErr;
    *position = int64(p);
    return noErr;
}

OSErr PIUFileSetEOF(intptr_t fd, int64 size)
{
    if (size < 0)
        return paramErr;
    return ::ftruncate(int(fd), off_t(size)) < 0 ? ioErr : noErr;
}
