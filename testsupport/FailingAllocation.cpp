/*
 * The replaced forms of operator new all go through allocate(), which reports the size to the
 * observer, counts down the calling thread's armed failure and otherwise takes the block from
 * malloc; the delete forms give it back with free. The countdown and its flag are per thread, the
 * observer is shared by all.
 */
#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// When positive, the allocation that brings it to zero fails.
thread_local long tFailIn = 0;
thread_local bool tFailed = false;
std::atomic<qeltest::AllocationObserver> gObserver{nullptr};

void* allocate(std::size_t size)
{
    if (qeltest::AllocationObserver observer = gObserver.load(std::memory_order_relaxed))
        observer(size);
    // Armed with 2, the first call lowers the count to 1 and succeeds, the second reaches 0 and
    // returns null. The count then stays 0, so later calls succeed.
    if (tFailIn > 0 && --tFailIn == 0) {
        tFailed = true;
        return nullptr;
    }
    // malloc(0) may return null, which operator new would take for a failure.
    return std::malloc(size ? size : 1);
}

} // namespace

namespace qeltest {

void ObserveAllocations(AllocationObserver observer)
{
    gObserver.store(observer, std::memory_order_relaxed);
}

void FailAllocationIn(long n)
{
    tFailed = false;
    tFailIn = n > 0 ? n : 0;
}

bool AllocationFailed()
{
    return tFailed;
}

} // namespace qeltest

void* operator new(std::size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
