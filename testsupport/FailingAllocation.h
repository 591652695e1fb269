#pragma once

// A heap that refuses one allocation on request, for the failure paths that
// only running out of memory reaches, and that lets a test watch the sizes
// allocated. A test program that links qel_failing_allocation has its global
// allocation functions replaced, so it is a program of its own: one such
// program per module.

#include <cstddef>

namespace qeltest {

// Called with the size of every allocation of the program, on the allocating
// thread, from the moment it is set (null: none). It must not allocate.
using AllocationObserver = void (*)(std::size_t size);
void ObserveAllocations(AllocationObserver observer);

// Arms the n-th allocation from now on this thread to fail (1: the next one)
// and clears AllocationFailed(); 0 disarms. One allocation fails, then the
// heap answers again.
void FailAllocationIn(long n);

// Whether the armed allocation has failed since the last FailAllocationIn.
bool AllocationFailed();

} // namespace qeltest
