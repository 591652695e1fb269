#pragma once

// The buffer procedures on a memory controller (kept process-wide): a
// buffer is a block of the controller; allocation answers the controller's
// last error when it gives nothing, and space is the controller's free space.

#include "CStBufferSuite.h"

class CMemoryController;

class CMemCTRLBufferSuite : public CStBufferSuite {
public:
    explicit CMemCTRLBufferSuite(CMemoryController* controller);

    OSErr CustomAllocateBuffer(int32 size, BufferID* buffer) override;
    char* CustomLockBuffer(BufferID buffer, Boolean moveHigh) override;
    void CustomUnlockBuffer(BufferID buffer) override;
    void CustomFreeBuffer(BufferID buffer) override;
    int32 CustomBufferSpace() override;

    static CMemoryController* sController;
};
