// Host handles over the platform's relocatable blocks, with nesting locks.
// A locked block does not move; resizing it beyond its place fails with -108.

#include "Objects.h"
#include "Suites.h"

namespace qelhost {

namespace {

// There is no error result, so a null handle is the sign of failure, whether from a negative size,
// a refusal or lack of memory.
Handle New(int32 size)
{
    Handle out = nullptr;
    guarded([&](Host& h) {
        if (size < 0)
            throw HostError(kErrParam, "negative size");
        // A plain return leaves the result null without raising an error.
        if (h.refuseNewHandles)
            return;
        out = newHandle(h, std::string(size_t(size), '\0'), h.caller());
    });
    return out;
}
void Dispose(Handle handle)
{
    if (handle)
        guarded<false>([&](Host& h) { disposeHandle(h, handle, "Handle.Dispose"); });
}
void DisposeRegularHandle(Handle handle)
{
    // Only host handles exist in this process; others are refused as misuse.
    Dispose(handle);
}
// The Boolean is ignored. Returns null when the handle is not a live one.
Ptr Lock(Handle handle, Boolean)
{
    Ptr out = nullptr;
    guarded([&](Host& h) {
        HandleObject& o = handleOf(h, handle, "Handle.Lock");
        // Only the first of nested locks reaches the platform; the later ones just count.
        if (o.locks++ == 0)
            qelmemory::HLock(o.handle);
        // Read after the lock is in place, so the block cannot move away from the address handed
        // out.
        out = *o.handle;
    });
    return out;
}
void Unlock(Handle handle)
{
    guarded([&](Host& h) {
        HandleObject& o = handleOf(h, handle, "Handle.Unlock");
        // After two Locks the first Unlock leaves the block locked and the second frees it. An
        // Unlock with no lock outstanding does nothing.
        if (o.locks > 0 && --o.locks == 0)
            qelmemory::HUnlock(o.handle);
    });
}
int32 GetSize(Handle handle)
{
    int32 n = 0;
    // If the handle is not found the throw skips the assignment, and the caller gets 0.
    guarded([&](Host& h) { n = int32(qelmemory::GetHandleSize(handleOf(h, handle, "Handle.GetSize").handle)); });
    return n;
}
OSErr SetSize(Handle handle, int32 size)
{
    return OSErr(guarded([&](Host& h) {
        HandleObject& o = handleOf(h, handle, "Handle.SetSize");
        if (size < 0)
            throw HostError(kErrParam, "negative size");
        // The platform's own code is passed on through HostError, so the caller can tell a locked
        // block from other failures.
        const int16_t err = qelmemory::SetHandleSize(o.handle, size);
        if (err)
            throw HostError(err, "resize");
    }));
}
void RecoverSpace(int32) {}

} // namespace

PSHandleSuite1* handleSuite1()
{
    static PSHandleSuite1 suite = {New, Dispose, Lock, Unlock, GetSize, SetSize, RecoverSpace};
    return &suite;
}

PSHandleSuite2* handleSuite2()
{
    static PSHandleSuite2 suite = {New, Dispose, DisposeRegularHandle, Lock, Unlock, GetSize, SetSize, RecoverSpace};
    return &suite;
}

} // namespace qelhost
