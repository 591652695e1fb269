#pragma once

// The handle procedures on a memory controller: a handle is a block of the
// controller given to the constructor (kept process-wide), released by it
// and sized by it; a resize the controller cannot make answers its last
// error.

#include "CStHandleSuite.h"

class CMemoryController;

class CMemCTRLHandleSuite : public CStHandleSuite {
public:
    explicit CMemCTRLHandleSuite(CMemoryController* controller);

    Handle CustomNewHandle(int32 size) override;
    void CustomDisposeHandle(Handle h) override;
    int32 CustomGetSizeHandle(Handle h) override;
    OSErr CustomSetSizeHandle(Handle h, int32 size) override;
    char* CustomLockHandle(Handle h, Boolean moveHigh) override;
    void CustomUnlockHandle(Handle h) override;
    void CustomRecoverSpaceHandle(int32 size) override;
    void CustomDisposeRegularHandle(Handle h) override;

    static CMemoryController* sController;
};
