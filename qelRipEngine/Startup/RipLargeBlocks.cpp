/*
 * Fixing glibc's mapping threshold also stops its dynamic adjustment; elsewhere nothing happens.
 */
#include "RipLargeBlocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qelre {

void MapLargeBlocksApart()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, int(kLargeBlockBytes));
#endif
}

} // namespace qelre
