#include "LargePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace qelhost {

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

// Blocks from this size on are made present by several threads, each a
// share of whole huge pages; smaller ones by the caller alone.
constexpr size_t kShared = size_t(16) << 20;
constexpr size_t kThreads = 4;

// A refusal (a kernel without the request, or memory it cannot give now)
// leaves the pages to be faulted in by the first write, as without it.
void populate(uintptr_t begin, uintptr_t end)
{
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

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

void populateLargePages(void* data, size_t size)
{
    // A block smaller than a huge page faults in a few pages on its first
    // write: not worth a request.
    if (!data || size < kLargePage)
        return;
    // madvise takes whole pages; the bytes of the block's first and last
    // pages outside it are not changed either.
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = reinterpret_cast<uintptr_t>(data) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size + page - 1) & ~(page - 1);
    if (size < kShared) {
        populate(begin, end);
        return;
    }
    // Shares end on huge-page boundaries, so that no huge page is asked for
    // by two threads.
    const uintptr_t share = (end - begin) / kThreads;
    std::vector<std::thread> threads;
    uintptr_t at = begin;
    try {
        for (size_t t = 1; t < kThreads; ++t) {
            const uintptr_t next = std::min(end, (at + share + kLargePage - 1) & ~(kLargePage - 1));
            threads.emplace_back(populate, at, next);
            at = next;
        }
    } catch (const std::system_error&) {
        // No further thread could be made: this thread does the rest.
    }
    populate(at, end);
    for (std::thread& t : threads)
        t.join();
}

} // namespace qelhost
