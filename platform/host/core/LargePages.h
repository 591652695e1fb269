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
//
// A block about to be written whole is also made present before its first
// write, a few threads at once for a block of many huge pages: the kernel
// clears every new page, and on one thread clearing an 8192 x 8192 plane
// takes longer than writing it (several times longer where the memory has
// not been used for a while). Making pages present keeps their bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelhost {

// Advises the 2 MiB-aligned stretches inside [data, data + size).
void adviseLargePages(void* data, size_t size);

// Makes the pages of [data, data + size) present and writable, leaving
// their bytes as they are.
void populateLargePages(void* data, size_t size);

// Gives `v` room for `size` bytes, advised and made present before anything
// is written in them (the caller writes them all next).
template <class T> void reserveLargePages(std::vector<T>& v, size_t size)
{
    if (v.capacity() >= size)
        return;
    v.reserve(size);
    adviseLargePages(v.data(), v.capacity() * sizeof(T));
    populateLargePages(v.data(), size * sizeof(T));
}

} // namespace qelhost
