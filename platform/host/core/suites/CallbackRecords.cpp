// Callback records: the handle, resource and property records reuse the
// suites' routines; buffers are reached by a 32-bit id.

#include "CallbackRecords.h"

#include "Objects.h"
#include "Suites.h"

#include <map>

namespace qelhost {

namespace {

// Buffers by id; ids are never reused within a process.
struct BufferIds {
    // Addresses only; the blocks belong to the host's store, so an entry can outlive its block.
    std::map<BufferID, char*> buffers;
    BufferID next = 1;
};

BufferIds& ids()
{
    static BufferIds all;
    return all;
}

OSErr allocate(int32 size, BufferID* id)
{
    return OSErr(guarded([&](Host&) {
        requireOut(id);
        if (size < 0)
            throw HostError(kErrParam, "negative size");
        uint32 n = uint32(size);
        // The size is both request and minimum, so New cannot halve it: the block is at least that
        // size, or the answer is null, as for 300 MiB.
        char* p = bufferSuite()->New(&n, uint32(size));
        if (!p)
            throw HostError(kErrMemory, "no buffer");
        *id = ids().next++;
        ids().buffers[*id] = p;
    }));
}

char* lock(BufferID id, Boolean)
{
    char* out = nullptr;
    guarded([&](Host& h) {
        auto it = ids().buffers.find(id);
        // The alive check catches a block released through the buffer suite, which leaves its id
        // in the map. The caller then gets null.
        if (it == ids().buffers.end() || !h.store().alive(it->second))
            h.reportMisuse("BufferProcs.lock: unknown buffer id " + std::to_string(id));
        else
            out = it->second;
    });
    return out;
}

// Nothing to undo, since lock only looks the address up and keeps no count.
void unlock(BufferID) {}

void freeBuffer(BufferID id)
{
    guarded([&](Host& h) {
        auto it = ids().buffers.find(id);
        if (it == ids().buffers.end()) {
            h.reportMisuse("BufferProcs.free: unknown buffer id " + std::to_string(id));
            return;
        }
        // The address is copied out first because erase invalidates the iterator. Erasing the
        // entry makes a second free of the same id a reported misuse.
        char* p = it->second;
        ids().buffers.erase(it);
        bufferSuite()->Dispose(&p);
    });
}

// Fits an int32: 256 MiB is 268435456.
int32 space() { return int32(bufferSuite()->GetSpace()); }

} // namespace

HandleProcs* handleProcs()
{
    const PSHandleSuite2* s = handleSuite2();
    // The second number equals the count of routines that follow, here eight; the three records
    // below keep the same pattern, so adding a routine means raising it.
    static HandleProcs procs = {1, 8, s->New, s->Dispose, s->GetSize, s->SetSize, s->Lock, s->Unlock,
                                s->RecoverSpace, s->DisposeRegularHandle};
    return &procs;
}

BufferProcs* bufferProcs()
{
    static BufferProcs procs = {2, 5, allocate, lock, unlock, freeBuffer, space};
    return &procs;
}

ResourceProcs* resourceProcs()
{
    const PSResourceSuite3* s = resourceSuite();
    static ResourceProcs procs = {3, 4, s->Count, s->Get, s->Delete, s->Add};
    return &procs;
}

PropertyProcs* propertyProcs()
{
    const PSPropertySuite1* s = propertySuite();
    static PropertyProcs procs = {1, 2, s->GetProperty, s->SetProperty};
    return &procs;
}

} // namespace qelhost
