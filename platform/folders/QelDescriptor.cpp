#include "QelDescriptor.h"

#include "QelSafeSave.h"

#include <cerrno>
#include <cstdint>
#include <vector>

namespace qelfolders {

bool CopyAll(int from, int to)
{
    std::vector<char> buffer(size_t(1) << 20);
    for (uint64_t at = 0;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!WriteAll(to, buffer.data(), size_t(got)))
            return false;
        at += uint64_t(got);
    }
}

} // namespace qelfolders
