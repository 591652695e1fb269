#include "qelsdk/PIUGlobals.h"

#include <cstring>

void* PIUAllocateGlobals(intptr_t* data, int32 size, bool* fresh)
{
    if (!data || size < 0)
        return nullptr;
    const PSHandleSuite2* h = sPSHandle.get();
    if (fresh)
        *fresh = false;
    if (*data) {
        Handle existing = reinterpret_cast<Handle>(*data);
        if (h->GetSize(existing) < size && h->SetSize(existing, size) != 0)
            return nullptr;
        return h->Lock(existing, 0);
    }
    Handle made = h->New(size);
    if (!made)
        return nullptr;
    char* p = h->Lock(made, 0);
    std::memset(p, 0, size_t(size));
    *data = reinterpret_cast<intptr_t>(made);
    if (fresh)
        *fresh = true;
    return p;
}

void PIUUnlockGlobals(intptr_t* data)
{
    if (data && *data)
        sPSHandle->Unlock(reinterpret_cast<Handle>(*data));
}

void PIUDisposeGlobals(intptr_t* data)
{
    if (!data || !*data)
        return;
    sPSHandle->Dispose(reinterpret_cast<Handle>(*data));
    *data = 0;
}
