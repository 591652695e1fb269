// Host buffers: plain blocks; New halves its request down to the minimum.

#include "LargePages.h"
#include "Objects.h"
#include "Suites.h"

namespace qelhost {

namespace {

// Hands out memory blocks, each owned by a BufferObject in the host's store and filed under the
// address of its first byte. That address is what New returns and what Dispose and GetSize look
// up. The constant caps a single block and is also GetSpace's fixed answer, whatever is already in
// use.
constexpr uint32_t kSpace = 256u << 20; // what the host says it has

char* New(uint32* requested, uint32 minimum)
{
    char* out = nullptr;
    guarded([&](Host& h) {
        requireOut(requested);
        uint32_t size = *requested;
        if (size < minimum)
            size = minimum;
        // With 1 GiB asked and a minimum of 1 MiB, this stops at 256 MiB. With a minimum of 600
        // MiB it cannot halve, and the request fails below.
        while (size > kSpace && size / 2 >= minimum)
            size /= 2;
        if (size > kSpace)
            throw HostError(kErrMemory, "buffer too large");
        auto o = std::make_unique<BufferObject>();
        reserveLargePages(o->bytes, size ? size : 1);
        o->bytes.assign(size ? size : 1, '\0');
        // Read only after assign, which may move the storage.
        out = o->bytes.data();
        h.store().add(ObjectKind::Buffer, std::move(o), h.caller(), out);
        *requested = size;
    });
    return out;
}
void Dispose(char** buffer)
{
    guarded([&](Host& h) {
        requireOut(buffer);
        // The caller's pointer is cleared only if the block was removed.
        if (*buffer && h.store().remove(*buffer, ObjectKind::Buffer, "Buffer.Dispose"))
            *buffer = nullptr;
    });
}
uint32 GetSize(char* buffer)
{
    uint32 n = 0;
    guarded([&](Host& h) {
        if (auto* o = h.store().get<BufferObject>(buffer, ObjectKind::Buffer, "Buffer.GetSize"))
            n = uint32(o->bytes.size());
    });
    return n;
}
uint32 GetSpace() { return kSpace; }

} // namespace

PSBufferSuite1* bufferSuite()
{
    static PSBufferSuite1 suite = {New, Dispose, GetSize, GetSpace};
    return &suite;
}

} // namespace qelhost
