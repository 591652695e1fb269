#include "RipOpenFileLimit.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace qelre {

bool RaiseOpenFileLimit(std::string& reason)
{
    reason.clear();
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (limit.rlim_cur == limit.rlim_max)
        return true;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

uint64_t OpenFileLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    return uint64_t(limit.rlim_cur);
}

bool ReserveDescriptorTable(std::string& reason)
{
    reason.clear();
    const uint64_t wanted = kDescriptorTableSources * kOpenFilesPerSource + kOpenFilesReserved;
    const uint64_t highest = std::min(wanted, OpenFileLimit()) - 1;
    // A descriptor of no file, duplicated to the highest number the table
    // must hold, which the kernel grows the table for; both are closed
    // again, the table stays.
    const int probe = ::eventfd(0, EFD_CLOEXEC);
    if (probe < 0) {
        reason = std::strerror(errno);
        return false;
    }
    const int high = ::fcntl(probe, F_DUPFD_CLOEXEC, int(highest));
    const int error = errno;
    ::close(probe);
    if (high < 0) {
        reason = std::strerror(error);
        return false;
    }
    ::close(high);
    return true;
}

} // namespace qelre
