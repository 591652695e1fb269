/*
 * Copies bytes into and out of host handles, locking a handle only while its bytes are copied.
 * Handles made here are the caller's to dispose, which TOwnedHandle does at the end of a scope.
 */
#include "PSResourceHandles.h"

#include "qelsdk/PIUSuites.h"

#include <cstring>

namespace psresources {

Handle NewFilledHandle(const void* bytes, size_t size)
{
    // The host takes the size as an int32, so a larger block is refused before the cast.
    if (size > size_t(INT32_MAX))
        return nullptr;
    Handle h = sPSHandle->New(int32(size));
    if (!h)
        return nullptr;
    // An empty block is never locked or copied, so `bytes` may be null when the size is 0.
    if (size) {
        Ptr p = sPSHandle->Lock(h, false);
        if (!p) {
            sPSHandle->Dispose(h);
            return nullptr;
        }
        std::memcpy(p, bytes, size);
        sPSHandle->Unlock(h);
    }
    return h;
}

std::string HandleBytes(Handle h)
{
    if (!h)
        return {};
    const int32 size = sPSHandle->GetSize(h);
    if (size <= 0)
        return {};
    Ptr p = sPSHandle->Lock(h, false);
    if (!p)
        return {};
    std::string bytes(p, size_t(size));
    sPSHandle->Unlock(h);
    return bytes;
}

TOwnedHandle::~TOwnedHandle()
{
    if (_h) {
        try {
            sPSHandle->Dispose(_h);
        } catch (...) {
            // A destructor: a host that fails to dispose of the handle has no one to tell.
        }
    }
}

} // namespace psresources
