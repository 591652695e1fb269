#include "RipOpenFileLimit.h"

#include <cerrno>
#include <cstring>

#include <sys/resource.h>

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

} // namespace qelre
