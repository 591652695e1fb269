#pragma once

// The buffer procedures of the host's callback records, made by the plug-in
// itself: one process-wide record (version 2, 5 entries) whose static entry
// points forward to the current buffer suite (the last constructed; a
// destructor gives up the place only when it holds it; with none the entries
// answer -108, null or 0).
//
// The records' buffer identifiers are 32-bit, narrower than an address, so
// each buffer is entered in a process-wide table and its identifier is its
// place there (from 1); an identifier not in the table is ignored.
//
// The base class's buffers are platform handles; space answers 0.

#include "qelsdk/PICallbackRecords.h"

class CStBufferSuite {
public:
    CStBufferSuite();
    virtual ~CStBufferSuite();
    CStBufferSuite(const CStBufferSuite&) = delete;
    CStBufferSuite& operator=(const CStBufferSuite&) = delete;

    virtual OSErr CustomAllocateBuffer(int32 size, BufferID* buffer);
    virtual char* CustomLockBuffer(BufferID buffer, Boolean moveHigh);
    virtual void CustomUnlockBuffer(BufferID buffer);
    virtual void CustomFreeBuffer(BufferID buffer);
    virtual int32 CustomBufferSpace();

    static OSErr AllocateBufferID(int32 size, BufferID* buffer);
    static char* LockBufferID(BufferID buffer, Boolean moveHigh);
    static void UnlockBufferID(BufferID buffer);
    static void FreeBufferID(BufferID buffer);
    static int32 BufferSpaceID();

    static BufferProcs* GetBufferProcs();
    static CStBufferSuite* Current();

protected:
    // The table of buffers: an identifier for a block, the block of an
    // identifier (null when unknown), and forgetting one.
    static BufferID Enter(void* block);
    static void* BlockOf(BufferID buffer);
    static void Forget(BufferID buffer);

private:
    static CStBufferSuite* sCurrent;
};
