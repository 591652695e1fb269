/*
 * Passes handle requests on to one shared memory controller, the handle being the block's own
 * pointer under another type; without a controller, requests give null, 0, -108 or nothing.
 */
#include "CMemCTRLHandleSuite.h"

#include "CMemoryController.h"

CMemoryController* CMemCTRLHandleSuite::sController = nullptr;

namespace {

// Just a cast: the handle is not a pointer to a master pointer here, so it must not be
// dereferenced to reach the data.
char* Block(Handle h)
{
    return reinterpret_cast<char*>(h);
}

} // namespace

CMemCTRLHandleSuite::CMemCTRLHandleSuite(CMemoryController* controller)
{
    sController = controller;
}

Handle CMemCTRLHandleSuite::CustomNewHandle(int32 size)
{
    return sController ? reinterpret_cast<Handle>(sController->Alloc(size)) : nullptr;
}

void CMemCTRLHandleSuite::CustomDisposeHandle(Handle h)
{
    if (sController && h)
        sController->Release(Block(h));
}

int32 CMemCTRLHandleSuite::CustomGetSizeHandle(Handle h)
{
    return sController && h ? int32(sController->GetSize(Block(h))) : 0;
}

OSErr CMemCTRLHandleSuite::CustomSetSizeHandle(Handle h, int32 size)
{
    if (!sController || !h)
        return -108;
    if (sController->SetSize(Block(h), size))
        return 0;
    // A failed resize must not answer 0, so -108 replaces a missing error code.
    const int16_t err = sController->Error();
    return err ? err : -108;
}

char* CMemCTRLHandleSuite::CustomLockHandle(Handle h, Boolean moveHigh)
{
    return sController && h ? sController->Lock(Block(h), uint8_t(moveHigh)) : nullptr;
}

void CMemCTRLHandleSuite::CustomUnlockHandle(Handle h)
{
    if (sController && h)
        sController->Unlock(Block(h));
}

void CMemCTRLHandleSuite::CustomRecoverSpaceHandle(int32) {}

void CMemCTRLHandleSuite::CustomDisposeRegularHandle(Handle h)
{
    CustomDisposeHandle(h);
}
