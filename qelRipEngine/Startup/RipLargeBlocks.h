#pragma once

// Where a program that runs the RIP engine takes its large blocks of memory
// from. A job's image buffers (a source's lines at its full width, for each
// worker thread, and the page's tiles) are large, short-lived and many at
// once. Left to the C library's default, the size above which a block is
// mapped on its own rises to the largest block freed so far, so after the
// first such buffer all of them come from the heaps, whose freed pages stay
// with the process: a card of 48 large sources placed small peaked some
// 35 MB higher than with the size fixed. A program therefore fixes it first
// thing in main, while it runs one thread (it is the process's setting);
// blocks from kLargeBlockBytes up are then mapped apart and given back to
// the system as they are freed.

#include <cstddef>

namespace qelre {

inline constexpr size_t kLargeBlockBytes = 256 * 1024;

// Fixes the size from which blocks are mapped apart at kLargeBlockBytes
// (with the GNU C library, which takes any size up to 32 MiB; elsewhere the
// library's own rule stays).
void MapLargeBlocksApart();

} // namespace qelre
