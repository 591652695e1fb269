#pragma once

// Whole decodes of small progressive PNG sources begun on the readers' pool
// (QelStagePool.h) as soon as their header is read, ahead of the reader
// that asks for their lines. A page of many small sources asks for them a
// band at a time on the few workers that write it, each source inflated in
// turn where it is asked for: decoded ahead, the sources of the bands to
// come are inflated beside those workers, on threads of their own.
//
// Rules:
// - Only a sequential read of an image of a few MiB whose lines the image
//   data reader gives is queued; the decode is the reader's own, into one
//   block of memory: line y at 1 + y x (line bytes + 1), each line's filter
//   byte before it.
// - The decodes held, and those under way, are at most kPngAheadBytes in
//   the whole process: a source queued past that waits until the bytes of
//   those taken are free again, and one asked for before its decode began
//   is dropped, its reader decoding it itself. A reader never waits for a
//   decode that has not begun.
// - The header is read once: the decode reads the image data from where the
//   header read that queued it found its first chunk, its lines as that
//   read gave them, and the reader that takes it reads no header either.
//   A decode that fails, warns, sees its stop raised, finds no image data
//   there that fills the block it was queued with exactly (a file
//   rewritten since), or throws (no memory) is dropped: its reader decodes
//   the file itself, meeting the failure at its line.
// - The memory of blocks let go (their lines given, their image closed) is
//   kept for the decodes to come, at most kPngSpareBytes in the whole
//   process and only while a decode is queued or held; a decode takes a
//   spare of at least its size and at most twice it, else new memory.
// - An entry lives no longer than the image it was queued for: it goes
//   when that image closes, waiting there for a decode under way, so the
//   file's name and the stop flag are used only while the image lives.

#include <vips/vips.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace qelvips {

constexpr size_t kPngAheadBytes = size_t(8) << 20;
// The largest decode queued.
constexpr size_t kPngAheadLargestBytes = size_t(2) << 20;

// The most bytes of blocks let go that are kept, in the whole process, for
// the decodes to come: a fresh block's pages are each faulted in as the
// decode first writes them, which costs a page of many small sources about
// as much as their inflating. Kept only while a decode is queued or held.
constexpr size_t kPngSpareBytes = size_t(4) << 20;

// Gives a block's memory (of `capacity` bytes) back to the spares, or frees it.
struct PngBlockReturn {
    size_t capacity = 0;
    void operator()(uint8_t* memory) const noexcept;
};

// A whole decode's block, its bytes left as the decode wrote them (none
// where `size` is 0). Its memory, let go, is kept for the next decode
// ahead where it fits among the spare bytes above.
struct PngBlock {
    PngBlock() = default;
    PngBlock(PngBlock&& other) noexcept : bytes(std::move(other.bytes)), size(std::exchange(other.size, 0)) {}
    PngBlock& operator=(PngBlock&& other) noexcept
    {
        bytes = std::move(other.bytes);
        size = std::exchange(other.size, 0);
        return *this;
    }
    // A block of `size` bytes, not cleared: a spare's memory where one is
    // large enough, and not more than twice as large, else new memory.
    // Throws std::bad_alloc.
    static PngBlock Make(size_t size);
    bool empty() const { return size == 0; }
    void reset()
    {
        bytes.reset();
        size = 0;
    }

    std::unique_ptr<uint8_t[], PngBlockReturn> bytes;
    size_t size = 0;
};

// Where a progressive PNG's image data begins and what its lines hold, as
// its header read gave them: all a whole decode needs of the file besides
// its image data.
struct PngDataStart {
    // The offset of the length field of the first IDAT chunk.
    int64_t offset = 0;
    uint32_t width = 0, height = 0;
    int channels = 0, depth = 0;
};

// Queues the decode of `filename` for `owner`, the image its loader gives
// (the file open as long as it lives), `bytes` the block it decodes into,
// its image data as `start` says. `stop` (may be null) lives as long as
// `owner`.
void QueuePngDecodeAhead(VipsImage* owner, const char* filename, const std::atomic<bool>* stop, size_t bytes,
                         const PngDataStart& start);

// The decode queued for `owner`, taken: waits while it is under way; false
// where there is none to take (never queued, dropped, not yet begun).
bool TakePngDecodeAhead(const VipsImage* owner, PngBlock& pixels);

// The whole image of a progressive PNG whose lines the image data reader
// gives, decoded as its reader decodes it, in the layout above, into a
// block of `bytes`, what the header read when it was queued asked for, from
// the image data `start` says (no header is read again); false where it
// cannot be, fails, warns, where `stop` is raised, or where `start`'s lines
// do not fill the block exactly, before anything is allocated for it.
bool DecodePngWhole(const char* filename, const std::atomic<bool>* stop, size_t bytes,
                    const PngDataStart& start, PngBlock& pixels);

// For tests: how many blocks PngBlock::Make has made of a spare's memory
// so far in the process, and how many spare bytes are kept now.
uint64_t PngBlocksReused();
size_t PngSpareBytesKept();

// For tests: the decodes begun ahead so far in the process, and a wait
// until no call decodes ahead (none left that may begin).
uint64_t PngDecodesAheadBegun();
void WaitForPngDecodesAheadForTests();
// For tests: whether each decode ahead throws as one that runs out of
// memory does.
void ThrowInPngDecodesAheadForTests(bool on);

} // namespace qelvips
