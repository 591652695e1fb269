/*
 * Passes each block request on to the host's handle suite, casting between the char* of the
 * interface and Handle, and keeps the code of a failed allocation or resize in _lastError.
 */
#include "CPSHandleController.h"

#include "qelsdk/PIUSuites.h"

namespace {

Handle AsHandle(char* handle)
{
    return reinterpret_cast<Handle>(handle);
}

} // namespace

char* CPSHandleController::Alloc(int size)
{
    // A negative size never reaches the host and leaves -50; a null handle from the host leaves
    // -108.
    Handle h = size >= 0 ? sPSHandle->New(int32(size)) : nullptr;
    if (!h)
        _lastError = size >= 0 ? -108 : -50;
    return reinterpret_cast<char*>(h);
}

void CPSHandleController::Release(char* handle)
{
    if (handle)
        sPSHandle->Dispose(AsHandle(handle));
}

char* CPSHandleController::Lock(char* handle, uint8_t)
{
    return handle ? sPSHandle->Lock(AsHandle(handle), false) : nullptr;
}

void CPSHandleController::Unlock(char* handle)
{
    if (handle)
        sPSHandle->Unlock(AsHandle(handle));
}

uint32_t CPSHandleController::GetSize(char* handle)
{
    const int32 size = handle ? sPSHandle->GetSize(AsHandle(handle)) : 0;
    // A negative size from the host reads as 0 instead of wrapping to a huge unsigned number.
    return size > 0 ? uint32_t(size) : 0;
}

int CPSHandleController::SetSize(char* handle, int size)
{
    const OSErr err = handle && size >= 0 ? sPSHandle->SetSize(AsHandle(handle), int32(size)) : OSErr(-50);
    if (err) {
        _lastError = err;
        return 0;
    }
    return 1;
}
