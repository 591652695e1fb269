/*
 * Implements the handle procedures as a static layer over virtual operations, which here call the
 * platform's handle functions. A host-style caller goes through the record to a static entry, then
 * to the current suite's Custom operation, so a derived suite can change the behaviour without
 * touching the record. The current suite is a plain pointer set at construction and cleared at
 * destruction.
 */
#include "CStHandleSuite.h"

#include "QelHandles.h"

CStHandleSuite* CStHandleSuite::sCurrent = nullptr;

namespace {

constexpr OSErr kNoMemory = -108;

} // namespace

CStHandleSuite::CStHandleSuite()
{
    sCurrent = this;
}

CStHandleSuite::~CStHandleSuite()
{
    // An older suite destroyed after a newer one was made must not clear the newer one's place.
    if (sCurrent == this)
        sCurrent = nullptr;
}

CStHandleSuite* CStHandleSuite::Current()
{
    return sCurrent;
}

Handle CStHandleSuite::CustomNewHandle(int32 size)
{
    return qelmemory::NewHandle(size);
}

void CStHandleSuite::CustomDisposeHandle(Handle h)
{
    qelmemory::DisposeHandle(h);
}

int32 CStHandleSuite::CustomGetSizeHandle(Handle h)
{
    return int32(qelmemory::GetHandleSize(h));
}

OSErr CStHandleSuite::CustomSetSizeHandle(Handle h, int32 size)
{
    return qelmemory::SetHandleSize(h, size);
}

char* CStHandleSuite::CustomLockHandle(Handle h, Boolean)
{
    // The handle is dereferenced below, so null is turned away first.
    if (!h)
        return nullptr;
    qelmemory::HLock(h);
    // The block may move once the handle is unlocked, so this address is to be used only while the
    // lock holds.
    return *h;
}

void CStHandleSuite::CustomUnlockHandle(Handle h)
{
    if (h)
        qelmemory::HUnlock(h);
}

void CStHandleSuite::CustomRecoverSpaceHandle(int32) {}

// In the base class this is the same operation as CustomDisposeHandle; they are separate so that a
// derived suite can treat them differently.
void CStHandleSuite::CustomDisposeRegularHandle(Handle h)
{
    qelmemory::DisposeHandle(h);
}

Handle CStHandleSuite::NewHandle(int32 size)
{
    return sCurrent ? sCurrent->CustomNewHandle(size) : nullptr;
}

void CStHandleSuite::DisposeHandle(Handle h)
{
    if (sCurrent)
        sCurrent->CustomDisposeHandle(h);
}

int32 CStHandleSuite::GetSizeHandle(Handle h)
{
    return sCurrent ? sCurrent->CustomGetSizeHandle(h) : 0;
}

OSErr CStHandleSuite::SetSizeHandle(Handle h, int32 size)
{
    return sCurrent ? sCurrent->CustomSetSizeHandle(h, size) : kNoMemory;
}

char* CStHandleSuite::LockHandle(Handle h, Boolean moveHigh)
{
    return sCurrent ? sCurrent->CustomLockHandle(h, moveHigh) : nullptr;
}

void CStHandleSuite::UnlockHandle(Handle h)
{
    if (sCurrent)
        sCurrent->CustomUnlockHandle(h);
}

void CStHandleSuite::RecoverSpaceHandle(int32 size)
{
    if (sCurrent)
        sCurrent->CustomRecoverSpaceHandle(size);
}

void CStHandleSuite::DisposeRegularHandle(Handle h)
{
    if (sCurrent)
        sCurrent->CustomDisposeRegularHandle(h);
}

HandleProcs* CStHandleSuite::GetHandleProcs()
{
    // The entries are positional and must stay in the order of the record's fields. The record is
    // static, so the returned pointer stays valid across calls and suites.
    static HandleProcs procs = {1,
                                8,
                                NewHandle,
                                DisposeHandle,
                                GetSizeHandle,
                                SetSizeHandle,
                                LockHandle,
                                UnlockHandle,
                                RecoverSpaceHandle,
                                DisposeRegularHandle};
    return &procs;
}
