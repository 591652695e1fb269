#pragma once

// Image-sized blocks of the host (planes, plug-in buffers) are asked to be
// backed by the kernel's transparent huge pages before their first write.
// An 8192 x 8192 plane is 16384 pages of 4 KiB: faulting each in on the
// thread that first writes it costs more than the write itself, and that
// thread is the one every band waits for. A 2 MiB page faults in once for
// 512 of them.
//
// Only the block's whole 2 MiB-aligned stretches are advised, and only
// blocks that hold at least one; the advice is a hint, so where the kernel
// does not take it (huge pages switched off) the block works as before.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelhost {

// Advises the 2 MiB-aligned stretches inside [data, data + size).
void adviseLargePages(void* data, size_t size);

// Gives `v` room for `size` bytes, advised before anything is written in them.
template <class T> void reserveLargePages(std::vector<T>& v, size_t size)
{
    if (v.capacity() >= size)
        return;
    v.reserve(size);
    adviseLargePages(v.data(), v.capacity() * sizeof(T));
}

} // namespace qelhost
