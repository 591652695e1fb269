/*
 * Serves buffer requests from a memory controller: Enter turns a block into a buffer ID, BlockOf
 * finds the block again for locking and freeing, and Forget drops the ID.
 */
#include "CMemCTRLBufferSuite.h"

#include "CMemoryController.h"

#include <algorithm>
#include <climits>

CMemoryController* CMemCTRLBufferSuite::sController = nullptr;

CMemCTRLBufferSuite::CMemCTRLBufferSuite(CMemoryController* controller)
{
    // Static, so the controller given last serves every instance.
    sController = controller;
}

OSErr CMemCTRLBufferSuite::CustomAllocateBuffer(int32 size, BufferID* buffer)
{
    if (!buffer)
        return -50;
    *buffer = 0;
    char* block = sController ? sController->Alloc(size) : nullptr;
    if (!block) {
        const int16_t err = sController ? sController->Error() : 0;
        // Out of memory (-108) stands in when the controller reports no error of its own.
        return err ? err : -108;
    }
    *buffer = Enter(block);
    return 0;
}

char* CMemCTRLBufferSuite::CustomLockBuffer(BufferID buffer, Boolean moveHigh)
{
    char* block = static_cast<char*>(BlockOf(buffer));
    return block && sController ? sController->Lock(block, uint8_t(moveHigh)) : nullptr;
}

void CMemCTRLBufferSuite::CustomUnlockBuffer(BufferID buffer)
{
    if (char* block = static_cast<char*>(BlockOf(buffer)); block && sController)
        sController->Unlock(block);
}

void CMemCTRLBufferSuite::CustomFreeBuffer(BufferID buffer)
{
    if (char* block = static_cast<char*>(BlockOf(buffer)); block && sController) {
        // The block is released before its ID is forgotten; an unknown ID does nothing.
        sController->Release(block);
        Forget(buffer);
    }
}

int32 CMemCTRLBufferSuite::CustomBufferSpace()
{
    // Clamped to the 32-bit result: 3,000,000,000 free bytes answer 2147483647.
    return sController ? int32(std::clamp<int64_t>(sController->FreeSpace(), 0, INT32_MAX)) : 0;
}
