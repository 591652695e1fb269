#include "QelFileState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#endif

#include <cstdint>

namespace qelfolders {

namespace {

// Seconds from 1 January 1904 to the Unix epoch.
constexpr int64_t kSeconds1904To1970 = 2082844800;
// 0x4F3B6E30 seconds after 1904 began.
constexpr int64_t kBusyMarker = 0x4F3B6E30 - kSeconds1904To1970;

bool isBusyMarker(int64_t birthSeconds)
{
    return birthSeconds == -kSeconds1904To1970 || birthSeconds == kBusyMarker;
}

#ifdef __linux__

// Whether /proc/locks lists a lock held by another process on the inode.
// Lines read "1: POSIX  ADVISORY  WRITE 4711 fe:00:10953222 0 EOF"; a waiter
// is listed as "1: -> POSIX ..." and holds nothing.
bool lockedByAnotherProcess(dev_t device, ino_t inode)
{
    std::ifstream table("/proc/locks");
    if (!table)
        return false;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(device), minor(device),
                  static_cast<unsigned long long>(inode));
    const long self = static_cast<long>(getpid());
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, kind, mode, access, file;
        long pid = 0;
        if (!(fields >> id >> kind) || kind == "->")
            continue;
        if (!(fields >> mode >> access >> pid >> file))
            continue;
        if (file == wanted && pid != self)
            return true;
    }
    return false;
}

#endif

} // namespace

FileUse ExamineFileUse(const std::string& path)
{
    if (path.empty())
        return FileUse::Missing;
#ifdef __linux__
    struct statx info;
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return FileUse::Missing;
    if ((info.stx_attributes_mask & STATX_ATTR_IMMUTABLE) && (info.stx_attributes & STATX_ATTR_IMMUTABLE))
        return FileUse::Busy;
    if ((info.stx_mask & STATX_BTIME) && isBusyMarker(info.stx_btime.tv_sec))
        return FileUse::Busy;
    if (lockedByAnotherProcess(makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino))
        return FileUse::Busy;
    return FileUse::Free;
#else
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return FileUse::Missing;
#ifdef __APPLE__
    if (info.st_flags & (UF_IMMUTABLE | SF_IMMUTABLE))
        return FileUse::Busy;
    if (isBusyMarker(info.st_birthtimespec.tv_sec))
        return FileUse::Busy;
#endif
    return FileUse::Free;
#endif
}

void AdviseNoCache(int fd, bool on)
{
#ifdef __APPLE__
    fcntl(fd, F_NOCACHE, on ? 1 : 0);
#else
    posix_fadvise(fd, 0, 0, on ? POSIX_FADV_NOREUSE : POSIX_FADV_NORMAL);
#endif
}

void AdviseReadAhead(int fd, bool on)
{
#ifdef __APPLE__
    fcntl(fd, F_RDAHEAD, on ? 1 : 0);
#else
    posix_fadvise(fd, 0, 0, on ? POSIX_FADV_SEQUENTIAL : POSIX_FADV_NORMAL);
#endif
}

} // namespace qelfolders
