#include "LargePages.h"

#include <sys/mman.h>

namespace qelhost {

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

} // namespace

void adviseLargePages(void* data, size_t size)
{
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kLargePage - 1);
    if (!data || end <= begin)
        return;
    // A refusal (no huge pages on this kernel) leaves ordinary pages: the
    // block is the same, only slower to fault in, so it is not an error.
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace qelhost
