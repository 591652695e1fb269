#pragma once

// The handle procedures of the host's callback records, made by the plug-in
// itself: one process-wide record (version 1, 8 entries) whose static entry
// points forward to the virtual operations of the current handle suite.
// Every constructor makes its object the current one (the last made wins);
// a destructor gives up the place only when it holds it, and with no current
// suite the entries give their neutral failure (null, 0, -108) instead.
//
// The base class works on the platform's relocatable handles; recover space
// does nothing.

#include "qelsdk/PICallbackRecords.h"

class CStHandleSuite {
public:
    CStHandleSuite();
    virtual ~CStHandleSuite();
    CStHandleSuite(const CStHandleSuite&) = delete;
    CStHandleSuite& operator=(const CStHandleSuite&) = delete;

    virtual Handle CustomNewHandle(int32 size);
    virtual void CustomDisposeHandle(Handle h);
    virtual int32 CustomGetSizeHandle(Handle h);
    virtual OSErr CustomSetSizeHandle(Handle h, int32 size);
    virtual char* CustomLockHandle(Handle h, Boolean moveHigh);
    virtual void CustomUnlockHandle(Handle h);
    virtual void CustomRecoverSpaceHandle(int32 size);
    virtual void CustomDisposeRegularHandle(Handle h);

    static Handle NewHandle(int32 size);
    static void DisposeHandle(Handle h);
    static int32 GetSizeHandle(Handle h);
    static OSErr SetSizeHandle(Handle h, int32 size);
    static char* LockHandle(Handle h, Boolean moveHigh);
    static void UnlockHandle(Handle h);
    static void RecoverSpaceHandle(int32 size);
    static void DisposeRegularHandle(Handle h);

    // The process-wide record.
    static HandleProcs* GetHandleProcs();
    static CStHandleSuite* Current();

private:
    static CStHandleSuite* sCurrent;
};
