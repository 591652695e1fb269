#include "QelThreads.h"

#include <mutex>

namespace {

std::recursive_mutex& Region()
{
    static std::recursive_mutex region;
    return region;
}

// How deep the calling thread is inside the region.
thread_local int tDepth = 0;

} // namespace

int16_t ThreadBeginCritical()
{
    Region().lock();
    ++tDepth;
    return 0;
}

int16_t ThreadEndCritical()
{
    // Unlocking a mutex this thread does not hold is undefined: refuse it.
    if (tDepth == 0)
        return -1;
    --tDepth;
    Region().unlock();
    return 0;
}
